#include "core/imaging/text/GR32Text.h"

#include "platform/gr32/TextOutline.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The ink box of one line in Arial with the pen at (0, 0).
TPathBox LineBox(const std::string& line, double height, const TTextTransform& transform = {}) {
    TTrueTypeFont font("Arial", height, 0);
    return TTextOutline(font, line, transform).Bounds();
}

// The pixels of a bitmap whose alpha is above half: the box around them.
TRect InkRect(const TBitmap32& b) {
    TRect r{b.Width(), b.Height(), 0, 0};
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) > 127)
                r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                     std::max(r.Bottom, y + 1)};
    return r;
}

TBitmap32 Buffer(int32_t width, int32_t height) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(width, height));
    return b;
}

// A text "H" of height 100 in the top-left corner of a 200 x 150 buffer: its ink spans x 0 to
// 55.9 and y 0 to 68.8, the left stem x 0 to 9.3.
TGR32_Text TopLeftH() {
    TGR32_Text text;
    text.SetText("H");
    text.SetFontHeight(100);
    text.SetCoreHAlign(tahLeft);
    text.SetCoreVAlign(tavTop);
    return text;
}

} // namespace

TEST(GR32_Text, StartsWithTheDefaults) {
    const TGR32_Text text;
    EXPECT_EQ(text.FontName(), "Arial");
    EXPECT_EQ(text.FontHeight(), 10);
    EXPECT_EQ(text.FontStyle(), 0);
    EXPECT_EQ(text.FontScale(), (TFloatPoint{1, 1}));
    EXPECT_EQ(text.FontSkew(), (TFloatPoint{0, 0}));
    EXPECT_EQ(text.CoreAngle(), 0);
    EXPECT_EQ(text.CoreHAlign(), tahCenter);
    EXPECT_EQ(text.CoreVAlign(), tavCenter);
    EXPECT_EQ(text.FillMode(), tfmSolid);
    EXPECT_EQ(text.FillSolid(), 0xFF000000u);
    EXPECT_EQ(text.FillGradient().Color1(), 0xFFFFFFFFu);
    EXPECT_TRUE(text.FillTexture().Empty());
    EXPECT_EQ(text.FillTextureName(), "");
    EXPECT_FALSE(text.ContureEnable());
    EXPECT_EQ(text.ContureLength(), 3);
    EXPECT_EQ(text.ContureColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(text.ShadowEnable());
    EXPECT_EQ(text.Text(), "");
    EXPECT_TRUE(text.Lines().empty());
}

TEST(GR32_Text, FontHeightAbove2999IsStoredAs2999) {
    const struct {
        float Set, Stored;
    } cases[] = {{5000, 2999}, {2999, 2999}, {3000, 2999}, {72, 72}, {0.5f, 0.5f}};
    for (const auto& c : cases) {
        TGR32_Text text;
        text.SetFontHeight(c.Set);
        EXPECT_EQ(text.FontHeight(), c.Stored) << c.Set;
    }
}

TEST(GR32_Text, FontNamesNotInstalledAreSubstituted) {
    const struct {
        const char* Set;
        const char* Stored;
    } cases[] = {
        {"Liberation Serif", "Liberation Serif"},
        {"liberation mono", "liberation mono"},
        {"Venecia", "Majestic"},
        {"ELZEVIR", "Jikharev"},
        {"No Such Family At All", "Arial"},
    };
    for (const auto& c : cases) {
        TGR32_Text text;
        text.SetFontName("Liberation Sans");
        text.SetFontName(c.Set);
        EXPECT_EQ(text.FontName(), c.Stored) << c.Set;
    }
}

TEST(GR32_Text, TextIsSplitIntoLines) {
    const struct {
        const char* Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"one", {"one"}},     {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"ends\n", {"ends"}}, {"\n\n", {"", ""}},
        {"", {" "}},
    };
    for (const auto& c : cases) {
        TGR32_Text text;
        text.SetText("something else");
        text.SetText(c.Text);
        EXPECT_EQ(text.Text(), c.Text);
        EXPECT_EQ(text.Lines(), c.Lines) << c.Text;
    }
}

TEST(GR32_Text, FullSizeOfAnEmptyTextIsOneByOne) {
    TGR32_Text fresh, emptied;
    emptied.SetText("Text");
    emptied.SetText("");
    for (TGR32_Text* text : {&fresh, &emptied}) {
        double w = -1, h = -1;
        text->FullSize(w, h, true);
        EXPECT_EQ(w, 1);
        EXPECT_EQ(h, 1);
    }
}

