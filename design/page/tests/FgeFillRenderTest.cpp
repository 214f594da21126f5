// Fill patterns as the view shows them, through its own resampler: a pattern stretched over a
// layer reaches the layer's edges, and a picture comes out the same whether it fills or tiles.
#include "design/page/tests/FgeSampleDesign.h"

#include "design/graphics/effects/FgeEffectGlow.h"
#include "tests/TestSupport.h"

#include <cmath>

namespace {

using enum TGR32_GradientStyle;

const TFloatRect kWhole{10, 10, 190, 140};

// A rectangle whose fill holds nothing under its pattern.
TFgeLayerPolygon* Rectangle(TFgePage& Page, const TFloatRect& Location = kWhole) {
    return AddShape(Page, {FixedPoint(0, 0), FixedPoint(1, 0), FixedPoint(1, 1), FixedPoint(0, 1)},
                    Location, 0);
}

// The view's picture, painted afresh.
const TBitmap32& Shown(TFgeTestView& T) {
    T.View->Paint(T.View->Buffer(), pf_Bitmap);
    return T.View->Buffer();
}

// Counts the pixels where the view shows Layer's content (its client rectangle) that are farther
// than 2 from Expected in any channel; reports the first.
int Differing(const TBitmap32& Shown, const TFgeLayer& Layer, TColor32 Expected) {
    const TRect area =
        IntersectRect(FgeRoundRect(Layer.ViewToScreen(Layer.Client(), false)), Shown.BoundsRect());
    EXPECT_GT(area.Width(), 0);
    int differing = 0;
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x) {
            const TColor32 c = Shown.Pixel(x, y);
            bool near = true;
            for (int shift : {24, 16, 8, 0})
                near &= std::abs(int((c >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) <= 2;
            if (!near && differing++ == 0)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << c;
        }
    return differing;
}

// Counts the pixels where the view shows Layer's content whose blue is farther than Tolerance
// from Expected(d, w), d the distance from the layer's left edge, w its width (a negative
// Expected skips the pixel); reports the first.
template <class F>
int DifferingAlong(TFgeTestView& View, const TFgeLayer& Layer, int Tolerance, F Expected) {
    const TBitmap32& shown = Shown(View);
    const TFloatRect whole = Layer.ViewToScreen(Layer.Location(), false);
    const TRect area =
        IntersectRect(FgeRoundRect(Layer.ViewToScreen(Layer.Client(), false)), shown.BoundsRect());
    EXPECT_GT(area.Width(), 100);
    int differing = 0;
    for (int32_t y = area.Top + 1; y < area.Bottom - 1; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x) {
            const int expected = Expected(x + 0.5 - whole.Left, double(whole.Right - whole.Left));
            const int got = int(shown.Pixel(x, y) & 0xFF);
            if (expected >= 0 && std::abs(got - expected) > Tolerance && differing++ == 0)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << got << ", not " << expected;
        }
    return differing;
}

std::string UniformPicture(const TTestFolder& Folder, const std::string& Name, TColor32 Color,
                           TColor32 RightHalf = 0) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(20, 20));
    b.Clear(Color);
    if (RightHalf != 0)
        b.FillRect({10, 0, 20, 20}, RightHalf);
    TEncodeOptions withAlpha;
    withAlpha.Alpha = true;
    const TEncodeResult png = EncodePicture(b, pfPng, withAlpha);
    EXPECT_TRUE(png.Ok()) << png.Error;
    const std::string path = Folder.Path() + Name;
    EXPECT_TRUE(WriteWholeFile(path, png.Bytes.data(), png.Bytes.size()).Ok());
    return path;
}

} // namespace

TEST(FgeFillRender, AGradientOfEqualStopsCoversItsLayerAtEveryStyleAndAngle) {
    TFgeTestView t;
    TFgeLayerPolygon* layer = Rectangle(t.Page());
    TFgeFill& fill = *layer->Fill();
    fill.Gradient()->SetColors({0xFF204080, 0xFF204080});
    fill.SetMode(fm_Gradient);
    for (const TFgeGradientStyle style :
         {gsLinearH, gsLinearV, gsReflectedH, gsReflectedV, gsRadialC, gsDiamond})
        for (const float angle : {0.f, 1.f, 45.f, 90.f, 180.f, 270.f}) {
            SCOPED_TRACE(testing::Message() << "style " << int(style) << ", angle " << angle);
            fill.BeginUpdate();
            fill.Gradient()->SetStyle(style);
            fill.Gradient()->SetAngle(angle);
            fill.EndUpdate(2);
            EXPECT_EQ(Differing(Shown(t), *layer, 0xFF204080), 0);
        }
}

