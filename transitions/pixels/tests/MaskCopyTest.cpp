/*
 * Checks the mask routines against per-pixel expectations: MaskRegionPieces' split of a region
 * into rectangles, the fast row loops against the plain ones byte for byte, and the picture-level
 * copies, combines, ramps, fades and smoothed masks on random or hand-set bitmaps. InRegion
 * rebuilds the pixels a routine may touch by aligning the outer rectangle outward and the inner
 * one inward, and Mix reproduces the floored weighted mix that MaskRamp is expected to give.
 */
#include "transitions/pixels/MaskCopy.h"
#include "platform/gdi/fixtures/DibFixtures.h"
#include "transitions/pixels/MaskRows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool Inside(const TRect& r, int32_t x, int32_t y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The pixels the routines touch: the outer rectangle widened and the inner one narrowed to the
// alignment.
bool InRegion(const TRect& outer, const TRect& inner, int32_t a, int32_t x, int32_t y) {
    // Floor and ceil round negative edges the same way as positive ones: with a = 8, -3 goes down
    // to -8 and 30 up to 32.
    auto down = [a](int32_t v) { return int32_t(std::floor(double(v) / a)) * a; };
    auto up = [a](int32_t v) { return int32_t(std::ceil(double(v) / a)) * a; };
    const TRect o{down(outer.Left), outer.Top, up(outer.Right), outer.Bottom};
    const TRect i{up(inner.Left), inner.Top, down(inner.Right), inner.Bottom};
    return Inside(o, x, y) && !Inside(i, x, y);
}

TDib GreyMask(int32_t w, int32_t h, std::mt19937& rng) {
    return RandomDib(w, h, pf8bit, rng, &GreyPalette());
}

// Floor, not truncation, so a negative difference rounds down: a = 10, b = 0, w = 1 gives 10 +
// floor(-0.04) = 9.
int32_t Mix(int32_t a, int32_t b, int32_t w) {
    return a + int32_t(std::floor(double(b - a) * w / 256.0));
}

} // namespace

TEST(MaskRegionPieces, LayoutFollowsTheAlignedRectangles) {
    struct TCase {
        TRect Inner, Outer;
        TMaskLayout Layout;
        std::vector<TRect> Pieces;
    };
    // Traced with alignment 8: 3..60 aligns out to 0..64, the full width, so whole rows; 9..30
    // becomes 8..32, one rectangle; inner 17..23 aligns in to 24..16, empty, so again one
    // rectangle. Inner 16..40 on row 3 gives a top band (row 2), right and left bands on row 3 and
    // a bottom band (rows 4..6); when the inner spans every outer row, the top and bottom bands
    // are empty and only the two sides remain.
    const TCase cases[] = {
        {{}, {0, 2, 64, 5}, mlWholeRows, {{0, 2, 64, 5}}},
        {{}, {3, 2, 60, 5}, mlWholeRows, {{0, 2, 64, 5}}}, // aligned out to the full width
        {{}, {9, 2, 30, 5}, mlOneRect, {{8, 2, 32, 5}}},
        {{17, 3, 23, 4},
         {9, 2, 40, 6},
         mlOneRect,
         {{8, 2, 40, 6}}}, // inner narrower than 8 after aligning in
        {{16, 3, 40, 4},
         {0, 2, 48, 6},
         mlFourBands,
         {{0, 2, 48, 3}, {40, 3, 48, 4}, {0, 3, 16, 4}, {0, 4, 48, 6}}},
        {{16, 2, 40, 6},
         {0, 2, 48, 6},
         mlFourBands,
         {{40, 2, 48, 6}, {0, 2, 16, 6}}},                       // empty bands skipped
        {{}, {-20, -5, 100, 100}, mlWholeRows, {{0, 0, 64, 8}}}, // cut to the picture
    };
    for (const TCase& c : cases) {
        const TMaskPieces p = MaskRegionPieces(64, 8, 0, 8, false, c.Inner, c.Outer);
        EXPECT_EQ(p.Layout, c.Layout) << c.Outer.Left << "," << c.Outer.Right;
        ASSERT_EQ(p.Count, int32_t(c.Pieces.size()));
        for (int32_t i = 0; i < p.Count; ++i)
            EXPECT_EQ(p.Rects[size_t(i)], c.Pieces[size_t(i)]);
    }
}

