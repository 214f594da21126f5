// Blits, stretches, fills and scrolls against a plain per-pixel model, in every format, with
// random rectangles that run off both bitmaps, random origins and clips.

#include "platform/gdi/fixtures/DibFixtures.h"

#include "platform/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Include, when set, is the only area that may change. Each rectangle in Excludes is then removed
// from it.
struct TClip {
    std::optional<TRect> Include; // logical, at the origin in force when set
    std::vector<TRect> Excludes;
};

struct TSetup {
    TPoint Origin;
    TClip Clip;
    TBrush Brush;
};

// Half-open: Right and Bottom are outside the rectangle.
bool Inside(const TRect& r, int64_t x, int64_t y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Pixel (px, py) of the target may change under the setup.
bool Writable(const TDib& dst, const TSetup& s, int64_t px, int64_t py) {
    // Clip rectangles are logical, so they are moved by the origin before being compared with the
    // physical pixel. A pixel inside any exclude is never writable.
    if (!Inside(dst.BoundsRect(), px, py))
        return false;
    auto shifted = [&](const TRect& r) {
        return TRect{r.Left + s.Origin.X, r.Top + s.Origin.Y, r.Right + s.Origin.X,
                     r.Bottom + s.Origin.Y};
    };
    if (s.Clip.Include && !Inside(shifted(*s.Clip.Include), px, py))
        return false;
    for (const TRect& e : s.Clip.Excludes)
        if (Inside(shifted(e), px, py))
            return false;
    return true;
}

// Monochrome white and black: every bit, no bit.
TPixelValue White(TPixelFormat f) {
    return PixelValueMask(f);
}

TPixelValue PatternValue(const TSetup& s, const TDib& dst, int64_t lx, int64_t ly) {
    if (s.Brush.Style != bsPattern)
        return ColorToPixel(s.Brush.Color, dst.Format(), dst.Palette());
    // The pattern row is ly & 7 and the bit is 7 - (lx & 7), the most significant bit being the
    // leftmost pixel. With logical coordinates the pattern follows the origin. With 0x7F, logical
    // (0, 0) reads bit 7, which is 0, so black.
    const bool white = (s.Brush.Pattern[size_t(ly & 7)] >> (7 - (lx & 7))) & 1;
    return white ? White(dst.Format()) : 0;
}

TPixelValue Converted(const TDib& src, const TDib& dst, TPixelValue v) {
    // The value is kept when the formats match and there is no palette to translate: 1-bit, true
    // colour, or equal palettes. A 1-bit source otherwise becomes 0 or every bit, so white acts as
    // a mask. Anything else goes through its colour.
    if (src.Format() == dst.Format() &&
        (src.Format() == pf1bit || !IsPaletted(src.Format()) || *src.Palette() == *dst.Palette()))
        return v;
    if (src.Format() == pf1bit)
        return v ? White(dst.Format()) : 0;
    return ColorToPixel(PixelToColor(v, src.Format(), src.Palette()), dst.Format(), dst.Palette());
}

TCanvas& Prepare(TDib& dst, const TSetup& s) {
    TCanvas& c = dst.Canvas();
    c.SetOriginOffset(s.Origin);
    // The clip is reset before the include and excludes are applied, so the canvas holds exactly
    // this setup's clip.
    c.ResetClip();
    if (s.Clip.Include)
        c.SetClipRect(*s.Clip.Include);
    for (const TRect& e : s.Clip.Excludes)
        c.ExcludeClipRect(e);
    c.Brush = s.Brush;
    return c;
}

// Destination logical pixel (lx, ly) reads source pixel source(lx, ly), or nothing.
template <class FSource>
void ReferenceCombine(TDib& dst, const TSetup& s, const TRect& logical, const TDib& src,
                      uint32_t rop, FSource source) {
    const uint8_t index = RopIndex(rop);
    // The destination is read from this copy, so the result does not depend on the order in which
    // pixels are written.
    const TDib before = dst.Clone();
    for (int64_t ly = logical.Top; ly < logical.Bottom; ++ly)
        for (int64_t lx = logical.Left; lx < logical.Right; ++lx) {
            const int64_t px = lx + s.Origin.X, py = ly + s.Origin.Y;
            if (!Writable(dst, s, px, py))
                continue;
            TPixelValue sv = 0;
            if (RopUsesSource(index)) {
                const std::optional<TPoint> at = source(lx, ly);
                // A pixel whose source is absent or lies off the source bitmap stays unchanged.
                if (!at || !Inside(src.BoundsRect(), at->X, at->Y))
                    continue;
                sv = Converted(src, dst, ValueAt(src, at->X, at->Y));
            }
            const TPixelValue d = ValueAt(before, int32_t(px), int32_t(py));
            const TPixelValue r =
                Rop3(index, PatternValue(s, dst, lx, ly), sv, d) & PixelValueMask(dst.Format());
            WritePixel(dst.Row(int32_t(py)), int32_t(px), dst.Format(), r);
        }
}

TRect RandomRect(std::mt19937& rng, int32_t lo, int32_t hi) {
    std::uniform_int_distribution<int32_t> d(lo, hi);
    const int32_t l = d(rng), t = d(rng);
    // Width and height each range from 0 to hi - lo, so the rectangle may be empty. For example,
    // with lo -6 and hi 14 they range from 0 to 20.
    return {l, t, l + d(rng) - lo, t + d(rng) - lo};
}

TSetup RandomSetup(std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> off(-3, 3), coin(0, 3);
    TSetup s;
    s.Origin = {off(rng), off(rng)};
    // An include clip is set one time in four.
    if (coin(rng) == 0)
        s.Clip.Include = RandomRect(rng, -4, 14);
    // coin gives 0 to 3, and the loop runs while i > 1, so a setup gets 0, 1 or 2 excludes.
    for (int32_t i = coin(rng); i > 1; --i)
        s.Clip.Excludes.push_back(RandomRect(rng, -2, 12));
    if (coin(rng) < 2) {
        s.Brush.Style = bsPattern;
        for (uint8_t& b : s.Brush.Pattern)
            b = uint8_t(rng());
    } else {
        s.Brush.Color = RGBColor(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()));
    }
    return s;
}

