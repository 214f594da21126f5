#include "core/imaging/text/StrLayer.h"

#include "core/util/basics/Numbers.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/gr32/PathCanvas.h"
#include "platform/gr32/TextOutline.h"
#include "platform/gr32/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using TSetup = std::function<void(TstrLayer&)>;

// The box of a text in Arial (Liberation Sans) with the pen at (0, 0).
TPathBox TextBox(const std::string& text, int32_t height, int32_t angle = 0) {
    TTrueTypeFont font("Arial", height, 0);
    return TTextOutline(font, text, {.Angle = double(angle)}).Bounds();
}

// An "H" of Arial at FontHeight 100 with nothing round it: its box starts at the layer's
// corner, its stems are 9.3 pixels wide and its crossbar covers rows 29 to 36.
void PlainH(TstrLayer& layer) {
    layer.CalcText = "H";
    layer.FontHeight = 100;
    layer.Iscontur = false;
    layer.isshadow = false;
}

TColor32 Lerp(TColor32 a, TColor32 b, double t) {
    TColor32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= TColor32(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

} // namespace

TEST(strLayer, StartsWithTheDefaults) {
    const TstrLayer layer;
    EXPECT_EQ(layer.CalcText, "Text");
    EXPECT_EQ(layer.FontName, "Arial");
    EXPECT_EQ(layer.FontHeight, 16);
    EXPECT_EQ(layer.style, 0);
    EXPECT_EQ(layer.Angle, 0);
    EXPECT_EQ(layer.BackGround, bgColor);
    EXPECT_EQ(layer.BackColor, 0xFF333333u);
    EXPECT_EQ(layer.GradIndex, 0);
    EXPECT_EQ(layer.Gradcolors,
              std::vector<TColor32>(TextGradientTable.begin(), TextGradientTable.begin() + 5));
    ASSERT_EQ(layer.texture.Width(), 1);
    ASSERT_EQ(layer.texture.Height(), 1);
    EXPECT_EQ(layer.texture.Pixel(0, 0), 0xFF000000u);
    EXPECT_TRUE(layer.Iscontur);
    EXPECT_FLOAT_EQ(layer.cnThick, 5.0f);
    EXPECT_EQ(layer.CnColor, 0xFF00FF00u);
    EXPECT_TRUE(layer.isshadow);
    EXPECT_EQ(layer.shug, 45);
    EXPECT_FLOAT_EQ(layer.shLength, 4.0f);
    EXPECT_NE(dynamic_cast<const TLinearResampler*>(&layer.Bitmap().Resampler()), nullptr);
}

TEST(strLayer, TextGradientTableHoldsElevenRowsOfFive) {
    ASSERT_EQ(TextGradientTable.size(), 55u);
    EXPECT_EQ(TextGradientTable[0], 0xFFFF0000u);
    EXPECT_EQ(TextGradientTable[5], 0xFFD1E2EEu);  // row 1: (209, 226, 238)
    EXPECT_EQ(TextGradientTable[13], 0xFF333333u); // row 2: (51, 51, 51)
    EXPECT_EQ(TextGradientTable[54], 0xFFE8F1D0u);
}

// The bitmap is the text's box grown by half the outline on each side plus half a pixel, and by
// the shadow's offset on its side; an offset to the left or up moves the text and rounds the size
// at that step.
TEST(strLayer, SizesTheBitmapByTextOutlineAndShadow) {
    const double cos45 = std::cos(std::numbers::pi / 4);
    const struct {
        const char* Name;
        TSetup Setup;
        int32_t Angle;
        double GrowX, GrowY;
    } cases[] = {
        // "Text" in Arial 16: an outline of 1 (0.8 raised to 1), a shadow of 0.64 at 45 degrees.
        {"defaults", [](TstrLayer&) {}, 0, 1.5 + 0.64 * cos45, 1.5 + 0.64 * cos45},
        {"bare",
         [](TstrLayer& l) {
             l.Iscontur = false;
             l.isshadow = false;
         },
         0, 0.5, 0.5},
        {"thick outline, no shadow",
         [](TstrLayer& l) {
             l.cnThick = 25;
             l.isshadow = false;
         },
         0, 4.5, 4.5},
        {"shadow to the left", [](TstrLayer& l) { l.shug = 180; }, 0, 1.5 + 0.64, 1.5},
        {"shadow upwards", [](TstrLayer& l) { l.shug = 270; }, 0, 1.5, 1.5 + 0.64},
        {"turned", [](TstrLayer& l) { l.Angle = 90; }, 90, 1.5 + 0.64 * cos45, 1.5 + 0.64 * cos45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TstrLayer layer;
        c.Setup(layer);
        layer.draw();
        const TPathBox box = TextBox("Text", 16, c.Angle);
        EXPECT_EQ(layer.w, Round(box.Width() + c.GrowX));
        EXPECT_EQ(layer.h, Round(box.Height() + c.GrowY));
        EXPECT_EQ(layer.Bitmap().Width(), layer.w);
        EXPECT_EQ(layer.Bitmap().Height(), layer.h);
        EXPECT_EQ(layer.Bitmap().DrawMode(), dmBlend);
    }
}

TEST(strLayer, ClampsTheFontHeight) {
    const struct {
        int32_t Asked, Drawn;
    } cases[] = {{5000, 2000}, {2000, 2000}, {16, 16}, {1, 1}, {0, 1}, {-7, 1}};
    for (const auto& c : cases) {
        TstrLayer asked, drawn;
        asked.FontHeight = c.Asked;
        drawn.FontHeight = c.Drawn;
        asked.measure();
        drawn.draw();
        EXPECT_EQ(asked.FontHeight, c.Drawn) << c.Asked;
        EXPECT_EQ(asked.w, drawn.w) << c.Asked;
        EXPECT_EQ(asked.h, drawn.h) << c.Asked;
    }
}

// A blank measures as nothing, so an empty text gives just the margins of outline and shadow.
TEST(strLayer, EmptyTextDrawsAsOneSpace) {
    TstrLayer empty, space;
    empty.CalcText = "";
    space.CalcText = " ";
    empty.draw();
    space.draw();
    EXPECT_EQ(empty.w, 2); // Round(1.5 + 0.45)
    EXPECT_EQ(empty.h, 2);
    EXPECT_EQ(empty.w, space.w);
    EXPECT_EQ(empty.h, space.h);
    EXPECT_EQ(empty.Bitmap().Width(), empty.w);
    EXPECT_EQ(empty.CalcText, "");
}

// The font height is the em: a capital of Arial at height 100 covers 69 rows (68.8 pixels).
TEST(strLayer, CapitalOfHeight100Is69PixelsHigh) {
    TstrLayer layer;
    PlainH(layer);
    layer.draw();
    EXPECT_EQ(layer.h, 69);
    int rows = 0;
    for (int32_t y = 0; y < layer.h; ++y)
        rows += AlphaComponent(layer.Bitmap().Pixel(4, y)) > 127;
    EXPECT_EQ(rows, 69);
}

TEST(strLayer, UnknownFontDrawsInArial) {
    TstrLayer unknown, arial;
    unknown.FontName = "No Such Family At All";
    unknown.draw();
    arial.draw();
    EXPECT_EQ(unknown.w, arial.w);
    EXPECT_EQ(unknown.h, arial.h);
}

TEST(strLayer, SolidFillWithoutOutlineIsOpaqueAndEdgesKeepItsColour) {
    TstrLayer layer;
    PlainH(layer);
    layer.BackColor = 0x802060C0;
    layer.draw();
    const TBitmap32& b = layer.Bitmap();
    EXPECT_EQ(b.Pixel(4, 15), 0xFF2060C0u);           // in the left stem
    EXPECT_EQ(b.Pixel(layer.w / 2, 10), 0x002060C0u); // between the stems: the cleared colour
    const TColor32 edge = b.Pixel(9, 15);             // the stem's right edge, 0.3 covered
    EXPECT_GT(AlphaComponent(edge), 40);
    EXPECT_LT(AlphaComponent(edge), 120);
    EXPECT_COLOR_NEAR(SetAlpha(edge, 0), 0x002060C0u, 2);
}

TEST(strLayer, SolidFillWithOutlineKeepsItsAlphaInsideTheOutline) {
    TstrLayer layer;
    PlainH(layer);
    layer.Iscontur = true;
    layer.cnThick = 4; // 4 pixels, 2 on each side of the edge
    layer.BackColor = 0x802060C0;
    layer.CnColor = 0xFFFF0000;
    layer.draw();
    const TBitmap32& b = layer.Bitmap();
    // The left stem now spans x 2 .. 11.3.
    EXPECT_COLOR_NEAR(b.Pixel(6, 15), 0x802060C0u, 1);
    EXPECT_EQ(b.Pixel(1, 15), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(2, 15), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(layer.w / 2, 12), 0x00FF0000u); // cleared to the outline colour
}

TEST(strLayer, ShadowFallsBehindTheText) {
    TstrLayer layer;
    PlainH(layer);
    layer.isshadow = true;
    layer.shLength = 10; // 7.07 pixels right and down
    layer.draw();
    const TBitmap32& b = layer.Bitmap();
    EXPECT_EQ(b.Pixel(4, 15), 0xFF333333u);  // the text over its shadow
    EXPECT_EQ(b.Pixel(58, 40), 0xFF000000u); // right of the right stem: its shadow
    EXPECT_EQ(b.Pixel(layer.w - 1, 0), 0u);  // cleared to transparent black
    EXPECT_EQ(b.Pixel(0, layer.h - 1), 0u);
}

// The gradient runs at 45 degrees from the text box's top-left corner to its bottom-right one.
TEST(strLayer, GradientFillRunsDiagonallyThroughTheRow) {
    TstrLayer layer;
    PlainH(layer);
    layer.FontHeight = 200;
    layer.BackGround = bgGradient;
    layer.GradIndex = 3;
    layer.CnColor = 0; // no edge line
    layer.draw();
    const std::vector<TColor32> row(TextGradientTable.begin() + 15, TextGradientTable.begin() + 20);
    EXPECT_EQ(layer.Gradcolors, row);
    const TPathBox box = TextBox("H", 200);
    const double run = box.Width() + box.Height();
    const TPoint samples[] = {{8, 4},   {8, 130},   {60, 60},   {100, 70},
                              {105, 4}, {105, 135}, {110, 100}, {10, 70}};
    for (const TPoint s : samples) {
        const double t = (s.X + 0.5 + s.Y + 0.5) / run * 4;
        const int i = std::min(int(t), 3);
        EXPECT_COLOR_NEAR(layer.Bitmap().Pixel(s.X, s.Y), Lerp(row[i], row[i + 1], t - i), 3)
            << s.X << "," << s.Y;
    }
}

TEST(strLayer, GradientRowOutsideTheTableKeepsTheColours) {
    for (const int32_t index : {-1, 11, -5, 1000}) {
        TstrLayer layer;
        PlainH(layer);
        layer.BackGround = bgGradient;
        layer.GradIndex = index;
        layer.CnColor = 0;
        layer.Gradcolors = {0xFF0000FF};
        layer.draw();
        EXPECT_EQ(layer.Gradcolors, std::vector<TColor32>{0xFF0000FF}) << index;
        EXPECT_EQ(layer.Bitmap().Pixel(4, 15), 0xFF0000FFu) << index;
    }
}

// A gradient fill draws a thin line of the outline colour round each glyph, outline or not.
TEST(strLayer, GradientFillIsEdgedInTheOutlineColour) {
    auto edgeGreen = [](TColor32 outline) {
        TstrLayer layer;
        PlainH(layer);
        layer.BackGround = bgGradient;
        layer.GradIndex = -1;
        layer.Gradcolors = {0xFFFF0000};
        layer.CnColor = outline;
        layer.draw();
        return GreenComponent(layer.Bitmap().Pixel(9, 15));
    };
    EXPECT_LT(edgeGreen(0x0000FF00), 10);
    EXPECT_GT(edgeGreen(0xFF00FF00), 200);
}

TEST(strLayer, TextureIsTiledFromTheLayersCorner) {
    TstrLayer layer;
    PlainH(layer);
    layer.BackGround = bgTexture;
    ASSERT_TRUE(layer.texture.SetSize(3, 2));
    const TColor32 texels[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
                                   {0xFFFFFF00, 0xFF00FFFF, 0x80FF00FF}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            layer.texture.Pixel(x, y) = texels[y][x];
    layer.draw();
    for (int32_t y = 10; y < 60; y += 7)
        for (int32_t x = 1; x < 8; ++x)
            EXPECT_EQ(layer.Bitmap().Pixel(x, y), texels[y % 2][x % 3]) << x << "," << y;

    layer.texture.SetSize(0, 0);
    layer.draw();
    EXPECT_EQ(AlphaComponent(layer.Bitmap().Pixel(4, 15)), 0);
}

TEST(strLayer, TexturedTextGetsTheOutlineOnTop) {
    TstrLayer layer;
    PlainH(layer);
    layer.BackGround = bgTexture;
    layer.Iscontur = true;
    layer.cnThick = 4;
    layer.CnColor = 0xFF00FF00;
    layer.texture.Clear(0xFFFFFFFF);
    layer.draw();
    EXPECT_EQ(layer.Bitmap().Pixel(2, 15), 0xFF00FF00u);
    EXPECT_EQ(layer.Bitmap().Pixel(6, 15), 0xFFFFFFFFu);
}

// Any part drawn alone has the pixels the whole layer has there.
TEST(strLayer, DrawsAPartAsTheWholeLayerHasIt) {
    const struct {
        const char* Name;
        TSetup Setup;
    } cases[] = {
        {"solid, outline and shadow, turned",
         [](TstrLayer& l) {
             l.Angle = 30;
             l.BackColor = 0xC0FFFFFF;
             l.CnColor = 0xFF0000FF;
         }},
        {"gradient",
         [](TstrLayer& l) {
             l.BackGround = bgGradient;
             l.GradIndex = 7;
         }},
        {"texture, underlined italic",
         [](TstrLayer& l) {
             l.BackGround = bgTexture;
             l.style = fsItalic | fsUnderline;
             l.texture.SetSize(5, 3);
             l.texture.Clear(0xFF804020);
             l.texture.Pixel(2, 1) = 0xFFFFFFFF;
         }},
    };
    const TRect parts[] = {{13, 7, 70, 38}, {-20, -10, 30, 25}, {0, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TstrLayer whole;
        whole.CalcText = "Quartz glyph";
        whole.FontHeight = 40;
        c.Setup(whole);
        whole.draw();
        for (const TRect& part : parts) {
            TstrLayer piece;
            piece.CalcText = "Quartz glyph";
            piece.FontHeight = 40;
            c.Setup(piece);
            piece.draw(part);
            EXPECT_EQ(piece.w, whole.w);
            EXPECT_EQ(piece.h, whole.h);
            const TRect cut = IntersectRect(part, {0, 0, whole.w, whole.h});
            ASSERT_EQ(piece.Bitmap().Width(), cut.Width());
            ASSERT_EQ(piece.Bitmap().Height(), cut.Height());
            for (int32_t y = 0; y < cut.Height(); ++y)
                for (int32_t x = 0; x < cut.Width(); ++x) {
                    TColor32 a = piece.Bitmap().Pixel(x, y);
                    TColor32 b = whole.Bitmap().Pixel(x + cut.Left, y + cut.Top);
                    PremultiplyPixels({&a, 1});
                    PremultiplyPixels({&b, 1});
                    ASSERT_LE(MaxChannelDifference(a, b), 4) << x << "," << y;
                }
        }
        TstrLayer outside;
        c.Setup(outside);
        outside.draw({5000, 0, 6000, 100});
        EXPECT_TRUE(outside.Bitmap().Empty());
        EXPECT_GT(outside.w, 0);
    }
}

// A line hundreds of millions of pixels long costs only the part that is shown.
TEST(strLayer, VeryLongLineRendersOnlyItsShownPart) {
    TstrLayer layer;
    layer.CalcText = std::string(100000, 'W');
    layer.FontHeight = 5000;
    layer.draw({0, 0, 1920, 1080});
    EXPECT_EQ(layer.FontHeight, 2000);
    EXPECT_GT(layer.w, 100000 * 1800);
    EXPECT_GT(layer.h, 1080);
    ASSERT_EQ(layer.Bitmap().Width(), 1920);
    ASSERT_EQ(layer.Bitmap().Height(), 1080);
    int fill = 0, outline = 0;
    for (int32_t y = 0; y < 1080; ++y)
        for (const TColor32 p : layer.Bitmap().Row(y)) {
            fill += p == layer.BackColor;
            outline += p == layer.CnColor;
        }
    EXPECT_GT(fill, 10000);
    EXPECT_GT(outline, 10000);
    // Drawn whole it is too big for any bitmap: the bitmap stays empty, the size is measured.
    layer.draw();
    EXPECT_TRUE(layer.Bitmap().Empty());
    EXPECT_GT(layer.w, 100000 * 1800);
}

TEST(strLayer, OfferedHeightScalesTheFontHeight) {
    TstrLayer layer;
    layer.offerh(100); // nothing drawn yet: no height to scale by
    EXPECT_EQ(layer.FontHeight, 16);
    layer.draw();
    const int32_t h = layer.h;
    layer.offerh(2.0 * h);
    EXPECT_EQ(layer.FontHeight, 32);
    layer.offerh(std::nan(""));
    EXPECT_EQ(layer.FontHeight, 32);
    layer.offerh(0);
    EXPECT_EQ(layer.FontHeight, 0);
    layer.draw();
    EXPECT_EQ(layer.FontHeight, 1);
}
