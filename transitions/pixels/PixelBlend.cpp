/*
 * Mixes a new picture over an old one, and tints a picture toward a colour, either through a
 * dither pattern blitted by the canvas or by arithmetic on each byte. DitherOrder and
 * SetDitherPixel blacken pattern cells one at a time in a fixed order, so a larger count blackens
 * more cells; both BlendPictures and TintPicture use them when the caller passes a pattern.
 * Without a pattern, BlendPictures hands whole runs or single rows to the row loops of
 * BlendRows.h. TintPicture instead maps each channel through lookup tables, which are cached in
 * the caller's TTintTables and rebuilt only when the colour, translucency or format changes.
 */
#include "transitions/pixels/PixelBlend.h"

#include "platform/gdi/PixelCodec.h"
#include "transitions/pixels/BitmapSetup.h"
#include "transitions/pixels/BlendRows.h"
#include "transitions/pixels/ScreenHelpers.h"

#include <algorithm>

// Entry i - 1 is the cell that SetDitherPixel blackens for count i, and every coordinate lies in
// 0..7.
const std::array<TPoint, 64> DitherOrder = {{
    {4, 4}, {0, 0}, {4, 0}, {0, 4}, {6, 6}, {2, 2}, {6, 2}, {2, 6}, {6, 4}, {2, 0}, {6, 0},
    {2, 4}, {4, 6}, {0, 2}, {4, 2}, {0, 6}, {5, 7}, {1, 3}, {5, 3}, {1, 7}, {7, 5}, {3, 1},
    {7, 1}, {3, 5}, {7, 7}, {3, 3}, {7, 3}, {3, 7}, {5, 5}, {1, 1}, {5, 1}, {1, 5}, {5, 4},
    {1, 0}, {5, 0}, {1, 4}, {7, 6}, {3, 2}, {7, 2}, {3, 6}, {7, 4}, {3, 0}, {7, 0}, {3, 4},
    {5, 6}, {1, 2}, {5, 2}, {1, 6}, {6, 7}, {2, 3}, {6, 3}, {2, 7}, {4, 5}, {0, 1}, {4, 1},
    {0, 5}, {4, 7}, {0, 3}, {4, 3}, {0, 7}, {6, 5}, {2, 1}, {6, 1}, {2, 5},
}};

// Counts outside 1..64 do nothing. A cell past the pattern's width or height is skipped, so a
// smaller pattern gets fewer black cells.
void SetDitherPixel(TDib& pattern, int32_t i) {
    if (i < 1 || i > 64)
        return;
    const TPoint p = DitherOrder[size_t(i - 1)];
    if (p.X < pattern.Width() && p.Y < pattern.Height())
        SetDibPixel(pattern.View(), p.X, p.Y, clBlack);
}

void BlendDithered(TDibView output, TConstDibView newPicture, int32_t count, TDib& pattern) {
    // Blackens cells 1 to count (at most 64) and clears none, so cells left black by earlier calls
    // on the same pattern stay black. A count of 0 or less still blits.
    for (int32_t i = 1; i <= std::min(count, 64); ++i)
        SetDitherPixel(pattern, i);
    TCanvas canvas(output);
    canvas.Brush = TBrush::FromPattern(pattern);
    canvas.BitBlt(0, 0, newPicture.Width(), newPicture.Height(), newPicture, 0, 0,
                  ropSrcWherePatternBlack);
}

