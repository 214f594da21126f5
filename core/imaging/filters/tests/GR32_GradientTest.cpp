/*
 * Covers TGR32_Gradient, whose setters hold colours, style, shift, rotation and reverse; Ramp and
 * Draw then build results from that state. The checks cover MulDiv rounding, the 256-entry ramp
 * under shift, rotation and reverse, the pattern each style draws, scaling into a destination
 * rectangle, and Assign together with the setters' clamping.
 */
#include "FilterFixtures.h"

#include "core/imaging/filters/GR32_Gradient.h"

#include <gtest/gtest.h>

using enum TGR32_GradientStyle;

TEST(Gradient, MulDivRoundsHalvesAwayFromZero) {
    struct TCase {
        int32_t A, B, C, Expect;
    };
    const TCase cases[] = {
        {-255, 50, 100, -128}, {255, 50, 100, 128}, {254, 50, 100, 127}, {255, 100, 100, 255},
        {-1, 50, 100, -1},     {1, 49, 100, 0},     {7, 3, 2, 11},       {-7, 3, 2, -11},
        {7, -3, -2, 11},       {10, 1, 3, 3},       {-10, 1, 3, -3},     {255, -100, 100, -255},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expect) << c.A << " * " << c.B << " / " << c.C;
}

// A default gradient runs from white to black. With no shift or rotation, index 127 holds 128 and
// index 128 holds 127, a straight fall from 255 to 0, and Reverse mirrors it.
TEST(Gradient, Ramps) {
    struct TCase {
        int32_t Shift, Rotation;
        bool Reverse;
        // Grey levels at indices 0, 127, 128, 255 of a white-to-black ramp.
        uint8_t At0, At127, At128, At255;
    };
    const TCase cases[] = {
        {0, 0, false, 255, 128, 127, 0},     {0, 0, true, 0, 127, 128, 255},
        {50, 0, false, 127, 64, 64, 0},      // S moves by MulDiv(-255, 50, 100) = -128
        {-50, 0, false, 255, 192, 192, 128}, // E moves by 128 towards S
        {0, 100, false, 0, 127, 128, 255},   // g = 255: from E back to S
        {0, 50, false, 255, 0, 2, 255},      // g = 128, m = 127: S, E at 127, S again
        {0, -100, false, 0, 127, 128, 255},  // g = -255: from E down to S
        {0, -50, false, 0, 253, 255, 0},     // n = 128: E, S at 128, E again
        {200, 0, false, 0, 0, 0, 0},         // clamped to 100: S becomes E
    };
    // Each case uses a fresh gradient so earlier settings cannot carry over.
    for (const TCase& c : cases) {
        TGR32_Gradient g;
        g.SetShift(c.Shift);
        g.SetRotation(c.Rotation);
        g.SetReverse(c.Reverse);
        const auto ramp = g.Ramp();
        const uint8_t expect[4] = {c.At0, c.At127, c.At128, c.At255};
        const size_t at[4] = {0, 127, 128, 255};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(ramp[at[k]], Gray32(expect[k]))
                << "shift " << c.Shift << " rotation " << c.Rotation << " reverse " << c.Reverse
                << " index " << at[k];
    }
}