TEST(MaskRows, FastLoopsGiveThePlainLoopsBytes) {
    std::mt19937 rng(5);
    const TMaskRowLoops& plain = PlainMaskLoops();
    const TMaskRowLoops& fast = FastMaskLoops();
    for (int32_t round = 0; round < 300; ++round) {
        // Up to 69 pixels from a start of up to 19, so loops meet odd starts, odd lengths and zero
        // length.
        const int32_t n = int32_t(rng() % 70), x0 = int32_t(rng() % 20), x1 = x0 + n;
        auto bytes = [&](size_t count, bool sparse) {
            std::vector<uint8_t> v(count);
            for (uint8_t& b : v)
                b = sparse && rng() % 3 == 0 ? uint8_t(rng() % 2 ? 0 : 255) : uint8_t(rng());
            return v;
        };
        const std::vector<uint8_t> older = bytes(size_t(x1) * 4, false),
                                   newer = bytes(size_t(x1) * 4, false);
        // Pixel buffers hold 4 bytes a pixel, enough for every bpp drawn below; the mask holds one
        // bit a pixel rounded up to whole bytes; grey holds one byte a pixel.
        const std::vector<uint8_t> mask = bytes(size_t(x1 + 7) / 8, true),
                                   grey = bytes(size_t(x1), true);
        const std::vector<uint8_t> start = bytes(size_t(x1) * 4, false);
        const int32_t bpp = int32_t(rng() % 4) + 1;
        const uint8_t a = uint8_t(rng()), b = uint8_t(rng()), level = uint8_t(rng());
        // Shift 1..5 gives step 128, 64, 32, 16 or 8.
        const uint8_t shift = uint8_t(rng() % 5 + 1), step = uint8_t(256 >> shift);
        const bool add = rng() % 2;
        auto run = [&](const TMaskRowLoops& loops, int32_t which) {
            // Each run starts from the same start bytes, so bytes outside x0..x1 are compared too.
            std::vector<uint8_t> work = start;
            switch (which) {
            case 0:
                loops.CopyThroughMask(work.data(), newer.data(), mask.data(), x0, x1, bpp);
                break;
            case 1:
                loops.CopyThroughMask4(work.data(), newer.data(), mask.data(), x0, x1);
                break;
            case 2:
                loops.CopyMaskRange(work.data(), newer.data(), grey.data(), x0, x1, bpp,
                                    std::min(a, b), std::max(a, b));
                break;
            case 3:
                loops.CopyMaskRange4(work.data(), newer.data(), grey.data(), x0, x1, std::min(a, b),
                                     std::max(a, b));
                break;
            case 4:
                loops.MaskRamp(work.data(), newer.data(), older.data(), grey.data(), x0, x1);
                break;
            case 5:
                loops.BmpMask(work.data(), older.data(), newer.data(), grey.data(), x0, x1, level,
                              step, shift, add);
                break;
            }
            return work;
        };
        for (int32_t which = 0; which < 6; ++which)
            ASSERT_EQ(run(fast, which), run(plain, which))
                << "loop " << which << " round " << round;
    }
}

TEST(CopyThroughMask, CopiesWhereTheBitIsZeroInsideTheRegion) {
    std::mt19937 rng(6);
    for (TPixelFormat f : {pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit})
        for (int32_t round = 0; round < 20; ++round) {
            const int32_t w = 40, h = 6;
            TDib work = RandomDib(w, h, f, rng), mask = RandomDib(w, h, pf1bit, rng);
            const TDib nw = RandomDib(w, h, f, rng), before = work.Clone();
            // Row 1's five mask bytes cover all 40 pixels with zero bits, row 2's with one bits.
            if (round == 0) { // whole bytes: 0 copies 8 pixels, 255 none
                std::fill(mask.Row(1), mask.Row(1) + 5, 0x00);
                std::fill(mask.Row(2), mask.Row(2) + 5, 0xFF);
            }
            // Left runs from -3 to 16 and right from 12 to 41, so the rectangle can reach past
            // both picture edges; the check visits only picture pixels.
            const TRect outer{int32_t(rng() % 20) - 3, int32_t(rng() % 3), int32_t(rng() % 30) + 12,
                              int32_t(rng() % 4) + 3};
            // Half the rounds have no inner rectangle; the others keep a 9-pixel margin that,
            // aligned inward to 8, may shrink the hole or leave none.
            const TRect inner = rng() % 2 ? TRect{} : TRect{outer.Left + 9, 2, outer.Right - 9, 4};
            CopyThroughMask(work.View(), nw, mask, inner, outer);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // A pixel takes the new picture only inside the aligned region and only where
                    // its mask bit is 0.
                    const bool take = InRegion(outer, inner, 8, x, y) && ValueAt(mask, x, y) == 0;
                    ASSERT_EQ(ValueAt(work, x, y), ValueAt(take ? nw : before, x, y))
                        << int(f) << " round " << round << " at " << x << "," << y;
                }
        }
}