// Two lines: the first line's box height, a line height, and how far the second line reaches
// below its baseline.
TEST(GR32_Text, MeasuresLinesALineHeightBelowTheInkAbove) {
    TGR32_Text text;
    text.SetText("Ab\ngy");
    double w = 0, h = 0;
    text.CallSize(w, h, true);
    const TPathBox first = LineBox("Ab", 10), second = LineBox("gy", 10);
    EXPECT_NEAR(w, std::max(first.Width(), second.Width()), 1e-9);
    EXPECT_NEAR(h, first.Height() + 10 + second.Bottom, 1e-9);

    text.SetFontScale({2, 3});
    text.CallSize(w, h, true);
    const TPathBox scaled1 = LineBox("Ab", 10, {.ScaleX = 2, .ScaleY = 3});
    const TPathBox scaled2 = LineBox("gy", 10, {.ScaleX = 2, .ScaleY = 3});
    EXPECT_NEAR(h, scaled1.Height() + 30 + scaled2.Bottom, 1e-9);
    double uw = 0, uh = 0;
    text.CallSize(uw, uh, false);
    EXPECT_NEAR(uh, first.Height() + 10 + second.Bottom, 1e-9);

    text.SetContureEnable(true);
    text.SetContureLength(10);
    double fw = 0, fh = 0;
    text.FullSize(fw, fh, true);
    EXPECT_NEAR(fw, w + 3 + 1, 1e-9); // a tenth of the 30-pixel line height, then one pixel
    EXPECT_NEAR(fh, h + 3 + 1, 1e-9);
}

TEST(GR32_Text, DrawsSolidTextAlignedInTheRectangle) {
    const struct {
        TGR32_TextHAlign H;
        TGR32_TextVAlign V;
        double InkLeft, InkTop; // where the "H" lands in the 200 x 150 rectangle at (10, 20)
    } cases[] = {
        {tahLeft, tavTop, 10, 20},
        {tahCenter, tavCenter, 110 - 55.9 / 2, 95 - 68.8 / 2},
        {tahRight, tavBottom, 210 - 55.9, 170 - 68.8},
    };
    for (const auto& c : cases) {
        TGR32_Text text = TopLeftH();
        text.SetCoreHAlign(c.H);
        text.SetCoreVAlign(c.V);
        text.SetFillSolid(0xFF2060C0);
        TBitmap32 buffer = Buffer(240, 200);
        text.Draw(buffer, {10, 20, 210, 170});
        const TRect ink = InkRect(buffer);
        EXPECT_NEAR(ink.Left, c.InkLeft, 1) << c.H << c.V;
        EXPECT_NEAR(ink.Top, c.InkTop, 1) << c.H << c.V;
        EXPECT_NEAR(ink.Width(), 56, 1);
        EXPECT_NEAR(ink.Height(), 69, 1);
        EXPECT_EQ(buffer.Pixel(ink.Left + 4, ink.Top + 10), 0xFF2060C0u);
        EXPECT_EQ(buffer.Pixel(0, 0), 0x002060C0u); // cleared to the fill colour
    }
}

TEST(GR32_Text, OutlineIsStrokedUnderTheFill) {
    TGR32_Text text = TopLeftH();
    text.SetContureEnable(true);
    text.SetContureLength(8); // 8 pixels wide, the text moved by 4 each way
    text.SetContureColor(0xFFFF0000);
    TBitmap32 buffer = Buffer(200, 150);
    text.Draw(buffer, {0, 0, 200, 150});
    // The left stem's edge is at x 4: the outline reaches 4 pixels out of it and is covered by
    // the fill inside it.
    EXPECT_EQ(buffer.Pixel(1, 30), 0xFFFF0000u);
    EXPECT_EQ(buffer.Pixel(5, 30), 0xFF000000u);
    EXPECT_EQ(buffer.Pixel(150, 140), 0x00FF0000u); // cleared to the outline colour
}

// The gradient pattern is the buffer's size: a pixel of the text has the gradient's colour there.
TEST(GR32_Text, GradientFillCoversTheBuffer) {
    TGR32_Text text = TopLeftH();
    text.SetFillMode(tfmGradient);
    text.FillGradient().SetColor1(0xFFFF0000);
    text.FillGradient().SetColor2(0xFF0000FF);
    text.FillGradient().SetStyle(TGR32_GradientStyle::gsLinearH);
    TBitmap32 buffer = Buffer(200, 150);
    text.Draw(buffer, {0, 0, 200, 150});
    TGR32_Gradient gradient;
    gradient.Assign(text.FillGradient());
    TBitmap32 expected;
    gradient.Draw(expected, {0, 0, 200, 150});
    for (const TPoint p : {TPoint{2, 5}, TPoint{6, 60}, TPoint{32, 33}, TPoint{52, 10}})
        EXPECT_EQ(buffer.Pixel(p.X, p.Y), expected.Pixel(p.X, p.Y)) << p.X << "," << p.Y;
    EXPECT_EQ(buffer.Pixel(100, 100), 0x00FF0000u); // cleared to the gradient's first colour
}