// The last two codes have no fast path in Rop3Bytes and exercise the generic loop.
constexpr uint32_t kRops[] = {SRCCOPY,         NOTSRCCOPY,
                              SRCAND,          SRCPAINT,
                              ropDstAndNotSrc, ropSrcWherePatternBlack,
                              PATCOPY,         0x00660046 /* S xor D */,
                              0x00B8074A /* P where S is 0, D where S is 1 */};

} // namespace

TEST(CanvasBlit, BitBltMatchesThePixelModelInEveryFormat) {
    std::mt19937 rng(7);
    for (TPixelFormat format : kAllFormats)
        for (int32_t round = 0; round < 60; ++round) {
            // Both bitmaps share the grey palette at 8 bits, so indices pass through Converted
            // unchanged.
            const TLogPalette* palette = format == pf8bit ? &GreyPalette() : nullptr;
            TDib dst = RandomDib(13, 9, format, rng, palette);
            const TDib src = RandomDib(11, 7, format, rng, palette);
            const TSetup setup = RandomSetup(rng);
            const TRect r = RandomRect(rng, -6, 14);
            // sx ranges from -4 to 11 and sy from -4 to 7, so the source origin may lie off the
            // 11×7 source.
            const int32_t sx = int32_t(rng() % 16) - 4, sy = int32_t(rng() % 12) - 4;
            const uint32_t rop = kRops[rng() % std::size(kRops)];
            TDib expected = dst.Clone();
            ReferenceCombine(expected, setup, r, src, rop, [&](int64_t lx, int64_t ly) {
                return std::optional<TPoint>({int32_t(sx + lx - r.Left), int32_t(sy + ly - r.Top)});
            });
            Prepare(dst, setup).BitBlt(r.Left, r.Top, r.Width(), r.Height(), src, sx, sy, rop);
            ASSERT_EQ(Values(dst), Values(expected))
                << "format " << int(format) << " round " << round;
            // Bytes compares the whole buffer, row padding included.
            ASSERT_EQ(Bytes(dst), Bytes(expected)) << "padding bytes changed";
        }
}

