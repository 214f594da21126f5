/*
 * Tests for the page and its layers. A page made without a view starts hidden with a set size,
 * border and effects. Only the shown page keeps a rendered background, while printing renders a
 * page into its own bitmap. The effect chain skips a bleed with no enabled effect before it.
 * Layers get print mode from their page and scale and viewport from the view. A page resize that
 * throws is rolled back whole, and new layers take a default place centred on the page.
 */
#include "design/page/tests/FgePageTestSupport.h"

#include "design/graphics/effects/FgeEffectBleed.h"
#include "design/graphics/effects/FgeEffectConture.h"
#include "design/page/layers/FgeLayerBitmap.h"
#include "design/page/layers/FgeLayerPolygon.h"
#include "design/page/layers/FgeLayerText.h"
#include "tests/TestSupport.h"

namespace {

TEST(FgePage, WithoutViewIsAHiddenPageOf800By600WithAOneUnitBorder) {
    // A view-less page needs the engine started here; the TFgeTestView constructor does this
    // itself in later tests.
    StartDesignEngine();
    TFgeOwned<TFgePage> page = FgeCreateOwned<TFgePage>();
    EXPECT_FALSE(page->Visible());
    EXPECT_EQ(page->LocationSize(), (TFloatPoint{800, 600}));
    EXPECT_EQ(page->Border(), (TFloatRect{1, 1, 1, 1}));
    EXPECT_TRUE(page->BorderEnable());
    ASSERT_EQ(page->Effects()->Count(), 2);
    EXPECT_TRUE(dynamic_cast<TFgeEffectConture*>(page->Effects()->Items(0)));
    EXPECT_TRUE(dynamic_cast<TFgeEffectBleed*>(page->Effects()->Items(1)));
    // Hidden, it holds no background; shown, the background is rendered white over the
    // position.
    EXPECT_TRUE(page->Bitmap().Empty());
    page->SetVisible(true);
    // 802 is the 800-unit location plus the one-unit border on each side.
    EXPECT_EQ(page->Bitmap().Width(), 802);
    EXPECT_EQ(page->Bitmap().Pixel(400, 300), 0xFFFFFFFFu);
}

// A design may hold many large pages: only the shown one keeps a rendered background, and a
// hidden page still prints its own.
TEST(FgePage, OnlyTheShownPageHoldsItsBackground) {
    TFgeTestView t;
    TFgePage& first = t.Page();
    // The second page joins the same view but is not selected, so it stays hidden and holds no
    // background.
    TFgePage* second = TFgePage::Create(t.View.get());
    second->Fill()->SetSolid(0xFF00FF00);
    EXPECT_FALSE(first.Bitmap().Empty());
    EXPECT_TRUE(second->Bitmap().Empty());
    TBitmap32 printed;
    second->Print(printed);
    // (100, 75) is the middle of the 200 x 150 page; the print goes to the caller's bitmap, not
    // the page's.
    EXPECT_EQ(printed.Pixel(100, 75), 0xFF00FF00u);
    EXPECT_TRUE(second->Bitmap().Empty()) << "printing leaves it as it was";
    // Selecting the second page moves the held background to it and empties the first page's.
    t.View->SelectPage(second, false);
    EXPECT_TRUE(first.Bitmap().Empty());
    EXPECT_EQ(second->Bitmap().Pixel(100, 75), 0xFF00FF00u);
}

// A bleed that counts how often it is applied.
class TFgeTestBleed : public TFgeEffectBleed {
    FGE_CLASS(TFgeTestBleed, TFgeEffectBleed)
  public:
    int Applied = 0;
    // Counts, then defers to the base bleed, so the effect still runs as usual.
    void Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) override {
        ++Applied;
        inherited::Apply(Target, Buffer, Rect);
    }
};