// The texture is stretched to a tile of 15 percent of the buffer's smaller side and repeated.
TEST(GR32_Text, TextureFillRepeatsATileOfTheBuffersSize) {
    const TTestFolder folder;
    TPngSpec png;
    png.Width = 2;
    png.Height = 2;
    png.ColorType = 2;
    png.Pixels = {255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255}; // red | blue, two rows
    const std::string path = folder.Write("stripes.png", EncodePng(png));
    TGR32_Text text = TopLeftH();
    text.SetFillMode(tfmTexture);
    text.SetFillTextureName(path);
    EXPECT_EQ(text.FillTexture().Width(), 2);
    // Tiles of 9 x 9 (15 percent of 60), red where x mod 9 < 4.5, blue beyond.
    TBitmap32 buffer = Buffer(300, 60);
    text.Draw(buffer, {0, 0, 300, 60});
    EXPECT_TRUE(text.FillTexture().Empty());
    for (const int32_t y : {5, 20, 50})
        for (int32_t x = 0; x < 9; ++x)
            if (x != 4) {
                EXPECT_EQ(buffer.Pixel(x, y), x < 4 ? 0xFFFF0000u : 0xFF0000FFu) << x;
            }
    EXPECT_EQ(buffer.Pixel(250, 50), 0x00FFFFFFu); // cleared to white
    // The picture is loaded again for every drawing.
    text.SetCoreHAlign(tahRight); // the right stem spans x 290.7 to 300
    text.Draw(buffer, {0, 0, 300, 60});
    EXPECT_EQ(buffer.Pixel(291, 20), 0xFFFF0000u);
    EXPECT_EQ(buffer.Pixel(294, 20), 0xFF0000FFu);

    // Without a picture the fill is the solid colour.
    text.SetFillTextureName(folder.Path() + "missing.png");
    text.SetFillSolid(0xFF00FF00);
    text.Draw(buffer, {0, 0, 300, 60});
    EXPECT_EQ(buffer.Pixel(295, 20), 0xFF00FF00u);
}

TEST(GR32_Text, ShadowGrowsTheBufferAndFallsBelowRight) {
    TGR32_Text text = TopLeftH();
    text.SetShadowEnable(true);
    TBitmap32 buffer = Buffer(200, 150);
    text.Draw(buffer, {0, 0, 200, 150});
    EXPECT_GT(buffer.Width(), 200);
    EXPECT_GT(buffer.Height(), 150);
    // The right stem ends at x 55.9; its shadow lies Round(100 / 30) = 3 pixels further right.
    const TColor32 shadow = buffer.Pixel(57, 40);
    EXPECT_GT(AlphaComponent(shadow), 60);
    EXPECT_EQ(SetAlpha(shadow, 0), 0u);
}

TEST(GR32_Text, TurnsMirrorsAndFlips) {
    auto draw = [](const char* line, float angle, const TFloatRect& rect) {
        TGR32_Text text;
        text.SetText(line);
        text.SetFontHeight(100);
        text.SetCoreAngle(angle);
        TBitmap32 buffer = Buffer(300, 300);
        text.Draw(buffer, rect);
        return buffer;
    };
    // Turned a quarter counter-clockwise about the centre, "H" lies on its side.
    const TBitmap32 turned = draw("H", 90, {0, 0, 300, 300});
    const TRect side = InkRect(turned);
    EXPECT_NEAR(side.Width(), 69, 1);
    EXPECT_NEAR(side.Height(), 56, 1);
    // Mirrored, the foot of "L" points left: its stem is on the right.
    const TBitmap32 mirrored = draw("L", 0, {300, 0, 0, 300});
    const TRect l = InkRect(mirrored);
    EXPECT_EQ(AlphaComponent(mirrored.Pixel(l.Right - 3, l.Top + 3)), 255);
    EXPECT_EQ(AlphaComponent(mirrored.Pixel(l.Left + 3, l.Top + 3)), 0);
    // Upside down, the bar of "T" is at the bottom.
    const TBitmap32 flipped = draw("T", 0, {0, 300, 300, 0});
    const TRect t = InkRect(flipped);
    EXPECT_EQ(AlphaComponent(flipped.Pixel(t.Left + 3, t.Bottom - 3)), 255);
    EXPECT_EQ(AlphaComponent(flipped.Pixel(t.Left + 3, t.Top + 3)), 0);
}

