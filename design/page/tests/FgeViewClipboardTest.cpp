// Copy, cut and paste of pages and layers between views through the two named formats.
#include "design/page/tests/FgePageTestSupport.h"

#include "design/core/FgeClipboardFormats.h"
#include "design/page/layers/FgeLayerBitmap.h"

namespace {

// A layer whose copy fails while Failing is set: a paste that breaks off half-way.
class TFgeTestBrittleLayer : public TFgeLayerBitmap {
    FGE_CLASS(TFgeTestBrittleLayer, TFgeLayerBitmap)
  public:
    // Static, so it acts on every instance at once; the test that uses it sets it just around the
    // paste and clears it right after, so other copies go through.
    static inline bool Failing = false;

  protected:
    // Copies the data first and throws only afterwards, so the failure strikes once part of the
    // layer has already been written into the pasted copy, which is a paste broken off half-way.
    void AssignData(TFgeObject* From, TFgeObject* Target) override {
        inherited::AssignData(From, Target);
        if (Failing)
            throw EFgeError("brittle");
    }
};

// The function-local static runs the registering lambda only once, however many tests call this,
// so the class is registered a single time.
void RegisterBrittleLayer() {
    static const bool registered = [] {
        RegisterFgeClass(TFgeTestBrittleLayer::StaticClass());
        return true;
    }();
    (void)registered;
}

// Creates a bitmap layer on Page and places it at Location.
TFgeLayerBitmap* Layer(TFgePage& Page, const TFloatRect& Location) {
    auto* layer = TFgeLayerBitmap::Create(&Page);
    layer->SetLocation(Location);
    return layer;
}

// Gathers the locations of the layers not flagged deleted, in collection order, so cut layers,
// which stay in the collection with the flag set, are left out.
std::vector<TFloatRect> Locations(const TFgePage& Page) {
    std::vector<TFloatRect> out;
    for (TFgeObject* item : Page.Layers()->Items())
        if (!item->Delete())
            out.push_back(static_cast<TFgeLayer*>(item)->Location());
    return out;
}

TEST(FgeViewClipboard, LayersPasteIntoAnotherViewMovedByTheOffsetEveryTime) {
    TTestClipboard clipboard;
    TFgeTestView a, b;
    TFgeLayerBitmap* first = Layer(a.Page(), {10, 10, 30, 30});
    TFgeLayerBitmap* second = Layer(a.Page(), {50, 20, 90, 60});
    second->SetTransparent(0.25f);
    // With no layer selected the copy refuses and returns false.
    EXPECT_FALSE(a.View->Copy(vcm_ActiveLayer)) << "nothing selected";
    a.View->SelectLayer(first, false);
    a.View->SelectLayer(second, true);
    ASSERT_TRUE(a.View->Copy(vcm_ActiveLayer));
    // IsPaste takes a mask of mode bits and is true when the clipboard's content matches one of
    // them, so a mask holding only the page bit refuses layers.
    EXPECT_TRUE(b.View->IsPaste(FgeClipboardModeBit(vcm_ActiveLayer)));
    EXPECT_TRUE(b.View->IsPaste(FgeClipboardModeBit(vcm_ActivePage) |
                                FgeClipboardModeBit(vcm_ActiveLayer)));
    EXPECT_FALSE(b.View->IsPaste(FgeClipboardModeBit(vcm_ActivePage)));

    // The count before pasting, so the test can check that each paste adds exactly one history
    // step.
    const int notes = b.History().Count();
    ASSERT_TRUE(b.View->Paste(10));
    // Each paste moves by the offset from the copied locations, not from the previous paste: {10,
    // 10, 30, 30} becomes {20, 20, 40, 40} both times, and {50, 20, 90, 60} becomes {60, 30, 100,
    // 70}.
    ASSERT_TRUE(b.View->Paste(10));
    EXPECT_EQ(b.History().Count(), notes + 2) << "each paste one step";
    const std::vector<TFloatRect> pasted = Locations(b.Page());
    ASSERT_EQ(pasted.size(), 4u);
    // The selection lists the upper layer first; pasting from its end keeps their order.
    for (size_t k : {0u, 2u}) {
        EXPECT_EQ(pasted[k], (TFloatRect{20, 20, 40, 40}));
        EXPECT_EQ(pasted[k + 1], (TFloatRect{60, 30, 100, 70}));
    }
    EXPECT_EQ(b.View->GetActiveLayerCount(), 2) << "the last paste is selected";
    // Item 1 is the copy of the second layer from the first paste, so its 0.25 transparency shows
    // that the layer's settings travel with it.
    EXPECT_FLOAT_EQ(static_cast<TFgeLayer*>(b.Page().Layers()->Items(1))->Transparent(), 0.25f);
    // Undo takes back only the last paste, leaving the first paste's two layers.
    b.History().Undo();
    EXPECT_EQ(Locations(b.Page()).size(), 2u);
    b.History().Redo();
    EXPECT_EQ(Locations(b.Page()), pasted);
}

TEST(FgeViewClipboard, CutLayersGoAndOneUndoBringsThemBack) {
    TTestClipboard clipboard;
    TFgeTestView a;
    TFgeLayerBitmap* first = Layer(a.Page(), {10, 10, 30, 30});
    TFgeLayerBitmap* second = Layer(a.Page(), {50, 20, 90, 60});
    a.View->SelectLayer(first, false);
    a.View->SelectLayer(second, true);
    // A cut flags the layers deleted, hides them and drops them from the selection, while they
    // stay in the collection.
    ASSERT_TRUE(a.View->Cut(vcm_ActiveLayer));
    EXPECT_TRUE(first->Delete());
    EXPECT_TRUE(second->Delete());
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(a.View->GetActiveLayerCount(), 0);
    // One undo gives back both flags and visibility together.
    a.History().Undo();
    EXPECT_FALSE(first->Delete());
    EXPECT_FALSE(second->Delete());
    EXPECT_TRUE(second->Visible());
    a.History().Redo();
    EXPECT_TRUE(first->Delete());
    EXPECT_FALSE(second->Visible());
    // The clipboard still holds the cut layers after undo, so pasting adds two more for four live
    // layers.
    a.History().Undo();
    ASSERT_TRUE(a.View->Paste(0));
    EXPECT_EQ(Locations(a.Page()).size(), 4u);
}

TEST(FgeViewClipboard, ACutPageComesBackShownWithUndo) {
    TTestClipboard clipboard;
    TFgeTestView a;
    TFgePage& page = a.Page();
    // The test view starts with its page selected, so the page cut is that page.
    ASSERT_TRUE(a.View->Cut(vcm_ActivePage));
    EXPECT_TRUE(page.Delete());
    EXPECT_EQ(a.View->GetActivePageCount(), 0);
    a.History().Undo();
    EXPECT_FALSE(page.Delete());
    // Undo brings the page back as the active page.
    EXPECT_EQ(a.View->GetActivePage(), &page);
    a.History().Redo();
    EXPECT_EQ(a.View->GetActivePageCount(), 0);
}

TEST(FgeViewClipboard, PagesPasteHiddenInReverseSelectionOrder) {
    TTestClipboard clipboard;
    TFgeTestView a, b;
    TFgePage& first = a.Page();
    Layer(first, {1, 1, 2, 2});
    TFgePage* second = TFgePage::Create(a.View.get());
    second->SetLocationSize({120, 80});
    // Adding to the selection leaves both pages selected, and the later one in the collection is
    // the active page.
    a.View->SelectPage(second, true);
    ASSERT_EQ(a.View->GetActivePage(), second);
    ASSERT_TRUE(a.View->Copy(vcm_ActivePage));
    // A page copy takes the place of layers on the clipboard.
    EXPECT_FALSE(b.View->IsPaste(FgeClipboardModeBit(vcm_ActiveLayer)));
    // b already has one page, so the two pasted pages make three.
    ASSERT_TRUE(b.View->Paste(5));
    ASSERT_EQ(b.View->Pages()->Count(), 3);
    // The pasted pages land in collection order: item 1 is the default 200 by 150 page with its
    // layer and item 2 is the 120 by 80 one.
    const auto* pastedFirst = static_cast<TFgePage*>(b.View->Pages()->Items(1));
    const auto* pastedSecond = static_cast<TFgePage*>(b.View->Pages()->Items(2));
    EXPECT_EQ(pastedFirst->LocationSize(), (TFloatPoint{200, 150}));
    EXPECT_EQ(pastedFirst->Layers()->Count(), 1);
    EXPECT_EQ(pastedSecond->LocationSize(), (TFloatPoint{120, 80}));
    EXPECT_FALSE(pastedFirst->Visible());
    EXPECT_FALSE(pastedSecond->Visible());
    // Pasting pages leaves them hidden and unselected, and b's own page is no longer selected
    // either.
    EXPECT_EQ(b.View->GetActivePageCount(), 0);
}

// A paste made hidden comes back hidden: the pasted pages are not selected, and a hidden layer's
// copy is hidden too.
TEST(FgeViewClipboard, RedoGivesBackThePasteAsItWasMade) {
    TTestClipboard clipboard;
    const struct {
        const char* Name;
        TFgeViewClipboardMode Mode;
    } cases[] = {{"a page", vcm_ActivePage}, {"a hidden layer", vcm_ActiveLayer}};
    for (const auto& c : cases) {
        TFgeTestView a;
        // For the page case the view's default page is the selection that gets copied; for the
        // layer case the layer is hidden first and then selected.
        TFgeLayerBitmap* layer = Layer(a.Page(), {10, 10, 30, 30});
        if (c.Mode == vcm_ActiveLayer) {
            layer->SetVisible(false);
            a.View->SelectLayer(layer, false);
        }
        // Clearing the history makes the undo and redo below cover only the paste.
        a.History().Clear();
        ASSERT_TRUE(a.View->Copy(c.Mode) && a.View->Paste(0)) << c.Name;
        const std::string pasted = SavedDesign(*a.View);
        EXPECT_NE(pasted.find("Visible=\"0\""), std::string::npos) << c.Name;
        a.History().Undo();
        a.History().Redo();
        EXPECT_EQ(SavedDesign(*a.View), pasted) << c.Name;
    }
}

TEST(FgeViewClipboard, ADocumentOfAnotherKindIsRefusedWhole) {
    TTestClipboard clipboard;
    TFgeTestView a, b;
    a.View->SelectLayer(Layer(a.Page(), {10, 10, 30, 30}), false);
    ASSERT_TRUE(a.View->Copy(vcm_ActiveLayer));
    // The bytes of a real layer copy, reused below under the wrong format and then padded.
    const std::vector<uint8_t> layers = *clipboard.Store.GetData(LayerCollectionFormat);
    TFgeLayerBitmap* kept = Layer(b.Page(), {1, 1, 5, 5});
    b.View->SelectLayer(kept, false);
    // Every text here goes under the page format and each must be refused: layers, a list holding
    // a non-page, a page followed by an unknown class, an empty list, a lone view, and bytes that
    // are not XML.
    const std::string kinds[] = {
        std::string(layers.begin(), layers.end()),
        "<?xml version=\"1.0\"?><TFgeObjectList2><TFgeIni/></TFgeObjectList2>",
        "<?xml version=\"1.0\"?><TFgeObjectList2><TFgePage/><TFgeNoSuchClass/></TFgeObjectList2>",
        "<?xml version=\"1.0\"?><TFgeObjectList2></TFgeObjectList2>",
        "<?xml version=\"1.0\"?><TFgeView/>",
        "not xml at all",
    };
    for (const std::string& text : kinds) {
        clipboard.Store.Clear();
        ASSERT_TRUE(clipboard.Store.SetData(PageCollectionFormat,
                                            std::vector<uint8_t>(text.begin(), text.end())));
        EXPECT_FALSE(b.View->Paste(0)) << text;
        EXPECT_EQ(b.View->Pages()->Count(), 1) << text;
        // A refused paste leaves the page count and the selected layer as they were.
        EXPECT_EQ(b.View->GetActiveLayer(), kept) << text;
    }
    // The same layers in a block padded with zero bytes behind the document, as a block whose
    // size another program rounded up.
    std::vector<uint8_t> padded = layers;
    // Thirteen zero bytes after the document must not stop the layers from pasting.
    padded.resize(padded.size() + 13, 0);
    clipboard.Store.Clear();
    ASSERT_TRUE(clipboard.Store.SetData(LayerCollectionFormat, padded));
    EXPECT_TRUE(b.View->Paste(0));
    EXPECT_EQ(b.Page().Layers()->Count(), 2);
    // Layers under their own format but nothing to paste them on.
    clipboard.Store.Clear();
    ASSERT_TRUE(clipboard.Store.SetData(LayerCollectionFormat, layers));
    // With no page selected the layers have nowhere to go, so the paste is refused.
    b.View->UnSelectPage(true);
    EXPECT_FALSE(b.View->Paste(0));
}

TEST(FgeViewClipboard, APasteThatFailsHalfWayLeavesTheViewAsItWas) {
    RegisterBrittleLayer();
    TTestClipboard clipboard;
    TFgeTestView a, b;
    Layer(a.Page(), {10, 10, 30, 30});
    auto* brittle = TFgeTestBrittleLayer::Create(&a.Page());
    // Selects the plain layer first and adds the brittle one, so the paste fails after the plain
    // layer has been handled.
    a.View->SelectLayer(static_cast<TFgeLayer*>(a.Page().Layers()->Items(0)), false);
    a.View->SelectLayer(brittle, true);
    ASSERT_TRUE(a.View->Copy(vcm_ActiveLayer));
    TFgeLayerBitmap* kept = Layer(b.Page(), {1, 1, 5, 5});
    b.View->SelectLayer(kept, false);
    const int notes = b.History().Count();
    TFgeTestBrittleLayer::Failing = true;
    // The throw happens inside Paste, which returns false instead of letting the exception
    // through.
    const bool pasted = b.View->Paste(0);
    TFgeTestBrittleLayer::Failing = false;
    EXPECT_FALSE(pasted);
    EXPECT_EQ(b.Page().Layers()->Count(), 1);
    EXPECT_EQ(b.View->GetActiveLayer(), kept);
    // The kept layer is still selected with its transform handles, and no history step was left
    // behind.
    EXPECT_EQ(kept->DragMode(), ldm_Transform);
    EXPECT_EQ(b.History().Count(), notes);
}

} // namespace

