/*
 * Tests the blending row loops, BlendPictures, the dither order and TintPicture against
 * closed-form expectations. TScreenDeviceScope injects a screen format and processor features, so
 * each case controls which loop BlendPictures takes; Expected reproduces the floored mix and
 * Uniform fills every byte alike, so one output byte shows the weight that was used.
 */
#include "transitions/pixels/PixelBlend.h"
#include "platform/gdi/PixelCodec.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/gdi/fixtures/DibFixtures.h"
#include "transitions/pixels/BlendRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Both feature sets are injected per case; kMmx makes MMXAvailable true, kNoMmx false.
constexpr TProcessorFeatures kMmx{.Mmx = true, .Sse = true};
constexpr TProcessorFeatures kNoMmx{};

// old + floor((new - old) * w / 256), computed as written.
int32_t Expected(int32_t old, int32_t nw, int32_t w) {
    // Floor rounds negative differences down: old 10, new 0, w 1 gives 9, not 10.
    return old + int32_t(std::floor(double(nw - old) * w / 256.0));
}

TDib Uniform(int32_t w, int32_t h, TPixelFormat f, uint8_t byte) {
    TDib dib = MakeDib(w, h, f);
    std::fill(dib.Bits(), dib.Bits() + dib.ByteSize(), byte);
    return dib;
}

} // namespace

TEST(BlendRows, PlainLoopsAreTheFormula) {
    // The weights include both ends, 0 and 256, and each side of 128, where the general loop
    // changes its rule.
    const uint32_t weights[] = {0, 1, 2, 127, 128, 129, 200, 255, 256};
    std::vector<uint8_t> older(256 * 256), newer(256 * 256), out(256 * 256);
    for (int32_t i = 0; i < 256 * 256; ++i) {
        // Index i pairs old i >> 8 with new i & 255, so every one of the 65536 byte pairs is mixed
        // once.
        older[size_t(i)] = uint8_t(i >> 8);
        newer[size_t(i)] = uint8_t(i);
    }
    for (uint32_t w : weights) {
        PlainBlendLoops().Bytes(out.data(), newer.data(), older.data(), out.size(), w);
        for (int32_t i = 0; i < 256 * 256; ++i)
            ASSERT_EQ(out[size_t(i)], Expected(i >> 8, i & 255, int32_t(w)))
                << "w " << w << " i " << i;
    }
}

TEST(BlendRows, FastLoopsGiveThePlainLoopsBytes) {
    std::mt19937 rng(3);
    const TBlendRowLoops& plain = PlainBlendLoops();
    const TBlendRowLoops& fast = FastBlendLoops();
    for (int32_t round = 0; round < 400; ++round) {
        // Lengths are multiples of 4 up to 1196 bytes; the 0..15 offset gives unaligned addresses,
        // and the 16 spare bytes keep offset + n inside each vector.
        const size_t n = rng() % 300 * 4, offset = rng() % 16;
        std::vector<uint8_t> older(n + 16), newer(n + 16), start(n + 16);
        for (size_t i = 0; i < n + 16; ++i) {
            older[i] = uint8_t(rng());
            // A quarter of the new bytes copy the old, so the skip-equal paths meet matching bytes
            // and sometimes whole matching words.
            newer[i] = rng() % 4 ? uint8_t(rng()) : older[i]; // some equal words
            start[i] = uint8_t(rng());
        }
        const uint32_t w = rng() % 257, level = rng() % 33;
        const bool skip = rng() % 2;
        auto run = [&](const TBlendRowLoops& loops, int32_t which) {
            std::vector<uint8_t> out = start;
            uint8_t* o = out.data() + offset;
            const uint8_t *nw = newer.data() + offset, *od = older.data() + offset;
            switch (which) {
            case 0:
                loops.Bytes(o, nw, od, n, w);
                break;
            case 1:
                loops.BytesSkipEqual(o, nw, od, n, w);
                break;
            case 2:
                // Half of n, as 15- and 16-bit pixels take two bytes each.
                loops.Pixels555(o, nw, od, n / 2, level, skip);
                break;
            case 3:
                loops.Pixels565(o, nw, od, n / 2, level, skip);
                break;
            }
            return out;
        };
        for (int32_t which = 0; which < 4; ++which)
            ASSERT_EQ(run(fast, which), run(plain, which))
                << "loop " << which << " round " << round;
    }
}