TEST(FgeFillRender, AUniformPictureTilesAndFillsWithoutSeamsOrFadedEdges) {
    TTestFolder folder;
    const std::string green = UniformPicture(folder, "green.png", 0xFF20C040);
    TFgeTestView t;
    TFgeLayerPolygon* tiled = Rectangle(t.Page(), {10, 5, 190, 70});
    tiled->Fill()->Texture()->SetFileName(green);
    tiled->Fill()->Texture()->SetScale(0.3f);
    tiled->Fill()->SetMode(fm_Texture);
    auto* image = TFgeLayerPicture::Create(&t.Page());
    image->Image()->SetAutoProp(false);
    image->Image()->SetFileName(green);
    image->SetLocation({10, 80, 190, 145});
    const TBitmap32& shown = Shown(t);
    EXPECT_EQ(Differing(shown, *tiled, 0xFF20C040), 0) << "texture";
    EXPECT_EQ(Differing(shown, *image, 0xFF20C040), 0) << "picture layer";
}

// A see-through picture over a black page, with nothing or black under the pattern.
TEST(FgeFillRender, AHalfTransparentPictureTilesAsItFills) {
    TTestFolder folder;
    const std::string white = UniformPicture(folder, "white.png", 0x80FFFFFF);
    TFgeTestView t;
    t.Page().Fill()->SetSolid(0xFF000000);
    TFgeLayerPolygon* tiled = Rectangle(t.Page(), {10, 10, 90, 140});
    tiled->Fill()->Texture()->SetFileName(white);
    tiled->Fill()->SetMode(fm_Texture);
    TFgeLayerPolygon* filled = Rectangle(t.Page(), {110, 10, 190, 140});
    filled->Fill()->Picture()->SetFileName(white);
    filled->Fill()->SetMode(fm_Picture);
    for (const TColor32 under : {0x00000000u, 0xFF000000u}) {
        SCOPED_TRACE(testing::Message() << "under the pattern " << std::hex << under);
        tiled->Fill()->SetSolid(under);
        filled->Fill()->SetSolid(under);
        const TBitmap32& shown = Shown(t);
        EXPECT_EQ(Differing(shown, *tiled, 0xFF808080), 0) << "texture";
        EXPECT_EQ(Differing(shown, *filled, 0xFF808080), 0) << "picture fill";
    }
}