TEST(GR32_Text, AdaptiveFontHeightScalesWhenThereIsALine) {
    const struct {
        double Scale;
        float Height;
    } cases[] = {{2.5, 25}, {1.25, 12}, {1.35, 14}, {0, 0}};
    for (const auto& c : cases) {
        TGR32_Text text;
        text.SetText("x");
        text.AdaptiveFontHeight(c.Scale);
        EXPECT_EQ(text.FontHeight(), c.Height) << c.Scale;
    }
    TGR32_Text empty;
    empty.AdaptiveFontHeight(3);
    EXPECT_EQ(empty.FontHeight(), 10);
}

TEST(GR32_Text, AdaptiveRectStretchesTheTextToTheRectangle) {
    TGR32_Text text;
    text.SetText("Hello");
    double w = 0, h = 0;
    text.CallSize(w, h, true);
    const TFloatRect fits{5, 5, float(5 + w + 0.8), float(5 + h - 0.8)};
    EXPECT_EQ(text.AdaptiveRect(fits), fits);
    EXPECT_EQ(text.FontHeight(), 10);

    const TFloatRect wide{100, 50, 400, 110};
    const TFloatRect result = text.AdaptiveRect(wide);
    EXPECT_NEAR(result.Width(), 300, 0.01);
    EXPECT_NEAR(result.Height(), 60, 0.01);
    EXPECT_NEAR(result.Left + result.Right, 500, 0.01);
    EXPECT_NEAR(result.Top + result.Bottom, 160, 0.01);

    // No height to fit: the font comes down to 1 pixel, centred on the rectangle.
    TGR32_Text flat;
    flat.SetText("Hello");
    const TFloatRect line{0, 40, 300, 40};
    const TFloatRect squeezed = flat.AdaptiveRect(line);
    EXPECT_EQ(flat.FontHeight(), 1);
    EXPECT_NEAR(squeezed.Top + squeezed.Bottom, 80, 0.01);
}

TEST(GR32_Text, AssignCopiesEverything) {
    TGR32_Text source;
    source.SetFontName("Liberation Serif");
    source.SetFontHeight(33);
    source.SetFontStyle(fsBold | fsItalic);
    source.SetFontScale({1.5f, 2});
    source.SetFontSkew({0.25f, 0});
    source.SetCoreAngle(12);
    source.SetCoreHAlign(tahRight);
    source.SetCoreVAlign(tavBottom);
    source.SetFillMode(tfmGradient);
    source.SetFillSolid(0xFF112233);
    source.FillGradient().SetColor2(0xFF445566);
    source.FillTexture().SetSize(3, 4);
    source.SetContureEnable(true);
    source.SetContureLength(7);
    source.SetContureColor(0xFF778899);
    source.SetShadowEnable(true);
    source.SetText("two\nlines");
    TGR32_Text copy;
    copy.Assign(source);
    EXPECT_EQ(copy.FontName(), "Liberation Serif");
    EXPECT_EQ(copy.FontHeight(), 33);
    EXPECT_EQ(copy.FontStyle(), fsBold | fsItalic);
    EXPECT_EQ(copy.FontScale(), (TFloatPoint{1.5f, 2}));
    EXPECT_EQ(copy.FontSkew(), (TFloatPoint{0.25f, 0}));
    EXPECT_EQ(copy.CoreAngle(), 12);
    EXPECT_EQ(copy.CoreHAlign(), tahRight);
    EXPECT_EQ(copy.CoreVAlign(), tavBottom);
    EXPECT_EQ(copy.FillMode(), tfmGradient);
    EXPECT_EQ(copy.FillSolid(), 0xFF112233u);
    EXPECT_EQ(copy.FillGradient().Color2(), 0xFF445566u);
    EXPECT_EQ(copy.FillTexture().Width(), 3);
    EXPECT_TRUE(copy.ContureEnable());
    EXPECT_EQ(copy.ContureLength(), 7);
    EXPECT_EQ(copy.ContureColor(), 0xFF778899u);
    EXPECT_TRUE(copy.ShadowEnable());
    EXPECT_EQ(copy.Text(), "two\nlines");
    EXPECT_EQ(copy.Lines(), (std::vector<std::string>{"two", "lines"}));
}