TEST(BlendPictures, TheLoopChoiceDecidesTheWeightAboveLevel128) {
    struct TCase {
        int32_t Width; // 32-bit pixels: 1024 is 4096 bytes (fast loop), 1023 is 4092 (general)
        TProcessorFeatures Features;
        int32_t Level;
        int32_t Expected;
    };
    // Old 0 and new 255: level 200 on the fast loop uses weight 200, floor(199.2) = 199, while the
    // general loop uses 201, floor(200.2) = 200. Level 128 gives 127.5, 127 on both; 255 gives 255
    // general and 254 fast; 999 is clamped to 255.
    const TCase cases[] = {
        {1024, kMmx, 200, 199}, {1023, kMmx, 200, 200}, {1024, kNoMmx, 200, 200},
        {1024, kMmx, 0, 0},     {1023, kMmx, 0, 0},     {1024, kMmx, 128, 127},
        {1023, kMmx, 128, 127}, {1023, kMmx, 255, 255}, {1024, kMmx, 255, 254},
        {1023, kMmx, 129, 129}, {1024, kMmx, 999, 254}, // levels beyond are clamped
    };
    for (const TCase& c : cases) {
        TScreenDeviceScope scope(pf32bit, c.Features);
        TDib old = Uniform(c.Width, 1, pf32bit, 0), nw = Uniform(c.Width, 1, pf32bit, 255);
        TDib out = old.Clone();
        BlendPictures(out.View(), nw, old, 0, c.Level, pf32bit);
        EXPECT_EQ(out.Bits()[0], c.Expected) << c.Width << " level " << c.Level;
        // The last byte shows the whole block, not only its start, took the same weight.
        EXPECT_EQ(out.Bits()[out.ByteSize() - 1], c.Expected);
    }
}

TEST(BlendPictures, EveryLevelOfBothLoopsInByteFormats) {
    std::mt19937 rng(4);
    for (TPixelFormat f : {pf24bit, pf32bit})
        for (int32_t width : {7, 700}) { // 24 and 2100/2800 bytes a row; 2 and 3 rows
            const TDib old = RandomDib(width, 3, f, rng), nw = RandomDib(width, 3, f, rng);
            // The choice rests on the whole block: width 7 stays small and takes the general loop,
            // width 700 passes 4095 bytes and the fast one.
            const bool fast = int64_t(old.ByteSize()) > 4095;
            TScreenDeviceScope scope(pf32bit, kMmx);
            for (int32_t level = 0; level <= 255; ++level) {
                TDib out = old.Clone();
                BlendPictures(out.View(), nw, old, 0, level, f);
                // The general loop's weight: level below or at 128 as is, above it level + 1.
                const int32_t w = fast || level <= 128 ? level : level + 1;
                for (size_t i = 0; i < out.ByteSize(); ++i)
                    ASSERT_EQ(out.Bits()[i], Expected(old.Bits()[i], nw.Bits()[i], w))
                        << int(f) << " width " << width << " level " << level;
            }
        }
}