// With black as Color1 and white as Color2, each pixel's grey equals its ramp index. In the radial
// corner styles the index follows the distance from the corner: (3, 4) lies 5 away and reads 5. In
// gsReflectedV the index falls from 255 at column 0 to 0 at column 256, then rises to 44 at column
// 300.
TEST(Gradient, Patterns) {
    struct TCase {
        TGR32_GradientStyle Style;
        int32_t Width, Height;
        TPoint At[3];
        uint8_t Index[3];
    };
    // A black-to-white ramp is the identity: each pattern pixel shows its ramp index.
    const TCase cases[] = {
        {gsRadialC, 362, 362, {{180, 180}, {0, 0}, {361, 181}}, {0, 255, 180}},
        {gsRadialT, 362, 181, {{181, 0}, {0, 0}, {180, 180}}, {0, 180, 180}},
        {gsRadialB, 362, 181, {{180, 180}, {180, 0}, {361, 180}}, {0, 180, 180}},
        {gsRadialL, 181, 362, {{0, 181}, {180, 180}, {0, 0}}, {0, 180, 180}},
        {gsRadialR, 181, 362, {{180, 180}, {0, 180}, {180, 361}}, {0, 180, 180}},
        {gsRadialTL, 181, 181, {{0, 0}, {3, 4}, {180, 180}}, {0, 5, 255}},
        {gsRadialTR, 181, 181, {{180, 0}, {177, 4}, {0, 0}}, {0, 5, 180}},
        {gsRadialBL, 181, 181, {{0, 180}, {3, 176}, {0, 0}}, {0, 5, 180}},
        {gsRadialBR, 181, 181, {{180, 180}, {177, 176}, {0, 0}}, {0, 5, 255}},
        {gsLinearH, 256, 1, {{0, 0}, {37, 0}, {255, 0}}, {0, 37, 255}},
        {gsLinearV, 1, 256, {{0, 0}, {0, 200}, {0, 255}}, {0, 200, 255}},
        {gsReflectedH, 1, 512, {{0, 0}, {0, 255}, {0, 511}}, {255, 0, 255}},
        {gsReflectedV, 512, 1, {{0, 0}, {256, 0}, {300, 0}}, {255, 0, 44}},
        {gsDiagonalLF, 128, 129, {{0, 0}, {127, 128}, {10, 20}}, {0, 255, 30}},
        {gsDiagonalLB, 128, 129, {{127, 0}, {0, 128}, {10, 20}}, {0, 255, 137}},
        {gsDiagonalRF, 256, 256, {{0, 0}, {128, 127}, {255, 255}}, {255, 0, 255}},
        {gsDiagonalRB, 256, 256, {{10, 250}, {7, 7}, {255, 0}}, {240, 0, 255}},
        {gsArrowL, 129, 256, {{0, 0}, {128, 127}, {0, 255}}, {255, 0, 255}},
        {gsArrowR, 129, 256, {{128, 0}, {0, 127}, {128, 255}}, {255, 0, 255}},
        {gsArrowU, 256, 129, {{0, 0}, {127, 128}, {255, 0}}, {255, 0, 255}},
        {gsArrowD, 256, 129, {{127, 0}, {255, 128}, {0, 128}}, {0, 255, 255}},
        {gsDiamond, 256, 256, {{0, 0}, {128, 128}, {255, 255}}, {255, 1, 255}},
        {gsButterfly, 256, 256, {{127, 0}, {0, 128}, {255, 128}}, {255, 0, 1}},
    };
    for (const TCase& c : cases) {
        TGR32_Gradient g;
        g.SetColor1(0xFF000000);
        g.SetColor2(0xFFFFFFFF);
        g.SetStyle(c.Style);
        g.Draw(); // asserts every index lies in 0..255
        ASSERT_EQ(g.Bitmap().Width(), c.Width) << int(c.Style);
        ASSERT_EQ(g.Bitmap().Height(), c.Height) << int(c.Style);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(g.Bitmap().Pixel(c.At[k].X, c.At[k].Y), Gray32(c.Index[k]))
                << int(c.Style) << " at " << c.At[k].X << "," << c.At[k].Y;
    }
}

// A rectangle away from the origin gives a 120 x 90 destination rather than its own 100 x 50
// extent.
TEST(Gradient, DrawIntoARectangle) {
    TGR32_Gradient g; // white to black, vertical
    TBitmap32 dest;
    g.Draw(dest, {10, 20, 110, 70});
    EXPECT_EQ(dest.Width(), 120);
    EXPECT_EQ(dest.Height(), 90);

    g.Draw(dest, {0, 0, 100, 50}); // a bitmap's bounds: as it is
    ASSERT_EQ(dest.Width(), 100);
    ASSERT_EQ(dest.Height(), 50);
    for (int32_t y = 0; y < 50; ++y) {
        // Nearest neighbour: row y shows ramp entry of pattern row (y + 0.5) * 256 / 50.
        const uint32_t i = uint32_t((2 * y + 1) * 256 / 100);
        const TColor32 expect = Gray32(uint8_t(255 - i));
        for (int32_t x = 0; x < 100; ++x)
            ASSERT_EQ(dest.Pixel(x, y), expect) << x << "," << y;
    }

    // A negative width leaves the destination empty.
    g.Draw(dest, {0, 0, -5, 10}); // nothing to cover
    EXPECT_TRUE(dest.Empty());
}

// Shift -300 is stored as -100, and the unknown style 99 leaves gsDiamond in place. Assign copies
// the colours (keeping Color2's 0x80 alpha), style, shift, rotation and reverse, and the copy
// builds an identical ramp.
TEST(Gradient, AssignAndLimits) {
    TGR32_Gradient a;
    a.SetColor1(0xFF102030);
    a.SetColor2(0x80405060);
    a.SetStyle(gsDiamond);
    a.SetShift(-300);
    a.SetRotation(42);
    a.SetReverse(true);
    a.SetStyle(TGR32_GradientStyle(99)); // no such style: ignored
    TGR32_Gradient b;
    b.Assign(a);
    EXPECT_EQ(b.Color1(), 0xFF102030u);
    EXPECT_EQ(b.Color2(), 0x80405060u);
    EXPECT_EQ(b.Style(), gsDiamond);
    EXPECT_EQ(b.Shift(), -100);
    EXPECT_EQ(b.Rotation(), 42);
    EXPECT_TRUE(b.Reverse());
    EXPECT_EQ(b.Ramp(), a.Ramp());
}
