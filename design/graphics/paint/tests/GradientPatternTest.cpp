/*
 * Checks the gradient maths beneath the gradient paint. It builds a 256-entry colour ramp from a
 * list of stops with a shift and a reverse flag, lays out one pattern per style whose pixels index
 * that ramp, and draws a stretched and rotated pattern over a buffer. The layout test uses a ramp
 * whose red channel equals the entry index. Each pixel's red therefore reads back the index that
 * the style computed, so it can be compared with a closed formula.
 */
#include "design/graphics/paint/GradientPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// A ramp whose entry i is the colour (i, 0, 0): a pattern's red is then its index.
TFgeGradientRamp IndexRamp() {
    TFgeGradientRamp ramp;
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = Color32(uint8_t(i), 0, 0);
    return ramp;
}

// Folds a 362-wide axis into a distance from its centre line, which lies between 180 and 181: 0
// maps to 180, both 180 and 181 map to 0, and 361 maps to 180.
int Fold(int v) {
    return v <= 180 ? 180 - v : v - 181;
}
// Euclidean distance truncated toward zero, matching the Truncated radial rule; Dist(3, 4) is 5
// and Dist(1, 1) is 1.
int Dist(int dx, int dy) {
    return int(std::sqrt(double(dx * dx + dy * dy)));
}

} // namespace

TEST(GradientPattern, RampRunsAlongTheStops) {
    const TColor32 blackWhite[] = {0xFF000000, 0xFFFFFFFF};
    const TFgeGradientRamp plain = FgeGradientRamp(blackWhite, 1, false);
    EXPECT_EQ(plain[0], 0xFF000000u);
    // Entry i samples the stops at i/256, so entry 128 is 127.5 of 255, rounded to 0x80, and entry
    // 255 reaches only 254, 0xFE, never the last stop itself.
    EXPECT_EQ(plain[128], 0xFF808080u);
    EXPECT_EQ(plain[255], 0xFFFEFEFEu);
    // Half the shift reaches only half-way: the last entry is almost mid-grey (t = 0.498).
    EXPECT_EQ(FgeGradientRamp(blackWhite, 0.5f, false)[255], 0xFF7F7F7Fu);
    // Twice the shift reaches the last stop half-way.
    const TFgeGradientRamp doubled = FgeGradientRamp(blackWhite, 2, false);
    // With a shift of 2 the position doubles, so from entry 128 on it passes the last stop and
    // stays at white.
    for (int i = 128; i < 256; ++i)
        EXPECT_EQ(doubled[size_t(i)], 0xFFFFFFFFu) << i;
    // Reversing swaps the ends, so the first entry takes the last stop.
    EXPECT_EQ(FgeGradientRamp(blackWhite, 1, true)[0], 0xFFFFFFFFu);
    // Three stops, alpha included: the middle stop sits half-way.
    const TColor32 three[] = {0x00FF0000, 0xFF00FF00, 0x800000FF};
    const TFgeGradientRamp r = FgeGradientRamp(three, 1, false);
    EXPECT_EQ(r[0], 0x00FF0000u);
    // Entry 64 is t = 0.25, half-way between the first two stops, so alpha, red and green all land
    // at 0x80 while blue stays 0.
    EXPECT_EQ(r[64], 0x80808000u);
    EXPECT_EQ(r[128], 0xFF00FF00u);
    // A shift of 0 keeps every entry at the first stop.
    EXPECT_EQ(FgeGradientRamp(three, 0, false)[200], 0x00FF0000u);
}