TEST(BlendPictures, FifteenAndSixteenBitChannelsMoveInThirtySeconds) {
    TScreenDeviceScope scope(pf32bit, kMmx); // these formats take the general loop regardless
    for (TPixelFormat f : {pf15bit, pf16bit}) {
        const int32_t greenMax = f == pf16bit ? 63 : 31;
        // Pixel (i, j): old channels i, new channels j (green scaled to its range).
        TDib old = MakeDib(32, 32, f), nw = MakeDib(32, 32, f);
        auto pack = [&](int32_t r, int32_t g, int32_t b) {
            return f == pf16bit ? TPixelValue((r << 11) | (g << 5) | b)
                                : TPixelValue((r << 10) | (g << 5) | b);
        };
        for (int32_t i = 0; i < 32; ++i)
            for (int32_t j = 0; j < 32; ++j) {
                // Row i holds old channels i, column j new channels j, so each pixel pairs one old
                // value with one new value.
                WritePixel(old.Row(i), j, f, pack(i, i * greenMax / 31, 31 - i));
                WritePixel(nw.Row(i), j, f,
                           pack(j, j * greenMax / 31, 31 - j) | (f == pf15bit ? 0x8000 : 0));
            }
        for (int32_t level = 0; level <= 31; ++level) {
            TDib out = old.Clone();
            BlendPictures(out.View(), nw, old, 0, level, f);
            for (int32_t i = 0; i < 32; ++i)
                for (int32_t j = 0; j < 32; ++j) {
                    // Level L weighs 8L of 256: level 16 is 128, so red 0 toward 31 gives
                    // floor(15.5) = 15.
                    const int32_t r = Expected(i, j, 8 * level);
                    const int32_t g = Expected(i * greenMax / 31, j * greenMax / 31, 8 * level);
                    const int32_t b = Expected(31 - i, 31 - j, 8 * level);
                    ASSERT_EQ(ValueAt(out, j, i), pack(r, g, b))
                        << int(f) << " level " << level << " " << i << "," << j;
                }
        }
    }
}

TEST(BlendPictures, EqualWordsAreSkippedFromTenPercent) {
    TScreenDeviceScope scope(pf32bit, kNoMmx);
    for (TPixelFormat f : {pf16bit, pf32bit}) {
        const TDib old = Uniform(4, 2, f, 10);
        TDib nw = old.Clone();
        // Byte 4 lies in a later pixel in both formats, a word where old and new match.
        nw.Bits()[0] = 210; // only the first word differs
        for (int32_t percent : {9, 10}) {
            TDib out = Uniform(4, 2, f, 99); // not a copy of old: shows which words were written
            BlendPictures(out.View(), nw, old, percent, 16, f);
            EXPECT_NE(out.Bits()[0], 99) << int(f);
            // From 10 percent the matching word is not written and keeps 99; at 9 the general
            // loop, forced by kNoMmx, writes it.
            EXPECT_EQ(out.Bits()[4] == 99, percent >= 10) << int(f) << " percent " << percent;
        }
    }
}

TEST(BlendPictures, MismatchedPicturesAreLeftAlone) {
    const TDib old = Uniform(4, 2, pf32bit, 0), nw = Uniform(4, 2, pf32bit, 255);
    TDib small = Uniform(3, 2, pf32bit, 7), other = Uniform(4, 2, pf24bit, 7),
         out = Uniform(4, 2, pf32bit, 7);
    // Wrong width, wrong format of the output, and a format argument with no loop: each leaves the
    // output as it was.
    BlendPictures(small.View(), nw, old, 0, 100, pf32bit);
    BlendPictures(other.View(), nw, old, 0, 100, pf32bit);
    BlendPictures(out.View(), nw, old, 0, 100, pf8bit);
    EXPECT_EQ(Bytes(small), Bytes(Uniform(3, 2, pf32bit, 7)));
    EXPECT_EQ(Bytes(other), Bytes(Uniform(4, 2, pf24bit, 7)));
    EXPECT_EQ(Bytes(out), Bytes(Uniform(4, 2, pf32bit, 7)));
}