// A layer far larger than its page, turned or not, or with an effect reaching far beyond it,
// renders what the page shows of it, at a cost that follows the page.
TEST(FgeFillRender, ALayerFarBeyondItsPageShowsWhatLiesOnThePage) {
    TFgeTestView t(300, 200);
    const auto bounded = [](const TFgeLayerBitmap& Layer) {
        const TBitmap32& content = Layer.ContentBitmap();
        return int64_t(content.Width()) * content.Height() <= int64_t(2500) * 2500;
    };
    // Beyond the largest bitmap the engine makes, and far beyond the page on every side.
    TFgeLayerPolygon* huge = Rectangle(t.Page(), {-40000, -40000, 40000, 40000});
    huge->Fill()->SetSolid(0xFF204080);
    EXPECT_EQ(Differing(Shown(t), *huge, 0xFF204080), 0);
    EXPECT_TRUE(bounded(*huge));
    TBitmap32 printed;
    t.Page().Print(printed);
    for (const TPoint p : {TPoint{1, 1}, TPoint{150, 100}, TPoint{300, 200}, TPoint{301, 201}})
        EXPECT_EQ(printed.Pixel(p.X, p.Y), 0xFF204080u) << p.X << ", " << p.Y;
    huge->SetAngle(30);
    EXPECT_EQ(Differing(Shown(t), *huge, 0xFF204080), 0) << "turned";
    EXPECT_TRUE(bounded(*huge));
    t.Page().Print(printed);
    EXPECT_EQ(printed.Pixel(150, 100), 0xFF204080u);
    EXPECT_EQ(printed.Pixel(2, 2), 0xFF204080u);
    EXPECT_EQ(printed.Pixel(printed.Width() - 2, printed.Height() - 2), 0xFF204080u);
    huge->SetDelete(true);

    // Few pixels, but longer than the longest side a bitmap may have.
    TFgeLayerPolygon* band = Rectangle(t.Page(), {-40000, 90, 40000, 110});
    band->Fill()->SetSolid(0xFF204080);
    EXPECT_EQ(Differing(Shown(t), *band, 0xFF204080), 0) << "band";
    band->SetDelete(true);

    // A glow wider than the page round a small square in its middle.
    TFgeLayerPolygon* square = Rectangle(t.Page(), {140, 90, 160, 110});
    square->Fill()->SetSolid(0xFF000000);
    auto* glow = square->Effects()->FindIs<TFgeEffectGlow>();
    glow->SetColor(0xFFFF0000);
    glow->SetSmooth(3700);
    glow->SetEnable(true);
    const TBitmap32& shown = Shown(t);
    EXPECT_TRUE(bounded(*square));
    EXPECT_GT(RedComponent(shown.Pixel(160, 30)), RedComponent(0xFF000000) + 0)
        << "the glow reaches the page's edge";
    EXPECT_LT(GreenComponent(shown.Pixel(160, 30)), 0xFF) << "over the white page";
}

// A shadow cast from a layer lying wholly off its page onto the page: the effect spreads farther
// than the room a part rendering leaves round the page, so the layer renders whole.
TEST(FgeFillRender, AShadowCastFromFarOffThePageFallsOnIt) {
    TFgeTestView t(300, 200);
    TFgeLayerPolygon* layer = Rectangle(t.Page(), {-1300, 20, -400, 180});
    layer->Fill()->SetSolid(0xFF000000);
    auto* shadow = layer->Effects()->FindIs<TFgeEffectShadow>();
    shadow->BeginUpdate();
    shadow->SetColor(0xFFFF0000);
    shadow->SetSmooth(2);
    shadow->SetOffset({600, 0});
    shadow->SetEnable(true);
    shadow->EndUpdate(2);
    // The shadow spans -700 .. 200 of the page's 300 units.
    const TBitmap32& shown = Shown(t);
    for (const TPoint p : {TPoint{11, 101}, TPoint{101, 101}, TPoint{181, 101}})
        EXPECT_EQ(shown.Pixel(p.X, p.Y), 0xFFFF0000u) << p.X << ", " << p.Y;
    EXPECT_EQ(shown.Pixel(251, 101), 0xFFFFFFFFu);
}

// A layer that counts the times its content is rendered.
class TFgeTestCountedLayer : public TFgeLayerBitmap {
    FGE_CLASS(TFgeTestCountedLayer, TFgeLayerBitmap)
  public:
    static inline int Renders = 0;

  protected:
    void DrawContent(const TFloatRect& Location, const TFloatRect& Client) override {
        ++Renders;
        inherited::DrawContent(Location, Client);
    }
};

