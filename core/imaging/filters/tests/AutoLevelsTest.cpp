#include "FilterFixtures.h"

#include "core/imaging/filters/AutoLevels.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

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

// The channel counts against plain counting, at widths that leave every remainder of the sets.
TEST(AutoLevels, ChannelCountsAreThePlainCounts) {
    std::mt19937 random(5);
    for (const int32_t width : {0, 1, 2, 3, 7, 64, 333}) {
        TChannelHistograms histograms;
        std::array<std::array<uint64_t, 256>, 3> expected{};
        for (int row = 0; row < 3; ++row) {
            std::vector<TColor32> pixels;
            for (int32_t x = 0; x < width; ++x) {
                // Runs of equal pixels as well as noise.
                const TColor32 p = x > 0 && random() % 3 == 0 ? pixels.back() : random();
                pixels.push_back(p);
                ++expected[0][RedComponent(p)];
                ++expected[1][GreenComponent(p)];
                ++expected[2][BlueComponent(p)];
            }
            histograms.AddRow(pixels.data(), width);
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(histograms.Channel(c), expected[size_t(c)]) << width << " channel " << c;
    }
}

// Every stretch of every level, and random stretches over random rows of every length a block
// loop can leave a tail of.
TEST(AutoLevels, LevelsRowIsThePlainFormula) {
    std::mt19937 random(9);
    std::vector<TColor32> ramp(259), fast(259), plain(259);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = Color32(uint8_t(i), uint8_t(255 - i % 256), uint8_t(i * 7), uint8_t(random()));
    for (int32_t low = 0; low < 255; ++low)
        for (int32_t high = low + 1; high < 256; ++high) {
            const TLevelsCuts cuts = {{low, high}, {low, high}, {low, high}};
            LevelsRow(fast.data(), ramp.data(), int32_t(ramp.size()), cuts);
            LevelsRowPlain(plain.data(), ramp.data(), int32_t(ramp.size()), cuts);
            ASSERT_EQ(fast, plain) << low << ".." << high;
        }
    const auto randomCut = [&] {
        const int32_t low = int32_t(random() % 255);
        return TLevelsCut{low, low + 1 + int32_t(random() % uint32_t(255 - low))};
    };
    for (int round = 0; round < 200; ++round) {
        const TLevelsCuts cuts = {randomCut(), randomCut(), randomCut()};
        const int32_t width = int32_t(random() % 40);
        std::vector<TColor32> src(static_cast<size_t>(width)), dst = src, reference = src;
        for (TColor32& p : src)
            p = random();
        LevelsRowPlain(reference.data(), src.data(), width, cuts);
        LevelsRow(dst.data(), src.data(), width, cuts);
        ASSERT_EQ(dst, reference) << round;
        LevelsRow(src.data(), src.data(), width, cuts); // in place
        ASSERT_EQ(src, reference) << round;
    }
}

// A picture large enough to be counted in two halves, with T = Round(655360 * 0.4 / 200 + 0.5) =
// 1311. Outliers at level 5 sit in the first and last row of each half: T of them in red, one more
// in green. So red is cut at 20 only if none of those rows is counted twice, and green at 5 only
// if none is missed.
TEST(AutoLevels, LargePictureCountsEveryRowOnce) {
    TBitmap32 b = Filled(1024, 640, Color32(20, 20, 0));
    b.FillRect({0, 320, 1024, 640}, Color32(220, 220, 255));
    for (const auto& [row, count] : {std::pair{0, 300}, {319, 300}, {320, 300}, {639, 411}})
        for (int32_t x = 0; x < count; ++x)
            b.Pixel(x, row) = Color32(5, 5, BlueComponent(b.Pixel(x, row)));
    b.Pixel(1000, 100) = Color32(20, 5, 0);
    AutoLevels(b, 0.4f);
    EXPECT_EQ(b.Pixel(500, 0), Color32(0, 17, 0)); // green (20 - 5) * 255 div 215
    EXPECT_EQ(b.Pixel(0, 0), Color32(0, 0, 0));
    EXPECT_EQ(b.Pixel(0, 639), Color32(0, 0, 255));
    EXPECT_EQ(b.Pixel(500, 639), Color32(255, 255, 255));
}