TEST(CombineMasks, MarksOnlyPixelsNotTakenBefore) {
    std::mt19937 rng(7);
    TDib m1 = RandomDib(64, 4, pf1bit, rng), m2 = RandomDib(64, 4, pf1bit, rng);
    const TDib b1 = m1.Clone(), b2 = m2.Clone();
    // At alignment 32, Left 33 rounds down to 32 and Right 40 up to 64.
    const TRect outer{33, 1, 40, 3}; // aligned out to 32..64
    CombineMasks(m1.View(), m2.View(), {}, outer);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const bool in = InRegion(outer, {}, 32, x, y);
            const TPixelValue v1 = ValueAt(b1, x, y), v = ValueAt(b2, x, y);
            // Inside the region m2 becomes m1 AND m2 and m1 becomes m1 OR NOT m2: bits 0 and 0
            // give m2 0 and m1 1; 0 and 1 give 0 and 0.
            EXPECT_EQ(ValueAt(m2, x, y), in ? (v1 & v) : v);
            EXPECT_EQ(ValueAt(m1, x, y), in ? (v1 | (v ^ 1)) : v1);
        }
    // Row 0 lies above the combined region, so m1 there still equals b1 and the inversion can be
    // checked against it.
    InvertMaskBits(m1.View());
    for (int32_t x = 0; x < 64; ++x)
        EXPECT_EQ(ValueAt(m1, x, 0), ValueAt(b1, x, 0) ^ 1);
}

TEST(MaskRamp, GreyLevelsMixNewTowardOld) {
    std::mt19937 rng(8);
    TDib grey = GreyMask(16, 2, rng);
    const uint8_t fixed[] = {0, 1, 128, 254, 255};
    for (int32_t i = 0; i < 5; ++i)
        grey.Row(0)[i] = fixed[i];
    const TDib nw = RandomDib(16, 2, pf32bit, rng), old = RandomDib(16, 2, pf32bit, rng);
    TDib work = RandomDib(16, 2, pf32bit, rng);
    const TDib before = work.Clone();
    ApplyMaskRamp(BuildMaskRampProc(), work.View(), nw, {}, {0, 0, 9, 1}, grey,
                  old); // columns 0..15 of row 0
    for (int32_t x = 0; x < 16; ++x) {
        // Weight m + 1 except at m = 0: grey 255 gives 256 of 256, the old picture exactly, 0 the
        // new one exactly, 128 gives 129 of 256.
        const int32_t m = grey.Row(0)[x], w = m == 0 ? 0 : m + 1;
        for (int32_t k = 0; k < 4; ++k)
            ASSERT_EQ(work.Row(0)[4 * x + k], Mix(nw.Row(0)[4 * x + k], old.Row(0)[4 * x + k], w))
                << x;
        EXPECT_EQ(ValueAt(work, x, 1), ValueAt(before, x, 1)); // outside the region
    }
    EXPECT_EQ(ValueAt(work, 0, 0), ValueAt(nw, 0, 0));  // m = 0: the new picture exactly
    EXPECT_EQ(ValueAt(work, 4, 0), ValueAt(old, 4, 0)); // m = 255: the old picture exactly
}