TEST(Dither, CountPositionsOfEachTileTakeTheNewPicture) {
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const TPoint& p : DitherOrder)
        seen.insert({p.X, p.Y});
    EXPECT_EQ(seen.size(), 64u); // every position once
    for (int32_t count : {0, 1, 5, 64}) {
        TDib pattern = MakeDib(8, 8, pf1bit);
        pattern.Canvas().FillRect(pattern.BoundsRect(), clWhite);
        // 16 by 9 repeats the tile twice across and brings its first row back in row 8.
        TDib out = Uniform(16, 9, pf24bit, 0);
        const TDib nw = Uniform(16, 9, pf24bit, 255);
        BlendDithered(out.View(), nw, count, pattern);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                bool set = false;
                for (int32_t i = 0; i < count; ++i)
                    set |= DitherOrder[size_t(i)].X == x % 8 && DitherOrder[size_t(i)].Y == y % 8;
                // Set positions become 24-bit white, all others stay black.
                ASSERT_EQ(ValueAt(out, x, y), set ? 0xFFFFFFu : 0u)
                    << count << " at " << x << "," << y;
            }
    }
}

TEST(TintPicture, TablesMoveTowardTheColour) {
    TTintTables tables;
    const TColor color = RGBColor(200, 100, 0);
    for (TPixelFormat f : {pf24bit, pf32bit}) {
        TDib dib = MakeDib(3, 2, f);
        dib.Canvas().FillRect(dib.BoundsRect(), RGBColor(10, 20, 30));
        TintPicture(dib.View(), nullptr, f, 255, dib.BoundsRect(), color, tables);
        EXPECT_EQ(GetDibPixel(dib, 1, 1), RGBColor(10, 20, 30)); // 255 leaves it
        // The rectangle reaches past the 3 by 2 picture; only its part inside is tinted, and
        // column 0 lies outside it.
        TintPicture(dib.View(), nullptr, f, 0, {1, 0, 9, 9}, color, tables);
        // ((T + 1)(i + 1) - (c + 1)(T - 255)) shr 8 - 1 at T = 0: the colour, a step below where
        // the picture is darker.
        EXPECT_EQ(GetDibPixel(dib, 1, 1), RGBColor(199, 99, 0));
        EXPECT_EQ(GetDibPixel(dib, 0, 1), RGBColor(10, 20, 30)); // outside the rectangle
    }
    // 16 bits, translucency 100: t = 100 div 4 + 1 = 26 for green, 100 div 8 + 1 = 13 for red.
    TDib dib = MakeDib(1, 1, pf16bit);
    TintPicture(dib.View(), nullptr, pf16bit, 100, dib.BoundsRect(), RGBColor(255, 255, 255),
                tables);
    const TPixelValue v = ValueAt(dib, 0, 0);
    // Red: (608 + 13) >> 5 - 1 = 18; green: (2432 + 26) >> 6 - 1 = 37.
    EXPECT_EQ(v >> 11, uint32_t((32 * (32 - 13) + 13 * 1) >> 5) - 1);
    EXPECT_EQ((v >> 5) & 63, uint32_t((64 * (64 - 26) + 26 * 1) >> 6) - 1);
    TDib fifteen = MakeDib(1, 1, pf15bit);
    TintPicture(fifteen.View(), nullptr, pf15bit, 100, fifteen.BoundsRect(), clBlack, tables);
    // Even tinted toward black, the 15-bit result has its top bit set.
    EXPECT_EQ(ValueAt(fifteen, 0, 0) & 0x8000, 0x8000u);
}

TEST(TintPicture, APatternCopiesTheColourThroughTheDither) {
    TTintTables tables;
    TDib pattern = MakeDib(8, 8, pf1bit);
    pattern.Canvas().FillRect(pattern.BoundsRect(), clWhite);
    TDib dib = MakeDib(8, 8, pf8bit, &GreyPalette());
    // Translucency 63 leaves 64 - 63 = 1 dither position, so only DitherOrder[0] takes white, read
    // back as grey level 255.
    TintPicture(dib.View(), &pattern, pf8bit, 63, dib.BoundsRect(), clWhite,
                tables);                 // one position
    EXPECT_EQ(ValueAt(dib, 4, 4), 255u); // DitherOrder[0]
    EXPECT_EQ(ValueAt(dib, 0, 0), 0u);
}