TEST(CanvasBlit, StretchBltMatchesThePixelModelInEveryFormat) {
    std::mt19937 rng(8);
    for (TPixelFormat format : kAllFormats)
        for (int32_t round = 0; round < 60; ++round) {
            TDib dst = RandomDib(13, 9, format, rng);
            const TDib src = RandomDib(7, 6, format, rng);
            const TSetup setup = RandomSetup(rng);
            TRect d = RandomRect(rng, -6, 14), s = RandomRect(rng, -3, 9);
            if (rng() % 3 == 0)
                std::swap(d.Left, d.Right); // mirrored
            if (rng() % 3 == 0)
                std::swap(s.Top, s.Bottom);
            const uint32_t rop = kRops[rng() % std::size(kRops)];
            TDib expected = dst.Clone();
            const int64_t dw = std::abs(d.Right - d.Left), dh = std::abs(d.Bottom - d.Top);
            const int64_t sw = std::abs(s.Right - s.Left), sh = std::abs(s.Bottom - s.Top);
            // A zero-sized destination or source rectangle leaves expected unchanged.
            if (dw && dh && sw && sh) {
                const TRect box{std::min(d.Left, d.Right), std::min(d.Top, d.Bottom),
                                std::max(d.Left, d.Right), std::max(d.Top, d.Bottom)};
                const bool mx = (d.Right < d.Left) != (s.Right < s.Left),
                           my = (d.Bottom < d.Top) != (s.Bottom < s.Top);
                ReferenceCombine(expected, setup, box, src, rop, [&](int64_t lx, int64_t ly) {
                    // Each destination pixel samples the source at its centre: j = floor((2i+1)·sw
                    // / (2·dw)). With sw 3 and dw 6, i = 0, 1, 2 and 5 give j = 0, 0, 1 and 2.
                    int64_t j = ((2 * (lx - box.Left) + 1) * sw) / (2 * dw),
                            k = ((2 * (ly - box.Top) + 1) * sh) / (2 * dh);
                    // The result is mirrored only when exactly one of the destination and source
                    // rectangles is flipped on that axis.
                    if (mx)
                        j = sw - 1 - j;
                    if (my)
                        k = sh - 1 - k;
                    return std::optional<TPoint>({int32_t(std::min(s.Left, s.Right) + j),
                                                  int32_t(std::min(s.Top, s.Bottom) + k)});
                });
            }
            Prepare(dst, setup).StretchBlt(d, src, s, rop);
            ASSERT_EQ(Values(dst), Values(expected))
                << "format " << int(format) << " round " << round;
        }
}

TEST(CanvasBlit, FillsMatchThePixelModelInEveryFormat) {
    std::mt19937 rng(9);
    for (TPixelFormat format : kAllFormats)
        for (int32_t round = 0; round < 40; ++round) {
            TDib dst = RandomDib(13, 9, format, rng);
            const TSetup setup = RandomSetup(rng);
            const TRect r = RandomRect(rng, -6, 14);
            TDib expected = dst.Clone();
            // PATCOPY reads no source, so the callback returns nothing and dst, passed as the
            // source, is never read.
            ReferenceCombine(expected, setup, r, dst, PATCOPY,
                             [](int64_t, int64_t) { return std::nullopt; });
            Prepare(dst, setup).FillRect(r);
            ASSERT_EQ(Values(dst), Values(expected))
                << "format " << int(format) << " round " << round;
        }
}

TEST(CanvasBlit, ScrollMatchesThePixelModelInEveryFormat) {
    std::mt19937 rng(10);
    for (TPixelFormat format : kAllFormats)
        for (int32_t round = 0; round < 60; ++round) {
            TDib dst = RandomDib(13, 9, format, rng);
            const TSetup setup = RandomSetup(rng);
            const TRect scroll = RandomRect(rng, -4, 12), clip = RandomRect(rng, -4, 12);
            const int32_t dx = int32_t(rng() % 9) - 4, dy = int32_t(rng() % 9) - 4;
            TDib expected = dst.Clone();
            const TDib before = dst.Clone();
            for (int32_t py = 0; py < dst.Height(); ++py)
                for (int32_t px = 0; px < dst.Width(); ++px) {
                    const int64_t lx = px - setup.Origin.X, ly = py - setup.Origin.Y;
                    // A pixel changes only when it is writable, lies logically inside clip, takes
                    // its value from a logical point inside scroll and from a physical point on
                    // the bitmap, and the shift is not zero.
                    if (!Writable(dst, setup, px, py) || !Inside(clip, lx, ly) ||
                        !Inside(scroll, lx - dx, ly - dy) ||
                        !Inside(dst.BoundsRect(), px - dx, py - dy) || (dx == 0 && dy == 0))
                        continue;
                    // Reading from before makes overlap between the source and destination areas
                    // irrelevant.
                    WritePixel(expected.Row(py), px, format, ValueAt(before, px - dx, py - dy));
                }
            Prepare(dst, setup).Scroll(dx, dy, scroll, clip);
            ASSERT_EQ(Values(dst), Values(expected))
                << "format " << int(format) << " round " << round;
        }
}