// What the user cut stays cut: a design saved and loaded again, or a page copied and pasted,
// holds only the live pages and layers.
TEST(FgeViewClipboard, CutPagesAndLayersStayCutThroughSaveLoadCopyAndPaste) {
    TTestClipboard clipboard;
    TFgeTestView a;
    TFgePage& kept = a.Page();
    Layer(kept, {1, 1, 20, 20});
    TFgeLayerBitmap* cutLayer = Layer(kept, {30, 30, 60, 60});
    a.View->SelectLayer(cutLayer, false);
    // The cut layer stays in its page's collection, flagged deleted.
    ASSERT_TRUE(a.View->Cut(vcm_ActiveLayer));
    TFgePage* cutPage = TFgePage::Create(a.View.get());
    a.View->SelectPage(cutPage, false);
    ASSERT_TRUE(a.View->Cut(vcm_ActivePage));
    // The cut page is still in the collection too, hence two pages.
    ASSERT_EQ(a.View->Pages()->Count(), 2);

    TFgeXml xml;
    ASSERT_TRUE(a.View->Save(xml, nullptr));
    TFgeTestView loaded;
    ASSERT_TRUE(loaded.View->Load(xml, nullptr));
    // Saving writes only the live page, and that page only its live layer.
    ASSERT_EQ(loaded.View->Pages()->Count(), 1);
    const auto* page = static_cast<TFgePage*>(loaded.View->Pages()->Items(0));
    EXPECT_FALSE(page->Delete());
    EXPECT_EQ(page->Layers()->Count(), 1);
    EXPECT_EQ(Locations(*page), (std::vector<TFloatRect>{{1, 1, 20, 20}}));

    a.View->SelectPage(&kept, false);
    // Copying the kept page carries only its live layer to b.
    ASSERT_TRUE(a.View->Copy(vcm_ActivePage));
    TFgeTestView b;
    ASSERT_TRUE(b.View->Paste(0));
    ASSERT_EQ(b.View->Pages()->Count(), 2);
    const auto* pasted = static_cast<TFgePage*>(b.View->Pages()->Items(1));
    EXPECT_EQ(pasted->Layers()->Count(), 1);
}