TEST(GradientPattern, EveryLayoutHasItsSizeAndIndices) {
    using S = TFgeGradientStyle;
    const struct {
        S Style;
        int Width, Height;
        int (*Expect)(int x, int y);
    } cases[] = {
        {S::gsRadialC, 362, 362, [](int x, int y) { return Dist(Fold(x), Fold(y)); }},
        {S::gsRadialT, 362, 181, [](int x, int y) { return Dist(Fold(x), y); }},
        {S::gsRadialB, 362, 181, [](int x, int y) { return Dist(Fold(x), 180 - y); }},
        {S::gsRadialL, 181, 362, [](int x, int y) { return Dist(x, Fold(y)); }},
        {S::gsRadialR, 181, 362, [](int x, int y) { return Dist(180 - x, Fold(y)); }},
        {S::gsRadialTL, 181, 181, [](int x, int y) { return Dist(x, y); }},
        {S::gsRadialTR, 181, 181, [](int x, int y) { return Dist(180 - x, y); }},
        {S::gsRadialBL, 181, 181, [](int x, int y) { return Dist(x, 180 - y); }},
        {S::gsRadialBR, 181, 181, [](int x, int y) { return Dist(180 - x, 180 - y); }},
        {S::gsLinearH, 256, 1, [](int x, int) { return x; }},
        {S::gsLinearV, 1, 256, [](int, int y) { return y; }},
        {S::gsReflectedH, 1, 512, [](int, int y) { return y < 256 ? 255 - y : y - 256; }},
        {S::gsReflectedV, 512, 1, [](int x, int) { return x < 256 ? 255 - x : x - 256; }},
        {S::gsDiagonalLF, 128, 129, [](int x, int y) { return x + y; }},
        {S::gsDiagonalLB, 128, 129, [](int x, int y) { return y - x + 127; }},
        {S::gsDiagonalRF, 256, 256, [](int x, int y) { return std::abs(x + y - 255); }},
        {S::gsDiagonalRB, 256, 256, [](int x, int y) { return std::abs(x - y); }},
        {S::gsArrowL, 129, 256, [](int x, int y) { return y < 128 ? 255 - x - y : y - x; }},
        {S::gsArrowR, 129, 256, [](int x, int y) { return y < 128 ? x - y + 127 : x + y - 128; }},
        {S::gsArrowU, 256, 129, [](int x, int y) { return x < 128 ? 255 - x - y : x - y; }},
        {S::gsArrowD, 256, 129, [](int x, int y) { return x < 128 ? y - x + 127 : x + y - 128; }},
        {S::gsDiamond, 256, 256,
         [](int x, int y) {
             // Each quadrant runs its own line, falling to 1 next to the centre and climbing to
             // 255 at its outer corner: 0,0 gives 255, 127,127 gives 1, 128,128 gives 1 and
             // 255,255 gives 255.
             return y < 128 ? (x < 128 ? 255 - x - y : x - y) : (x < 128 ? y - x : x + y - 255);
         }},
        {S::gsButterfly, 256, 256,
         [](int x, int y) {
             return y < 128 ? (x < 128 ? x - y + 128 : 383 - x - y)
                            : (x < 128 ? x + y - 128 : y - x + 128);
         }},
    };
    // One case per style: adding a style breaks the build until its layout is described here.
    static_assert(std::size(cases) == kFgeGradientStyleCount);
    const TFgeGradientRamp ramp = IndexRamp();
    for (const auto& c : cases) {
        TBitmap32 pattern;
        // Sizes follow from the formulas: radial patterns are 181 per radius, so the centred one
        // is 362 across; linear ones hold one pixel per ramp entry; reflected ones mirror the ramp
        // into 512.
        BuildGradientPattern(pattern, c.Style, ramp, TGradientRadialRule::Truncated);
        ASSERT_EQ(pattern.Width(), c.Width) << int(c.Style);
        ASSERT_EQ(pattern.Height(), c.Height) << int(c.Style);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                ASSERT_EQ(RedComponent(pattern.Pixel(x, y)), c.Expect(x, y))
                    << int(c.Style) << ": " << x << "," << y;
    }
}

TEST(GradientPattern, DrawStretchesAndTurnsThePatternOverTheBuffer) {
    const TColor32 redBlue[] = {0xFFFF0000, 0xFF0000FF};
    const TFgeGradientRamp ramp = FgeGradientRamp(redBlue, 1, false);
    TBitmap32 b;
    ASSERT_TRUE(b.SetSize(512, 3));
    DrawFgeGradient(b, redBlue, TFgeGradientStyle::gsLinearH, 1, 0, false);
    // Stretching 256 entries over 512 pixels gives each entry two columns, so pixel x shows entry
    // x/2.
    for (int x = 0; x < 512; x += 37)
        EXPECT_EQ(b.Pixel(x, 1), ramp[size_t(x / 2)]) << x;
    // A quarter turn stands the ramp upright: its end at the top, every row one colour.
    ASSERT_TRUE(b.SetSize(4, 256));
    // Turned 90 degrees, the linear ramp runs from bottom to top: row y shows entry 255 - y, the
    // same in every column.
    DrawFgeGradient(b, redBlue, TFgeGradientStyle::gsLinearH, 1, 90, false);
    for (int y = 0; y < 256; y += 15) {
        EXPECT_EQ(b.Pixel(0, y), ramp[size_t(255 - y)]) << y;
        EXPECT_EQ(b.Pixel(3, y), b.Pixel(0, y)) << y;
    }
    // A turned pattern leaves no corner open.
    ASSERT_TRUE(b.SetSize(50, 50));
    // The rotated pattern is stretched enough to reach the whole buffer, so even the corners are
    // fully opaque.
    DrawFgeGradient(b, redBlue, TFgeGradientStyle::gsDiamond, 1, 30, false);
    for (const TPoint p : {TPoint{0, 0}, TPoint{49, 0}, TPoint{0, 49}, TPoint{49, 49}})
        EXPECT_EQ(AlphaComponent(b.Pixel(p.X, p.Y)), 255) << p.X << "," << p.Y;
}

TEST(GradientPattern, FewerThanTwoStopsDrawNothing) {
    TBitmap32 b;
    ASSERT_TRUE(b.SetSize(8, 8));
    b.Clear(0xFF123456);
    const TColor32 one[] = {0xFFFF0000};
    // One stop, and then an empty list, each leave the cleared colour in place, with or without an
    // angle.
    DrawFgeGradient(b, one, TFgeGradientStyle::gsRadialC, 1, 0, false);
    DrawFgeGradient(b, {}, TFgeGradientStyle::gsRadialC, 1, 45, false);
    EXPECT_EQ(b.Pixel(4, 4), 0xFF123456u);
}