TEST(CanvasBlit, MonochromeSourcesExpandToBlackAndWhite) {
    TDib mono = MakeDib(2, 1, pf1bit);
    mono.Canvas().SetPixel(1, 0, clWhite);
    TDib grey = MakeDib(2, 1, pf8bit, &GreyPalette());
    for (TPixelFormat format : {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        TDib dst = MakeDib(2, 1, format, &GreyPalette());
        dst.Canvas().BitBlt(0, 0, 2, 1, mono, 0, 0);
        EXPECT_EQ(GetDibPixel(dst, 0, 0), clBlack) << int(format);
        EXPECT_EQ(GetDibPixel(dst, 1, 0), clWhite) << int(format);
    }
    TDib wide = MakeDib(2, 1, pf32bit);
    wide.Canvas().BitBlt(0, 0, 2, 1, mono, 0, 0);
    // A 1-bit white converted to 32 bits becomes every bit, the X byte included.
    EXPECT_EQ(ValueAt(wide, 1, 0), 0xFFFFFFFFu); // white keeps whole pixels when used as a mask
    // Masking a paletted picture with a 1-bit band keeps or clears whole indices.
    for (const TLogPalette* palette : {&SystemPalette(), &GreyPalette()}) {
        TDib indexed = MakeDib(2, 1, pf8bit, palette);
        indexed.Canvas().FillRect(indexed.BoundsRect(), PaletteIndex(0x5A));
        indexed.Canvas().BitBlt(0, 0, 2, 1, mono, 0, 0, SRCAND);
        // With 0 or all-ones bits as the mask, 0x5A & 0 = 0 and 0x5A & 0xFF = 0x5A, whatever the
        // palette's colours are.
        EXPECT_EQ(Values(indexed), (std::vector<TPixelValue>{0, 0x5A}));
    }
}

TEST(CanvasBlit, PatternFollowsTheCanvasOrigin) {
    TDib dst = MakeDib(10, 1, pf8bit, &GreyPalette());
    TCanvas& c = dst.Canvas();
    c.Brush.Style = bsPattern;
    c.Brush.Pattern = {0x7F, 0xFF, 0xFF, 0xFF,
                       0xFF, 0xFF, 0xFF, 0xFF}; // only pattern pixel (0, 0) black
    c.SetOriginOffset({2, 0});
    // With origin (2, 0), logical x from -2 to 8 covers physical x from 0 to 10, and logical (0,
    // 0) is physical 2.
    c.FillRect({-2, 0, 8, 1});
    // Set pattern bits write every bit, 255 at 8 bits.
    std::vector<TPixelValue> expected(10, 255);
    expected[2] = 0; // logical (0, 0)
    EXPECT_EQ(Values(dst), expected);
}

TEST(CanvasBlit, ABlitFromItselfReadsTheOriginalPixels) {
    std::mt19937 rng(11);
    TDib dib = RandomDib(9, 5, pf24bit, rng);
    const TDib before = dib.Clone();
    // The destination lies one pixel right of and below the source. A forward row-by-row copy
    // would therefore reread pixels it had already overwritten.
    dib.Canvas().BitBlt(1, 1, 8, 4, dib, 0, 0);
    for (int32_t y = 1; y < 5; ++y)
        for (int32_t x = 1; x < 9; ++x)
            ASSERT_EQ(ValueAt(dib, x, y), ValueAt(before, x - 1, y - 1));
}