TEST(FgePage, ABleedWithNothingBeforeItIsSkipped) {
    StartDesignEngine();
    TFgeOwned<TFgePage> page = FgeCreateOwned<TFgePage>();
    TFgeEffectCollection& effects = *page->Effects();
    auto* bleed = TFgeTestBleed::Create(&effects);
    // The new bleed was appended after the contour and the default bleed; freeing index 1 drops
    // the default bleed, leaving the contour at 0 and the counting bleed at 1.
    effects.Items(1)->Free();
    TBitmap32 bitmap;
    ASSERT_TRUE(bitmap.SetSize(10, 10));
    // Reset so only the Apply call below is counted.
    bleed->Applied = 0;
    effects.Apply(page.get(), bitmap, {2, 2, 8, 8});
    EXPECT_EQ(bleed->Applied, 0) << "the contour is disabled: the bleed comes first";
    // With the contour enabled, the bleed has an effect before it and is applied once.
    static_cast<TFgeEffect*>(effects.Items(0))->SetEnable(true);
    bleed->Applied = 0;
    effects.Apply(page.get(), bitmap, {2, 2, 8, 8});
    EXPECT_EQ(bleed->Applied, 1);
}

TEST(FgePage, ItsLayersAskThePageForPrintModeAndTheViewForScaleAndViewport) {
    TFgeTestView t;
    auto* layer = TFgeLayerPolygon::Create(&t.Page());
    EXPECT_EQ(layer->Page(), &t.Page());
    EXPECT_EQ(layer->View(), t.View.get());
    EXPECT_FALSE(layer->PrintMode());
    t.Page().SetPrintMode(true);
    EXPECT_TRUE(layer->PrintMode());
    t.Page().SetPrintMode(false);
    t.View->SetDesignScale(2);
    EXPECT_EQ(layer->Location(), (TFloatRect{0, 0, 200, 200}));
    // The viewport is the view's, moved by the page border.
    TFloatPoint shift, scale;
    layer->GetViewport(shift, scale);
    EXPECT_EQ(shift, (TFloatPoint{t.View->ViewShift().X + 2 * scale.X,
                                  t.View->ViewShift().Y + 2 * scale.Y}));
    // A layer hands back the viewport it was given, whatever the scale.
    t.View->SetViewMode(vm_Custom);
    t.View->SetViewScale({2, 3});
    const TFloatPoint viewShift = t.View->ViewShift();
    layer->GetViewport(shift, scale);
    // Feeding back what GetViewport gave must be a round trip: neither the view shift nor the
    // custom 2 x 3 scale may drift.
    layer->SetViewport(shift, scale);
    EXPECT_EQ(t.View->ViewShift(), viewShift);
    EXPECT_EQ(t.View->ViewScale(), (TFloatPoint{2, 3}));
}

TEST(FgePage, ALayerLoadedWithoutFiltersOrEffectsHasNone) {
    StartDesignEngine();
    TFgeXml xml;
    ASSERT_TRUE(xml.LoadFromBytes(Bytes("<TFgeLayerPolygon Location.X2=\"50\"/>")));
    TFgeOwned<TFgeLayerPolygon> layer = FgeCreateOwned<TFgeLayerPolygon>();
    // A fresh polygon layer has five default effects; the load below must clear them rather than
    // keep them.
    ASSERT_EQ(layer->Effects()->Count(), 5);
    ASSERT_TRUE(layer->Load(xml, nullptr));
    EXPECT_EQ(layer->Filters()->Count(), 0);
    EXPECT_EQ(layer->Effects()->Count(), 0);
    EXPECT_FALSE(layer->Prop());
    TFgeXml saved;
    ASSERT_TRUE(layer->Save(saved, nullptr));
    // Prop stays off after loading and is left out of the saved XML.
    EXPECT_FALSE(saved.Root().PropertyText("Prop"));
}

// A layer that refuses to move while Failing is set.
class TFgeTestStuckLayer : public TFgeLayerBitmap {
    FGE_CLASS(TFgeTestStuckLayer, TFgeLayerBitmap)
  public:
    // Static, so it affects every instance and outlives the test; the test clears it as soon as
    // the throw is seen.
    static inline bool Failing = false;

  protected:
    // Throws before the base class moves the layer, so this layer's location is untouched when the
    // error leaves.
    void ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) override {
        if (Failing)
            throw EFgeError("stuck");
        inherited::ChangeLocation(Value, Old);
    }
};