void BlendPictures(TDibView output, TConstDibView newPicture, TConstDibView oldPicture,
                   int32_t equalPercent, int32_t level, TPixelFormat format, TDib* pattern) {
    if (pattern) {
        BlendDithered(output, newPicture, level, *pattern);
        return;
    }
    const TDibInfo info = newPicture.Info();
    // All three pictures must match newPicture's info, and only true-colour formats are mixed
    // here; any mismatch leaves output untouched.
    if (!IsTrueColor(format) || info.Format != format || oldPicture.Info() != info ||
        output.Info() != info || newPicture.IsEmpty() || oldPicture.IsEmpty() || output.IsEmpty())
        return;
    // Rows are padded to 32 bits, so rowBytes can exceed width times bytes per pixel.
    const size_t rowBytes = size_t(ScanLineSize(newPicture, format, 32));
    const size_t total = rowBytes * size_t(info.Height);
    const TBlendRowLoops& loops = FastBlendLoops();
    const bool skipEqual = equalPercent >= 10;
    // A picture whose rows follow each other without gaps is one run; others go row by row.
    auto forEachRun = [&](auto&& run) {
        const ptrdiff_t packed = ptrdiff_t(rowBytes);
        // The picture is mixed in one call of total bytes only when all three strides equal the
        // padded row size, which a negative stride never does.
        if (output.Stride() == packed && newPicture.Stride() == packed &&
            oldPicture.Stride() == packed) {
            run(output.Bits(), newPicture.Bits(), oldPicture.Bits(), total);
            return;
        }
        for (int32_t y = 0; y < info.Height; ++y)
            run(output.Row(y), newPicture.Row(y), oldPicture.Row(y), rowBytes);
    };
    if (format == pf15bit || format == pf16bit) {
        // The 15- and 16-bit loops take a level of 0..31 and a pixel count, which is half the byte
        // count.
        const uint32_t l = uint32_t(std::clamp(level, 0, 31));
        const auto pixels = format == pf15bit ? loops.Pixels555 : loops.Pixels565;
        forEachRun([&](uint8_t* o, const uint8_t* n, const uint8_t* d, size_t bytes) {
            pixels(o, n, d, bytes / 2, l, skipEqual);
        });
        return;
    }
    const uint32_t l = uint32_t(std::clamp(level, 0, 255));
    // Pictures of at least 4096 bytes on a processor with MMX go to the byte loop with the clamped
    // level as it stands, and equal bytes are never skipped there.
    if (MMXAvailable() && total > 4095) {
        forEachRun([&](uint8_t* o, const uint8_t* n, const uint8_t* d, size_t bytes) {
            loops.Bytes(o, n, d, bytes, l);
        });
        return;
    }
    // Levels above 128 gain one so that 255 reaches 256: 128 stays 128, 200 becomes 201 and 255
    // becomes 256.
    const uint32_t weight = l <= 128 ? l : l + 1;
    const auto bytes = skipEqual ? loops.BytesSkipEqual : loops.Bytes;
    forEachRun([&](uint8_t* o, const uint8_t* n, const uint8_t* d, size_t count) {
        bytes(o, n, d, count, weight);
    });
}

