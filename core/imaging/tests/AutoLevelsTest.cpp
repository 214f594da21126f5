#include "FilterFixtures.h"

#include "core/imaging/AutoLevels.h"

#include <gtest/gtest.h>

TEST(AutoLevels, StretchesEachChannelAndMakesOpaque) {
    // 151 columns of levels 50..200 (blue runs the other way), 10 rows, half transparent:
    // T = Round(1510 * 0.4 / 200 + 0.5) = 4 < 10, so low = 50 and high = 200 in every channel.
    TBitmap32 b = Filled(151, 10, 0);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 151; ++x)
            b.Pixel(x, y) = Color32(uint8_t(50 + x), uint8_t(50 + x), uint8_t(200 - x), 128);
    AutoLevels(b, 0.4f);
    EXPECT_EQ(b.Pixel(0, 0), Color32(0, 0, 255));
    EXPECT_EQ(b.Pixel(150, 9), Color32(255, 255, 0));
    EXPECT_EQ(b.Pixel(75, 3), Color32(127, 127, 127)); // 75 * 255 div 150
    EXPECT_EQ(b.Pixel(1, 0), Color32(1, 1, 253));      // 255 div 150, 149 * 255 div 150
}

TEST(AutoLevels, ClipsOutliers) {
    // 1000 pixels: 2 at 0 and 2 at 255 lie within T = Round(1000 * 1 / 200 + 0.5) = 6 (5.5 to
    // even), the rest at 100..199: low = 100, high = 199.
    TBitmap32 b = Filled(1000, 1, 0);
    for (int32_t x = 0; x < 1000; ++x)
        b.Pixel(x, 0) = Gray32(uint8_t(x < 2 ? 0 : x < 4 ? 255 : 100 + x % 100));
    AutoLevels(b, 1.0f);
    EXPECT_EQ(b.Pixel(0, 0), Gray32(0));
    EXPECT_EQ(b.Pixel(2, 0), Gray32(255));
    EXPECT_EQ(b.Pixel(100, 0), Gray32(0));   // level 100
    EXPECT_EQ(b.Pixel(199, 0), Gray32(255)); // level 199
    EXPECT_EQ(b.Pixel(150, 0), Gray32(128)); // 50 * 255 div 99
}

TEST(AutoLevels, NothingWithoutRange) {
    for (TColor32 color : {TColor32(0x40808080), TColor32(0x80FF0000)}) {
        // One colour: low = high in every channel; with red alone constant, still nothing.
        TBitmap32 b = Filled(20, 20, color);
        AutoLevels(b, 0.4f);
        EXPECT_EQ(b.Pixel(5, 5), color);
    }
    TBitmap32 b = NoiseBitmap(20, 20, 1);
    for (int32_t y = 0; y < 20; ++y)
        for (TColor32& p : b.Row(y))
            p = (p & 0xFF00FFFFu) | 0x00400000u;
    const TBitmap32 original = b.Clone();
    AutoLevels(b, 0.4f);
    EXPECT_TRUE(SamePixels(b, original));
}