TEST(CopyMaskRange, CopiesWhereTheGreyLevelIsInRange) {
    std::mt19937 rng(9);
    for (TPixelFormat f : {pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        TDib work = RandomDib(24, 3, f, rng);
        const TDib nw = RandomDib(24, 3, f, rng), grey = GreyMask(24, 3, rng),
                   before = work.Clone();
        // The bounds go in high first; a grey level is copied when 60 <= m <= 200, both ends
        // included.
        CopyMaskRange(work.View(), nw, grey, 200, 60);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                const int32_t m = grey.Row(y)[x];
                ASSERT_EQ(ValueAt(work, x, y), ValueAt(m >= 60 && m <= 200 ? nw : before, x, y))
                    << int(f);
            }
    }
}

TEST(FadeMask, LowersDrawnLevelsAndKeepsWhite) {
    TDib grey = MakeDib(8, 1, pf8bit, &GreyPalette());
    const uint8_t values[] = {2, 3, 4, 254, 255, 0, 100, 255};
    std::copy(values, values + 8, grey.Row(0));
    FadeMaskInPlace(grey.View(), {}, grey.BoundsRect(), false, 3);
    // A fade of 3 subtracts 3 and stops at 0, while 255 stays: 4 becomes 1, 254 becomes 251.
    const uint8_t faded[] = {0, 0, 1, 251, 255, 0, 97, 255};
    EXPECT_TRUE(std::equal(faded, faded + 8, grey.Row(0)));
    // With the flag set, every level below 255 goes to 0, whatever its value.
    FadeMaskInPlace(grey.View(), {}, grey.BoundsRect(), true, 3);
    const uint8_t zeroed[] = {0, 0, 0, 0, 255, 0, 0, 255};
    EXPECT_TRUE(std::equal(zeroed, zeroed + 8, grey.Row(0)));

    TDib old = MakeDib(8, 1, pf8bit, &GreyPalette()), fresh = MakeDib(8, 1, pf8bit, &GreyPalette());
    std::copy(values, values + 8, old.Row(0));
    std::fill(fresh.Row(0), fresh.Row(0) + 8, 77);
    FadeMaskInto(fresh.View(), old, {}, old.BoundsRect(), false, 3);
    // Faded old levels land in fresh, but where old is 255 fresh keeps its own 77.
    const uint8_t into[] = {0, 0, 1, 251, 77, 0, 97, 77};
    EXPECT_TRUE(std::equal(into, into + 8, fresh.Row(0)));
}

TEST(BmpMaskSmoothing, APixelTakesTheNewPictureOverStepLevels) {
    const TBmpMaskProc sub = BuildBmpMaskProc(8, false), add = BuildBmpMaskProc(8, true);
    ASSERT_TRUE(sub.Valid && add.Valid);
    EXPECT_FALSE(BuildBmpMaskProc(12, false).Valid);
    TDib grey = MakeDib(8, 1, pf8bit, &GreyPalette());
    const uint8_t m[] = {100, 104, 108, 255, 99, 0, 2, 6};
    std::copy(m, m + 8, grey.Row(0));
    TDib old = MakeDib(8, 1, pf32bit), nw = MakeDib(8, 1, pf32bit);
    std::fill(nw.Bits(), nw.Bits() + nw.ByteSize(), 200);
    TDib work = old.Clone();
    // Level 100 with step 8: a pixel's share of the new picture is (m - 100) / 8 held to 0..1, so
    // m 104 gives half of 200, 100 and 99 give the old 0, 108 and above all 200.
    ApplyBmpMaskProc(sub, add, work.View(), {}, work.BoundsRect(), 100, grey, old, nw);
    const uint8_t expectSub[] = {0, 100, 200, 200,
                                 0, 0,   0,   0}; // m 100 old, 104 halfway, 108 and up new
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(work.Row(0)[4 * x], expectSub[x]) << x;
    ApplyBmpMaskProc(sub, add, work.View(), {}, work.BoundsRect(), -2, grey, old, nw);
    // Level -2 with the adding procedure: m = 0 gives 2 of 8 steps, 50; m = 2 gives 4 steps, 100;
    // m = 6 and above give 200.
    const uint8_t expectAdd[] = {200, 200, 200, 200, 200, 50, 100, 200}; // min(m + 2, 8) * 32
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(work.Row(0)[4 * x], expectAdd[x]) << x;
}