namespace {

void BuildTintTables(std::array<std::array<uint8_t, 256>, 3>& out, TPixelFormat format,
                     int32_t translucency, TColor color) {
    if (format == pf15bit || format == pf16bit) {
        // The colour as the format stores it.
        const TPixelValue v = ColorToPixel(color, format, nullptr);
        // Unpacks the colour into 5-bit red and blue and a 5- or 6-bit green, the same fields
        // TintPicture reads from each pixel.
        const bool six = format == pf16bit;
        const uint32_t c[3] = {six ? (v >> 11) & 31 : (v >> 10) & 31,
                               six ? (v >> 5) & 63 : (v >> 5) & 31, v & 31};
        for (int32_t ch = 0; ch < 3; ++ch) {
            const bool green6 = six && ch == 1;
            const int32_t size = green6 ? 64 : 32, shift = green6 ? 6 : 5;
            // t scales translucency to the channel's range, plus one, so translucency 255 gives t
            // = size.
            const int32_t t = green6 ? translucency / 4 + 1 : translucency / 8 + 1;
            // The entry is ((c + 1)(size - t) + t(i + 1)) >> shift, minus 1, which stays in
            // 0..size - 1. Example: translucency 255 on a 5-bit channel gives t = 32, and 32(i +
            // 1) >> 5 minus 1 = i, so the pixel is unchanged.
            for (int32_t i = 0; i < size; ++i)
                out[size_t(ch)][size_t(i)] =
                    uint8_t((((int32_t(c[ch]) + 1) * (size - t) + t * (i + 1)) >> shift) - 1);
        }
        return;
    }
    const int32_t c[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    // The same blend on 8-bit channels, with weight T + 1 on the pixel and 255 - T on the colour.
    // T = 255 gives (256(i + 1) >> 8) - 1 = i. Results stay in 0..255 for T in 0..255, which
    // TintPicture ensures by clamping.
    const int32_t T = translucency;
    for (int32_t ch = 0; ch < 3; ++ch)
        for (int32_t i = 0; i < 256; ++i)
            out[size_t(ch)][size_t(i)] =
                uint8_t((((T + 1) * (i + 1) - (c[ch] + 1) * (T - 255)) >> 8) - 1);
}

} // namespace

void TintPicture(TDibView picture, TDib* pattern, TPixelFormat format, int32_t translucency,
                 const TRect& rect, TColor color, TTintTables& tables) {
    if (picture.IsEmpty() || picture.Format() != format)
        return;
    // Only the part of rect inside the picture is changed.
    const TRect r = IntersectRect(rect, picture.BoundsRect());
    if (r.IsEmpty())
        return;
    if (pattern) {
        // The count is 64 minus the unclamped translucency, so 48 gives 16 black cells; cells left
        // black by earlier calls stay black here too.
        for (int32_t i = 1; i <= std::clamp(64 - translucency, 0, 64); ++i)
            SetDitherPixel(*pattern, i);
        TDib fill;
        if (!FillBitmap(fill, r.Width(), r.Height(), format, picture.Palette(), color))
            return;
        TCanvas canvas(picture);
        canvas.Brush = TBrush::FromPattern(*pattern);
        // fill is a solid bitmap in the colour, the size of r, copied onto r where the pattern is
        // black.
        canvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), fill, 0, 0, ropSrcWherePatternBlack);
        return;
    }
    // Without a pattern only true-colour formats are tinted; other formats stay as they are.
    if (!IsTrueColor(format))
        return;
    translucency = std::clamp(translucency, 0, 255);
    // The caller's tables are rebuilt only when the colour (its low 24 bits), the clamped
    // translucency or the format differs from the cached values, so repeated calls reuse them.
    if (!tables.FValid || tables.FColor != (color & 0xFFFFFF) ||
        tables.FTranslucency != translucency || tables.FFormat != format) {
        BuildTintTables(tables.FTables, format, translucency, color);
        tables.FValid = true;
        tables.FColor = color & 0xFFFFFF;
        tables.FTranslucency = translucency;
        tables.FFormat = format;
    }
    const auto& [red, green, blue] = tables.FTables;
    // Row by row: a 24-bit picture's rows end in padding that is no pixel.
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* row = picture.Row(y);
        for (int32_t x = r.Left; x < r.Right; ++x) {
            // 15- and 16-bit pixels are both read and written as 16-bit values, and the 555 result
            // sets bit 15.
            if (format == pf15bit || format == pf16bit) {
                const TPixelValue v = TPixelAccess<pf16bit>::Read(row, x);
                const TPixelValue out =
                    format == pf16bit ? (TPixelValue(red[(v >> 11) & 31]) << 11) |
                                            (TPixelValue(green[(v >> 5) & 63]) << 5) | blue[v & 31]
                                      : 0x8000u | (TPixelValue(red[(v >> 10) & 31]) << 10) |
                                            (TPixelValue(green[(v >> 5) & 31]) << 5) | blue[v & 31];
                TPixelAccess<pf16bit>::Write(row, x, out);
            } else {
                // Bytes 0, 1 and 2 are blue, green and red; the fourth byte of a 32-bit pixel is
                // not touched.
                uint8_t* p = row + size_t(x) * (format == pf32bit ? 4 : 3);
                p[0] = blue[p[0]];
                p[1] = green[p[1]];
                p[2] = red[p[2]];
            }
        }
    }
}
