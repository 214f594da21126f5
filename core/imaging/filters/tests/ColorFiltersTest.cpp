/*
 * Runs tone, grey, negative and blend filters on one-pixel bitmaps through Filtered and compares
 * the results with fixed colours. It then checks that the fast row routines match their plain
 * loops on random data. Finally it checks that each whole-bitmap filter changes only the pixels
 * inside the bitmap's clip rectangle.
 */
#include "FilterFixtures.h"

#include "core/imaging/filters/ColorFilters.h"

#include <gtest/gtest.h>

#include <functional>

// Amount 300 gives the same result as 255, so larger amounts act as 255. For mid-grey, 128
// lightens and -128 darkens the amount-0 colour (149, 86, 44). The last case shows that the
// pixel's alpha passes through.
TEST(ColorFilters, SepiaAndTone) {
    struct TCase {
        TColor32 Pixel;
        int32_t Amount;
        TColor32 Expect;
    };
    const TCase cases[] = {
        {0xFFFFFFFF, 0, Color32(255, 241, 199)},
        {0xFF000000, 0, Color32(49, 0, 0)},
        {0xFFFFFFFF, 300, Color32(255, 254, 254)}, // as 255
        {0xFFFFFFFF, 255, Color32(255, 254, 254)},
        {Color32(100, 100, 100), 0, Color32(149, 86, 44)},
        {Color32(100, 100, 100), 128, Color32(202, 170, 149)},
        {Color32(100, 100, 100), -128, Color32(75, 43, 22)},
        {Color32(100, 100, 100, 7), 0, Color32(149, 86, 44, 7)}, // alpha stays
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Filtered(c.Pixel, [&](TBitmap32& b) { ToneBitmap(b, c.Amount); }), c.Expect)
            << std::hex << c.Pixel << std::dec << " amount " << c.Amount;
}

// (200, 100, 50) greys to 119 in every channel. Both filters keep alpha, so fully transparent
// black negates to 0x00FFFFFF.
TEST(ColorFilters, GreyAndNegative) {
    struct TCase {
        TColor32 Pixel, Grey, Negative;
    };
    const TCase cases[] = {
        {Color32(200, 100, 50, 9), Color32(119, 119, 119, 9), Color32(55, 155, 205, 9)},
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000},
        {0x00000000, 0x00000000, 0x00FFFFFF},
        {Color32(77, 77, 77), Color32(77, 77, 77), Color32(178, 178, 178)},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Filtered(c.Pixel, GrayscaleBitmap), c.Grey) << std::hex << c.Pixel;
        EXPECT_EQ(Filtered(c.Pixel, NegativeBitmap), c.Negative) << std::hex << c.Pixel;
    }
}

TEST(ColorFilters, BlendPixel) {
    struct TCase {
        TColor32 Pixel, Color;
        int32_t Transparency;
        TColor32 Expect;
    };
    // The weight is the colour's alpha minus Transparency. 200 - 250 is below zero and 255 - 255
    // is zero, and both leave the pixel alone; 255 + 50 is clamped to 255. With weight 64, red is
    // 0x10 * 191 shr 8 + 0xAA * 64 shr 8 = 11 + 42 = 0x35. Weight 255 copies the colour with its
    // alpha, while weights 64 and 128 keep the pixel's alpha.
    const TCase cases[] = {
        {0x80102030, 0xC8FFFFFF, 250, 0x80102030}, // weight below 0: unchanged
        {0x80102030, 0xFFFFFFFF, 255, 0x80102030}, // weight 0
        {0x80102030, 0x40AABBCC, 0, 0x80354556},   // weight 64: 191 * c shr 8 + 64 * k shr 8
        {0x80102030, 0xFFAABBCC, 0, 0xFFAABBCC},   // weight 255: the colour, alpha included
        {0x80102030, 0xFFAABBCC, -50, 0xFFAABBCC}, // clamped to 255
        {0x80FF0000, 0xFF0000FF, 127, 0x807E007F}, // weight 128, alpha stays
    };
    for (const TCase& c : cases) {
        TColor32 pixel = c.Pixel;
        BlendPixel(pixel, c.Color, c.Transparency);
        EXPECT_EQ(pixel, c.Expect) << std::hex << c.Color << std::dec << " " << c.Transparency;
        // FillBlend is BlendPixel on every pixel.
        EXPECT_EQ(Filtered(c.Pixel, [&](TBitmap32& b) { FillBlend(b, c.Color, c.Transparency); }),
                  c.Expect);
    }
}

// Width is drawn from 0..1002, which covers empty rows and many tail lengths. Only the first width
// entries are compared, because the rest of each buffer still holds output from earlier rounds.
TEST(ColorFilters, FastRowsEqualPlainLoops) {
    std::mt19937 random(8);
    std::vector<TColor32> src(1003), fast(1003), plain(1003);
    for (int round = 0; round < 100; ++round) {
        for (TColor32& p : src)
            p = random();
        const int32_t width = int32_t(random() % src.size());
        GrayscaleRow(fast.data(), src.data(), width);
        GrayscaleRowPlain(plain.data(), src.data(), width);
        ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + width, plain.begin()));
        const TToneTable table = ToneTable(int32_t(random() % 601) - 300);
        ToneRow(fast.data(), src.data(), width, table);
        ToneRowPlain(plain.data(), src.data(), width, table);
        ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + width, plain.begin()));
    }
}

// Weights 1..254 leave out 0 and 255, which the BlendPixel cases show give the unchanged pixel and
// a plain copy of the colour.
TEST(ColorFilters, FillBlendRowEqualsPlainLoop) {
    std::mt19937 random(7);
    std::vector<TColor32> src(1001), fast(1001), plain(1001);
    for (int round = 0; round < 200; ++round) {
        for (TColor32& p : src)
            p = random();
        const TColor32 color = random();
        const uint32_t weight = 1 + random() % 254;
        const int32_t width = int32_t(random() % src.size());
        FillBlendRow(fast.data(), src.data(), width, color, weight);
        FillBlendRowPlain(plain.data(), src.data(), width, color, weight);
        ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + width, plain.begin()))
            << "color " << std::hex << color << std::dec << " weight " << weight;
    }
}

// Each filter runs on a clipped clone and on an unclipped clone. Inside the half-open clip the
// clipped result must equal the whole-bitmap result, and outside it must equal the original.
// FillBlend runs once with a partial weight (155) and once with full weight.
TEST(ColorFilters, OnlyTheClipRectangleChanges) {
    const TBitmap32 original = NoiseBitmap(9, 7, 3);
    const TRect clip = {2, 1, 6, 5};
    const std::function<void(TBitmap32&)> filters[] = {
        [](TBitmap32& b) { ToneBitmap(b, 40); }, GrayscaleBitmap, NegativeBitmap,
        [](TBitmap32& b) { FillBlend(b, 0xFF123456, 100); },
        [](TBitmap32& b) { FillBlend(b, 0xFF123456, 0); }};
    for (const auto& filter : filters) {
        TBitmap32 clipped = original.Clone();
        clipped.SetClipRect(clip);
        filter(clipped);
        TBitmap32 whole = original.Clone();
        filter(whole);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                const bool inside =
                    x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                ASSERT_EQ(clipped.Pixel(x, y), inside ? whole.Pixel(x, y) : original.Pixel(x, y))
                    << x << "," << y;
            }
    }
}
