/*
 * Checks BcsTables, which fills a TBCSCorrectLut from three integer settings, against exact table
 * entries, then checks that every way of applying a filled lut agrees: BcsApply on a whole bitmap,
 * BcsRow on single rows and BcsPlaneRow with a BcsPlane derived from the lut. Each test fills the
 * lut before applying it.
 */
#include "FilterFixtures.h"

#include "core/imaging/filters/BcsFilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

// Noise pixels must come back exactly, so any rounding in the identity tables would show here. The
// second apply reuses the already filtered bitmap.
TEST(BcsFilter, ZeroSettingsLeaveEveryPixel) {
    TBCSCorrectLut lut;
    BcsTables(lut, 0, 0, 0);
    const TBitmap32 original = NoiseBitmap(64, 64, 11);
    TBitmap32 b = original.Clone();
    BcsApply(b, lut);
    EXPECT_TRUE(SamePixels(b, original));
    BcsTables(lut, 0, -40, 0); // negative contrast counts as 0
    BcsApply(b, lut);
    EXPECT_TRUE(SamePixels(b, original));
}

TEST(BcsFilter, Tables) {
    TBCSCorrectLut lut;
    BcsTables(lut, 0, 0, 0);
    EXPECT_EQ(lut.SAT[0], 1); // (k * 256) div 256 for k = i + 1
    EXPECT_EQ(lut.SAT[255], 256);
    EXPECT_EQ(lut.GR[0], -1);
    EXPECT_EQ(lut.GR[767], -1);

    BcsTables(lut, 50, 50, -100);    // kb = 384, ks = 0
    EXPECT_EQ(lut.BT[0], lut.CT[0]); // (256 - 384) div 256 = -1, clamped
    EXPECT_EQ(lut.BT[1], lut.CT[1]);
    EXPECT_EQ(lut.BT[2], lut.CT[2]); // (256 - 384 + 768) div 256 = 2
    EXPECT_EQ(lut.BT[3], lut.CT[4]); // 1024 / 256
    EXPECT_EQ(lut.CT[170], 170);     // the pivot
    EXPECT_EQ(lut.CT[100], 71);      // Round(-70 * 1.41421 + 170) = Round(71.005)
    EXPECT_EQ(lut.SAT[200], 0);

    BcsTables(lut, -150, 0, 0); // kb = -128: (384 - 128 j) div 256, floored, then clamped
    EXPECT_EQ(lut.BT[0], 1);
    EXPECT_EQ(lut.BT[2], 0);
    EXPECT_EQ(lut.BT[4], 0); // -128 div 256 = -1

    BcsTables(lut, 0, 150, 0); // contrast 99 at most: f = 1 / cos(99 pi / 200) ~ 63.66
    EXPECT_EQ(lut.CT[169], 106);
    EXPECT_EQ(lut.CT[171], 234);
}

// Each pair puts the first and third settings at opposite ends of the int32 range. Both tables and
// the pixels must match the same signs at one million.
TEST(BcsFilter, ExtremeSettingsSaturateWithoutOverflow) {
    // Beyond a million percent nothing changes any more; the arithmetic must not overflow.
    const int32_t extremes[][2] = {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}};
    for (const auto& e : extremes) {
        TBCSCorrectLut huge, bound;
        BcsTables(huge, e[0], 0, e[1]);
        BcsTables(bound, e[0] > 0 ? 1000000 : -1000000, 0, e[1] > 0 ? 1000000 : -1000000);
        EXPECT_EQ(huge.BT, bound.BT);
        EXPECT_EQ(huge.SAT, bound.SAT);
        TBitmap32 a = NoiseBitmap(16, 16, 5), b = a.Clone();
        BcsApply(a, huge);
        BcsApply(b, bound);
        EXPECT_TRUE(SamePixels(a, b));
    }
    // A huge third setting alone pushes red, the channel above the other two, to 255, while green
    // and blue stay at 100.
    TBCSCorrectLut lut;
    BcsTables(lut, 0, 0, INT_MAX);
    TBitmap32 b = Filled(1, 1, Color32(101, 100, 100));
    BcsApply(b, lut);
    EXPECT_EQ(b.Pixel(0, 0), Color32(255, 100, 100));
}

// The first and third settings range over -200..200 and the second over -10..109, so negative and
// above-99 values both occur. All 32 bits of each pixel must match.
TEST(BcsFilter, PlaneEqualsTables) {
    std::mt19937 random(12);
    std::vector<TColor32> src(4096), fast(4096), plain(4096);
    for (int round = 0; round < 30; ++round) {
        TBCSCorrectLut lut;
        BcsTables(lut, int32_t(random() % 401) - 200, int32_t(random() % 120) - 10,
                  int32_t(random() % 401) - 200);
        for (TColor32& p : src)
            p = random();
        BcsRow(plain.data(), src.data(), 4096, lut);
        BcsPlaneRow(fast.data(), src.data(), 4096, BcsPlane(lut));
        ASSERT_EQ(fast, plain) << round;
    }
    // A picture large enough for the plane gives what the tables give.
    TBCSCorrectLut lut;
    BcsTables(lut, 20, 40, 60);
    TBitmap32 big = NoiseBitmap(800, 300, 3), small = big.Clone();
    BcsApply(big, lut);
    // BcsRow gets the same row as source and destination here, so it must work in place.
    for (int32_t y = 0; y < 300; ++y)
        BcsRow(small.Row(y).data(), small.Row(y).data(), 800, lut);
    EXPECT_TRUE(SamePixels(big, small));
}