// A print renders a far-reaching layer afresh at its stored size, another part of it than the
// view at twice that size holds; the view gets back the content it kept, with the part it holds,
// so a change that needs no rendering renders nothing after the print either, and shows the
// same.
TEST(FgeFillRender, APrintLeavesAFarReachingLayerAsTheViewHeldIt) {
    TFgeTestView t(300, 200);
    t.View->SetDesignScale(2);
    auto* layer = TFgeTestCountedLayer::Create(&t.Page());
    layer->SetLocation({-6000, -1000, 400, 1400});
    const TBitmap32 before = Shown(t).Clone();
    const int renders = TFgeTestCountedLayer::Renders;
    TBitmap32 printed;
    t.Page().Print(printed);
    EXPECT_EQ(TFgeTestCountedLayer::Renders, renders + 1) << "the print renders the layer once";
    layer->SetTransparent(0.5f);
    layer->SetTransparent(0);
    EXPECT_EQ(TFgeTestCountedLayer::Renders, renders + 1) << "nothing renders after the print";
    const TBitmap32& after = Shown(t);
    int differing = 0;
    for (int32_t y = 0; y < after.Height(); ++y)
        for (int32_t x = 0; x < after.Width(); ++x)
            differing += after.Pixel(x, y) != before.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// A gradient layer reaching a few hundred pixels beyond a small page shows on the page what the
// same layer shows on a page that holds all of it: its pattern spans the whole layer.
TEST(FgeFillRender, AGradientReachingBeyondItsPageShowsAsOnAPageHoldingItAll) {
    constexpr int kDx = 500, kDy = 100;
    TFgeTestView small(300, 200), large(1300, 400);
    TFgeLayerPolygon* clipped = Rectangle(small.Page(), {-400, -50, 700, 250});
    TFgeLayerPolygon* whole =
        Rectangle(large.Page(), {-400 + kDx, -50 + kDy, 700 + kDx, 250 + kDy});
    for (const TFgeGradientStyle style : {gsLinearH, gsLinearV, gsRadialC})
        for (const float angle : {0.f, 30.f}) {
            SCOPED_TRACE(testing::Message() << "style " << int(style) << ", angle " << angle);
            for (TFgeLayerPolygon* layer : {clipped, whole}) {
                TFgeFill& fill = *layer->Fill();
                fill.BeginUpdate();
                fill.Gradient()->SetColors({0xFF000000, 0xFFFFFFFF});
                fill.Gradient()->SetStyle(style);
                fill.Gradient()->SetAngle(angle);
                fill.SetMode(fm_Gradient);
                fill.EndUpdate(2);
            }
            const TBitmap32& a = Shown(small);
            const TBitmap32& b = Shown(large);
            int differing = 0;
            for (int32_t y = 1; y <= 200; ++y)
                for (int32_t x = 1; x <= 300; ++x) {
                    const TColor32 p = a.Pixel(x, y), q = b.Pixel(x + kDx, y + kDy);
                    bool near = true;
                    for (int shift : {16, 8, 0})
                        near &= std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) <= 2;
                    if (!near && differing++ == 0)
                        ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << p
                                      << ", on the large page " << q;
                }
            EXPECT_EQ(differing, 0);
        }
}

// A layer too large to render whole renders only what its page shows, yet its ramp still runs
// over the whole layer: the page shows the colours of its own stretch of the ramp.
TEST(FgeFillRender, AGradientOfALayerTooLargeToRenderWholeKeepsItsRampOverTheWholeLayer) {
    TFgeTestView view(300, 200);
    TFgeLayerPolygon* layer = Rectangle(view.Page(), {-9900, -500, 10100, 700});
    TFgeFill& fill = *layer->Fill();
    fill.BeginUpdate();
    fill.Gradient()->SetColors({0xFF000000, 0xFFFFFFFF});
    fill.Gradient()->SetStyle(gsLinearH);
    fill.SetMode(fm_Gradient);
    fill.EndUpdate(2);
    EXPECT_EQ(DifferingAlong(view, *layer, 4,
                             [](double d, double w) { return int(std::lround(255 * d / w)); }),
              0);
}

// The tiles of the same layer are counted from its corner, not from the part rendered.
TEST(FgeFillRender, ATextureOfALayerTooLargeToRenderWholeTilesFromTheLayersCorner) {
    TTestFolder folder;
    const std::string halves = UniformPicture(folder, "halves.png", 0xFF000000, 0xFFFFFFFF);
    TFgeTestView view(300, 200);
    TFgeLayerPolygon* layer = Rectangle(view.Page(), {-9930, -500, 10070, 700});
    TFgeFill& fill = *layer->Fill();
    fill.Texture()->SetFileName(halves);
    // Tiles of 100 pixels: the picture covers the 20000 wide layer at 20000 x 20000.
    fill.Texture()->SetScale(0.005f);
    fill.SetMode(fm_Texture);
    // White from the middle of each tile; the blend where the halves meet is not counted.
    EXPECT_EQ(DifferingAlong(view, *layer, 127,
                             [](double d, double) {
                                 const int u = int(std::floor(d)) % 100;
                                 return u % 50 < 3 || u % 50 > 46 ? -1 : u >= 50 ? 255 : 0;
                             }),
              0);
}