TEST(FgePage, AResizeThatFailsHalfWayLeavesThePageAndItsLayersAsTheyWere) {
    TFgeTestView t;
    auto* moved = TFgeLayerBitmap::Create(&t.Page());
    moved->SetLocation({20, 30, 60, 90});
    auto* stuck = TFgeTestStuckLayer::Create(&t.Page());
    stuck->SetLocation({100, 30, 140, 90});
    // Taken before the failing resize so the test can check that it adds no history step.
    const int notes = t.History().Count();
    TFgeTestStuckLayer::Failing = true;
    // The resize moves the layers, and the stuck layer throws partway through; afterwards the page
    // size, both layers and the history must match their state before the call.
    EXPECT_THROW(t.Page().SetLocationSize({400, 150}), EFgeError);
    TFgeTestStuckLayer::Failing = false;
    EXPECT_EQ(t.Page().LocationSize(), (TFloatPoint{200, 150}));
    EXPECT_EQ(moved->Location(), (TFloatRect{20, 30, 60, 90}));
    EXPECT_EQ(stuck->Location(), (TFloatRect{100, 30, 140, 90}));
    EXPECT_EQ(t.History().Count(), notes);
}

TEST(FgePage, HitsWhenEnabledWhateverLiesUnderTheMouse) {
    TFgeTestView t;
    // Enabled, the page answers the default cursor over its bitmap; disabled, it answers crNone.
    EXPECT_EQ(t.Page().HitTest(t.Screen(10, 10), htf_Bitmap), crDefault);
    t.Page().SetEnable(false);
    EXPECT_EQ(t.Page().HitTest(t.Screen(10, 10), htf_Bitmap), crNone);
}

} // namespace

namespace {

// New layers placed in the middle of the 200 x 150 page, half its size each way.
TEST(FgePage, NewLayersTakeTheirDefaultPlaceInTheMiddleOfThePage) {
    TFgeTestView t;
    TFgeLayerBitmap* plain = TFgeLayerBitmap::Create(&t.Page());
    plain->DefaultLocation(0.5f, 0.5f);
    // Half of 200 x 150 is 100 x 75, centred: left (200 - 100) / 2 = 50, top (150 - 75) / 2 =
    // 37.5.
    ExpectRectNear(plain->Position(), {50, 37.5f, 150, 112.5f}, 1e-4f, "a layer: half each way");

    TFgeLayerPolygon* free = TFgeLayerPolygon::Create(&t.Page());
    free->DefaultLocation(0.5f, 0.5f);
    ExpectRectNear(free->Position(), {50, 37.5f, 150, 112.5f}, 1e-4f, "a shape without the lock");

    TFgeLayerPolygon* locked = TFgeLayerPolygon::Create(&t.Page());
    locked->SetProp(true);
    locked->DefaultLocation(0.5f, 0.5f);
    // With the proportion lock, the shape is a square of 75, the half page height, so left = (200
    // - 75) / 2 = 62.5.
    ExpectRectNear(locked->Position(), {62.5f, 37.5f, 137.5f, 112.5f}, 1e-4f,
                   "a locked shape: a square as high as the half page");

    // A text takes that square, then, in its middle, a client of the text's own proportions
    // (its client inside the square is 73 units a side), in one step.
    TFgeLayerText* text = TFgeLayerText::Create(&t.Page());
    text->Text()->SetText("Hi");
    const int notes = t.History().Count();
    text->DefaultLocation(0.5f, 0.5f);
    // The square and the fitted client count as a single history step.
    EXPECT_EQ(t.History().Count(), notes + 1);
    EXPECT_EQ(text->Text()->Scale(), (TFloatPoint{1, 1})) << "not stretched";
    float w = 0, h = 0;
    text->Text()->CallSize(w, h, true);
    const TFloatRect client = text->Client();
    EXPECT_NEAR(client.Right - client.Left, w, 1);
    EXPECT_NEAR(client.Bottom - client.Top, h, 1);
    EXPECT_LT(std::min(w, h), 72) << "the text is not square";
    EXPECT_LE(std::max(w, h), 73 + 0.5f);
    // The client's centre is the page centre, (100, 75).
    EXPECT_NEAR((client.Left + client.Right) / 2, 100, 0.5f);
    EXPECT_NEAR((client.Top + client.Bottom) / 2, 75, 0.5f);

    // Without a page there is nothing to be placed in.
    TFgeOwned<TFgeLayerBitmap> loose = FgeCreateOwned<TFgeLayerBitmap>();
    // A layer with no page keeps its position unchanged.
    const TFloatRect before = loose->Position();
    loose->DefaultLocation(0.5f, 0.5f);
    EXPECT_EQ(loose->Position(), before);
}

} // namespace
