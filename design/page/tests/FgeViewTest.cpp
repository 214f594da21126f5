// The editor view: fitting the selected pages, selections, the database, page sizes, notes.
#include "design/page/tests/FgePageTestSupport.h"

#include <functional>

#include "design/page/layers/FgeLayerText.h"
#include "platform/imageio/PictureEncoder.h"
#include "tests/TestSupport.h"

namespace {

TEST(FgeView, FitsOrStretchesTheSelectedPagesIntoTheBuffer) {
    struct TCase {
        TFgeViewMode Mode;
        TFloatPoint Scale;
        TFloatPoint Shift;
    } cases[] = {
        {vm_Fit, {1, 1}, {200, 0}},
        {vm_Stretch, {2, 1}, {0, 0}},
    };
    for (const TCase& c : cases) {
        // The test view is built at 400 by 400 and the buffer is made 800 by 400. Fit keeps scale
        // 1 and centres by shifting x by (800 - 400) / 2 = 200, while Stretch scales x by 800 /
        // 400 = 2 and y by 400 / 400 = 1 and leaves the shift at 0.
        TFgeTestView t(400, 400);
        // Without the border the page alone sets the size being fitted.
        t.Page().SetBorderEnable(false);
        t.View->SetViewMode(c.Mode);
        t.View->Resize(800, 400);
        EXPECT_EQ(t.View->ViewScale(), c.Scale) << int(c.Mode);
        EXPECT_EQ(t.View->ViewShift(), c.Shift) << int(c.Mode);
    }
}

TEST(FgeView, PaintsThePageIntoTheBufferAndTheOverlayOnlyOntoTheCanvas) {
    TFgeTestView t;
    TBitmap32 canvas;
    ASSERT_TRUE(canvas.SetSize(202, 152));
    t.View->SetCanvas(&canvas);
    t.View->SetColor(0xFF101010);
    // The buffer is wider than the canvas, and the page sits centred in the buffer.
    t.View->Resize(222, 152);
    // The page sits in the middle; the view's colour shows beside it.
    EXPECT_EQ(t.View->Buffer().Pixel(5, 70), 0xFF101010u);
    EXPECT_EQ(t.View->Buffer().Pixel(100, 70), 0xFFFFFFFFu);
    // The border strip: grey over white on the canvas only.
    EXPECT_EQ(t.View->Buffer().Pixel(10, 70), 0xFFFFFFFFu);
    // The canvas gets the overlay painted over a copy of the buffer, so the buffer itself keeps
    // plain white there.
    EXPECT_NE(canvas.Pixel(10, 70), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Pixel(100, 70), 0xFFFFFFFFu);
    // With the canvas removed, Flush has nothing to draw onto and returns.
    t.View->SetCanvas(nullptr);
    t.View->Flush();
}

TEST(FgeView, SelectingAPageShowsItAloneUnlessAddedToTheSelection) {
    TFgeTestView t;
    TFgePage& first = t.Page();
    // A new page is created hidden and unselected.
    TFgePage* second = TFgePage::Create(t.View.get());
    EXPECT_EQ(t.View->Pages()->Count(), 2);
    EXPECT_FALSE(second->Visible());
    int events = 0;
    t.View->OnChangeActivePage = [&](TFgeObject*) { ++events; };
    const int notes = t.History().Count();
    // Selecting without adding hides every other page and fires OnChangeActivePage once.
    EXPECT_TRUE(t.View->SelectPage(second, false));
    EXPECT_FALSE(first.Visible());
    EXPECT_TRUE(second->Visible());
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(t.View->SelectPage(&first, true));
    EXPECT_TRUE(first.Visible());
    EXPECT_EQ(t.View->GetActivePageCount(), 2);
    EXPECT_EQ(t.View->GetActivePage(), second) << "the one later in the collection";
    // Selecting an already selected page while adding removes it from the selection and hides it,
    // and returns false.
    EXPECT_FALSE(t.View->SelectPage(second, true)) << "a second click takes it out";
    EXPECT_FALSE(second->Visible());
    // A null page selects nothing and returns false.
    EXPECT_FALSE(t.View->SelectPage(nullptr, false));
    // Hiding a page deselects it.
    first.SetVisible(false);
    EXPECT_EQ(t.View->GetActivePageCount(), 0);
    EXPECT_EQ(t.History().Count(), notes) << "selecting is no edit";
}

TEST(FgeView, SelectingALayerTwiceChangesNothing) {
    TFgeTestView t;
    auto* layer = TFgeLayerBitmap::Create(&t.Page());
    int events = 0;
    t.View->OnChangeActiveLayer = [&](TFgeObject*) { ++events; };
    // The first selection fires one event and gives the layer transform handles.
    EXPECT_TRUE(t.View->SelectLayer(layer, false));
    EXPECT_EQ(events, 1);
    // Selecting the same layer again returns false and fires nothing.
    EXPECT_FALSE(t.View->SelectLayer(layer, false));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(layer->DragMode(), ldm_Transform);
    EXPECT_FALSE(t.View->SelectLayer(layer, true)) << "adding a selected layer takes it out";
    EXPECT_EQ(layer->DragMode(), ldm_None);
    EXPECT_EQ(events, 2);
}

TEST(FgeView, TheDatabaseFillsTaggedTextsInOneUndoableStep) {
    TFgeTestView t;
    auto* tagged = TFgeLayerText::Create(&t.Page());
    auto* other = TFgeLayerText::Create(&t.Page());
    auto* missing = TFgeLayerText::Create(&t.Page());
    tagged->SetDatabaseTag("Name");
    missing->SetDatabaseTag("Nobody");
    other->Text()->SetText("Plain");
    const int notes = t.History().Count();
    // Setting the text fills every tagged text layer and records it all as one history step.
    t.View->Database().SetText("Name=Ada\r\nCity=Turin\r\n");
    EXPECT_EQ(t.History().Count(), notes + 1);
    EXPECT_EQ(tagged->Text()->Text(), "Ada");
    // A layer whose tag has no line in the database gets an empty text, while untagged layers keep
    // theirs.
    EXPECT_EQ(missing->Text()->Text(), "") << "a tag the database lacks empties the text";
    EXPECT_EQ(other->Text()->Text(), "Plain");
    t.History().Undo();
    EXPECT_EQ(t.View->Database().Text(), "");
    EXPECT_NE(tagged->Text()->Text(), "Ada");
    t.History().Redo();
    // Name lookup ignores letter case, so "city" finds the line City=Turin.
    EXPECT_EQ(t.View->Database().Values("city"), "Turin");
    EXPECT_EQ(tagged->Text()->Text(), "Ada");
}

TEST(FgeView, TheFormatSizeResizesEveryPageInOneStepAndUndoRestoresTheLayers) {
    TFgeTestView t;
    TFgePage* second = TFgePage::Create(t.View.get());
    auto* layer = TFgeLayerBitmap::Create(&t.Page());
    layer->SetLocation({20, 30, 60, 90});
    const int notes = t.History().Count();
    // Going from 200 by 150 to 400 by 300 doubles both axes, so {20, 30, 60, 90} becomes {40, 60,
    // 120, 180}.
    t.View->Format()->SetSize({400, 300});
    EXPECT_EQ(t.Page().LocationSize(), (TFloatPoint{400, 300}));
    EXPECT_EQ(second->LocationSize(), (TFloatPoint{400, 300}));
    ExpectRectNear(layer->Location(), {40, 60, 120, 180}, 1e-4f, "layers keep their place");
    // Two steps, one for the format's own size and one for all the pages together.
    EXPECT_EQ(t.History().Count(), notes + 2) << "the format's change and the pages' one";
    t.History().Undo();
    EXPECT_EQ(t.Page().LocationSize(), (TFloatPoint{200, 150}));
    EXPECT_EQ(second->LocationSize(), (TFloatPoint{200, 150}));
    ExpectRectNear(layer->Location(), {20, 30, 60, 90}, 1e-4f, "undone with the page");
    t.History().Redo();
    ExpectRectNear(layer->Location(), {40, 60, 120, 180}, 1e-4f);
}

TEST(FgeView, APageOfNoWidthKeepsItsLayersHorizontalCoordinates) {
    TFgeTestView t;
    auto* layer = TFgeLayerBitmap::Create(&t.Page());
    layer->SetLocation({20, 30, 60, 90});
    // With a width of zero there is no horizontal ratio, so x stays at 20 and 60 while the height
    // going from 150 to 300 doubles y to 60 and 180.
    t.Page().SetLocationSize({0, 300});
    ExpectRectNear(layer->Location(), {20, 60, 60, 180}, 1e-4f);
    // Growing from zero width still leaves x as it was.
    t.Page().SetLocationSize({100, 300});
    ExpectRectNear(layer->Location(), {20, 60, 60, 180}, 1e-4f);
    // From 100 by 300 to 200 by 150, x doubles to 40 and 120 and y halves to 30 and 90.
    t.Page().SetLocationSize({200, 150});
    ExpectRectNear(layer->Location(), {40, 30, 120, 90}, 1e-4f);
}

TEST(FgeView, EmptyLeavesOneVisiblePageAndNoHistory) {
    TFgeTestView t;
    TFgePage::Create(t.View.get());
    TFgeLayerBitmap::Create(&t.Page())->SetAngle(10);
    ASSERT_GT(t.History().Count(), 0);
    // Empty clears the history, removes every page, and creates one fresh visible page while the
    // history is off.
    t.View->Empty();
    EXPECT_EQ(t.View->Pages()->Count(), 1);
    EXPECT_TRUE(t.Page().Visible());
    EXPECT_EQ(t.Page().Layers()->Count(), 0);
    EXPECT_EQ(t.History().Count(), 0);
    EXPECT_TRUE(t.History().Enable());
}

TEST(FgeView, NotesKeepPagesLayersDatabaseAndFormatButNotDeletedLayersCollections) {
    TFgeTestView t;
    t.View->Database().SetText("A=1\r\n");
    auto* layer = TFgeLayerBitmap::Create(&t.Page());
    layer->SetLocation({1, 2, 30, 40});
    TFgeXml xml;
    ASSERT_TRUE(t.View->Save(xml, nullptr));
    TFgeTestView other;
    ASSERT_TRUE(other.View->Load(xml, nullptr));
    EXPECT_EQ(other.View->Database().Values("A"), "1");
    EXPECT_EQ(other.View->Format()->Size(), (TFloatPoint{200, 150}));
    ASSERT_EQ(other.View->Pages()->Count(), 1);
    EXPECT_EQ(other.View->GetActivePageCount(), 1) << "the page that was shown is shown again";
    const auto* page = static_cast<TFgePage*>(other.View->Pages()->Items(0));
    ASSERT_EQ(page->Layers()->Count(), 1);
    ExpectRectNear(static_cast<TFgeLayer*>(page->Layers()->Items(0))->Location(), {1, 2, 30, 40},
                   0);

    // A page whose only layer is flagged deleted saves no layer collection at all.
    layer->SetDelete(true);
    TFgeXml deleted;
    ASSERT_TRUE(t.Page().Save(deleted, nullptr));
    EXPECT_FALSE(deleted.Root().FindNote("TFgeLayerCollection").Valid());
}

// Stored data names classes; each collection makes only its own kind from it.
TEST(FgeView, ALoadedDesignMakesOnlyTheKindsEachCollectionHolds) {
    TFgeTestView t;
    TFgeXml xml;
    // Each collection keeps only its own kind: the page collection drops the layer and the view,
    // the layers keep only the polygon, the effects only the shadow, and the filters only the
    // mask.
    ASSERT_TRUE(xml.LoadFromBytes(Bytes("<TFgeView><TFgePageCollection>"
                                        "<TFgeLayerBitmap/><TFgeView/>"
                                        "<TFgePage><TFgeLayerCollection>"
                                        "<TFgePage/><TFgeEffectShadow/><TFgeView/><TFgeHistory/>"
                                        "<TFgeLayerPolygon/>"
                                        "</TFgeLayerCollection><TFgeEffectCollection>"
                                        "<TFgeLayerBitmap/><TFgeEffectShadow/>"
                                        "</TFgeEffectCollection><TFgeFilterCollection>"
                                        "<TFgeEffectGlow/><TFgeFilterMask/>"
                                        "</TFgeFilterCollection></TFgePage>"
                                        "</TFgePageCollection></TFgeView>")));
    ASSERT_TRUE(t.View->Load(xml, nullptr));
    ASSERT_EQ(t.View->Pages()->Count(), 1);
    const auto& page = *static_cast<TFgePage*>(t.View->Pages()->Items(0));
    ASSERT_EQ(page.Layers()->Count(), 1);
    EXPECT_EQ(page.Layers()->Items(0)->ClassName(), "TFgeLayerPolygon");
    ASSERT_EQ(page.Effects()->Count(), 1);
    EXPECT_EQ(page.Effects()->Items(0)->ClassName(), "TFgeEffectShadow");
    ASSERT_EQ(page.Filters()->Count(), 1);
    EXPECT_EQ(page.Filters()->Items(0)->ClassName(), "TFgeFilterMask");
}

TEST(FgeView, LoadingAFileThatIsNoDesignLeavesTheViewAsItWas) {
    TFgeTestView t;
    auto* layer = TFgeLayerBitmap::Create(&t.Page());
    // A failed load keeps the existing layer and leaves the history on.
    EXPECT_FALSE(t.View->Load("/nonexistent/design.xml", nullptr));
    EXPECT_EQ(t.Page().Layers()->Items(0), layer);
    EXPECT_TRUE(t.History().Enable());
}

// A file, a document and a note each replace the design: the history starts empty, records
// nothing of the loading and stays on.
TEST(FgeView, EveryLoadStartsTheDesignWithAnEmptyHistory) {
    TTestFolder folder;
    const std::string file = folder.Path() + "design.xml";
    TFgeXml saved;
    {
        TFgeTestView source;
        TFgeLayerBitmap::Create(&source.Page())->SetLocation({1, 2, 30, 40});
        ASSERT_TRUE(source.View->Save(saved, nullptr));
        ASSERT_TRUE(source.View->Save(file, nullptr));
    }
    const struct {
        const char* Name;
        std::function<bool(TFgeView&)> Load;
    } loads[] = {
        {"a file", [&](TFgeView& View) { return View.Load(file, nullptr); }},
        {"a document", [&](TFgeView& View) { return View.Load(saved, nullptr); }},
        {"a note", [&](TFgeView& View) { return View.LoadNote(saved.Root(), nullptr); }},
    };
    for (const auto& load : loads) {
        TFgeTestView t;
        TFgeLayerBitmap::Create(&t.Page())->SetAngle(10);
        ASSERT_GT(t.History().Count(), 0) << load.Name;
        ASSERT_TRUE(load.Load(*t.View)) << load.Name;
        EXPECT_EQ(t.History().Count(), 0) << load.Name;
        EXPECT_TRUE(t.History().Enable()) << load.Name;
        // Undo right after loading must change nothing, so the 10 degree turn made before the load
        // stays gone.
        t.History().Undo();
        ASSERT_EQ(t.View->GetActivePageCount(), 1) << load.Name;
        ASSERT_EQ(t.Page().Layers()->Count(), 1) << load.Name;
        ExpectRectNear(static_cast<TFgeLayer*>(t.Page().Layers()->Items(0))->Location(),
                       {1, 2, 30, 40}, 0, load.Name);
    }
}

TEST(FgeView, HandlesAreHitAndDrawnRoundTheirPoint) {
    StartDesignEngine();
    TFgeOwned<TFgeViewCorner> corner = FgeCreateOwned<TFgeViewCorner>();
    corner->SetCursor(-21);
    const TFloatPoint point{20.5f, 30};
    // The hit area reaches 5 units either way on both axes: (25.5, 35) is exactly 5 off and hits,
    // while 5.1 off horizontally or 5.1 off vertically misses.
    EXPECT_EQ(corner->HitTest({25.5f, 35}, point), -21) << "5 units off on both axes";
    EXPECT_EQ(corner->HitTest({25.6f, 30}, point), crNone);
    EXPECT_EQ(corner->HitTest({20.5f, 24.9f}, point), crNone);
    TBitmap32 buffer;
    ASSERT_TRUE(buffer.SetSize(60, 60));
    // The square's edge pixels take the stroke colour and the inside the fill; pixels outside stay
    // 0.
    corner->Paint(buffer, point, 0);
    // From (floor(15.5), floor(25)) to (ceil(25.5) + 1, ceil(35) + 1), framed.
    EXPECT_EQ(buffer.Pixel(15, 25), corner->StrokeColor());
    EXPECT_EQ(buffer.Pixel(26, 35), corner->StrokeColor());
    EXPECT_EQ(buffer.Pixel(16, 26), corner->FillColor());
    EXPECT_EQ(buffer.Pixel(25, 34), corner->FillColor());
    EXPECT_EQ(buffer.Pixel(14, 30), 0u);
    EXPECT_EQ(buffer.Pixel(27, 30), 0u);
    EXPECT_EQ(buffer.Pixel(20, 36), 0u);

    // A picture 6 wide and 4 high, drawn centred on the point and turned with its layer; it is
    // hit within its own width and height of the point.
    TTestFolder folder;
    TBitmap32 picture;
    ASSERT_TRUE(picture.SetSize(6, 4));
    picture.Clear(0xFF0000FF);
    const TEncodeResult png = EncodePicture(picture, pfPng);
    ASSERT_TRUE(png.Ok()) << png.Error;
    const std::string file = folder.Write("handle.png", png.Bytes);
    corner->SetStyle(vcs_Image);
    corner->SetImageFileName(file);
    EXPECT_EQ(corner->ImageFileName(), file);
    // A 6 by 4 picture is hit up to 6 units off horizontally and 4 vertically: (26, 34) from (20,
    // 30) hits, and 26.5 or 34.5 misses.
    EXPECT_EQ(corner->HitTest({26, 34}, {20, 30}), -21);
    EXPECT_EQ(corner->HitTest({26.5f, 30}, {20, 30}), crNone);
    EXPECT_EQ(corner->HitTest({20, 34.5f}, {20, 30}), crNone);
    // Unturned, the picture spans x 17 to 23 and y 28 to 32, so (17, 20) is covered and (20, 17)
    // is not; turned 90 degrees it spans x 18 to 22 and y 17 to 23, which swaps the two.
    for (const float angle : {0.f, 90.f}) {
        ASSERT_TRUE(buffer.SetSize(40, 40));
        corner->Paint(buffer, {20, 20}, angle);
        const bool upright = angle == 90;
        EXPECT_EQ(AlphaComponent(buffer.Pixel(17, 20)), upright ? 0u : 255u) << angle;
        EXPECT_EQ(AlphaComponent(buffer.Pixel(20, 17)), upright ? 255u : 0u) << angle;
        EXPECT_EQ(buffer.Pixel(20, 20), 0xFF0000FFu) << angle;
    }
    // A file that is no picture leaves none: nothing is drawn.
    corner->SetImageFileName(folder.Write("not.png", std::string("text")));
    ASSERT_TRUE(buffer.SetSize(40, 40));
    corner->Paint(buffer, {20, 20}, 0);
    EXPECT_EQ(buffer.Pixel(20, 20), 0u);
}

} // namespace
