// Blits, stretches and scrolls of TCanvas.
//
// Every operation first cuts the destination to the target and to the part whose source pixels
// exist, then maps each destination column and row to its source column and row (a table per
// axis), then combines row by row inside each clip piece. Byte-sized formats combine raw bytes
// (the raster operations are bitwise, so bytes give what pixels give); 1- and 4-bit targets
// combine pixel values one at a time.

#include "platform/gdi/Canvas.h"

#include "platform/gdi/CanvasInternals.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace gdi_detail;

namespace {

// Turns pixel values of a source into pixel values of the destination's format and palette.
class TValueConverter {
  public:
    // Chooses how to convert. Matching formats pass values through unchanged when the format is
    // 1-bit or direct colour, or when both palettes match. A 1-bit source becomes the
    // destination's expanded black and white. Other paletted sources get a 256-entry table built
    // through TColor. Any other source keeps kColor and is encoded pixel by pixel.
    TValueConverter(TConstDibView src, const TDibView& dst)
        : FSrc(src.Format()), FDst(dst.Format()), FDstPalette(dst.Palette()),
          FEncode(dst.Format(), dst.Palette()) {
        // Pointer equality covers two null palettes; contents are compared only when both palettes
        // exist.
        const bool samePalette =
            src.Palette() == dst.Palette() ||
            (src.Palette() && dst.Palette() && *src.Palette() == *dst.Palette());
        if (FSrc == FDst && (FSrc == pf1bit || !IsPaletted(FSrc) || samePalette)) {
            FKind = kIdentity;
        } else if (FSrc == pf1bit) {
            FKind = kTable;
            FTable[0] = ExpandedBlack(FDst);
            FTable[1] = ExpandedWhite(FDst);
        } else if (IsPaletted(FSrc)) {
            FKind = kTable;
            // Every index 0 to 255 is filled, so any value masked to a byte finds an entry.
            for (uint32_t i = 0; i < 256; ++i)
                FTable[i] = ColorToPixel(PixelToColor(i, FSrc, src.Palette()), FDst, FDstPalette);
        }
    }
    bool Identity() const { return FKind == kIdentity; }
    // kColor is only chosen for sources that are neither 1-bit nor paletted, so decoding it needs
    // no palette.
    TPixelValue operator()(TPixelValue v) {
        switch (FKind) {
        case kIdentity:
            return v;
        case kTable:
            return FTable[v & 0xFF];
        case kColor:
            return FEncode(PixelToColor(v, FSrc, nullptr));
        }
        return v;
    }

  private:
    enum TKind { kIdentity, kTable, kColor };
    TKind FKind = kColor;
    TPixelFormat FSrc, FDst;
    const TLogPalette* FDstPalette;
    TColorEncoder FEncode;
    std::array<TPixelValue, 256> FTable{};
};

// Repeats the first `period` bytes of buf over its first n bytes.
void RepeatBytes(uint8_t* buf, size_t period, size_t n) {
    // The filled prefix doubles each pass, and a chunk never exceeds what is already filled, so
    // memcpy never overlaps. For example, period 8 and n 20 copy 8 bytes (have 16), then 4 bytes
    // (have 20).
    for (size_t have = std::min(period, n); have < n;) {
        const size_t chunk = std::min(have, n - have);
        std::memcpy(buf + have, buf, chunk);
        have += chunk;
    }
}

// The range of destination indices whose mapped source index lies in [0, limit): maps are
// monotonic, so that range is contiguous.
std::pair<int32_t, int32_t> ValidRange(const std::vector<int32_t>& map, int32_t limit) {
    // Trims invalid entries from both ends; when none is valid, first meets last and the range is
    // empty. For example, map {-1, 0, 1, 5} with limit 3 gives {1, 3}.
    int32_t first = 0, last = int32_t(map.size());
    while (first < last && (map[size_t(first)] < 0 || map[size_t(first)] >= limit))
        ++first;
    while (last > first && (map[size_t(last - 1)] < 0 || map[size_t(last - 1)] >= limit))
        --last;
    return {first, last};
}

// A copy of a whole view's pixels, for blits whose source is their own destination.
struct TSnapshot {
    // Bytes is declared before View, so it is filled before View is made to point into it.
    std::vector<uint8_t> Bytes;
    TConstDibView View;
    explicit TSnapshot(TConstDibView v)
        : Bytes(v.Bits(), v.Bits() + v.ByteSize()),
          View(Bytes.data(), v.Info(), v.Stride(), v.Palette()) {}
};

} // namespace

// xMap and yMap cover the whole area starting at (mapLeft, mapTop); a clip piece indexes them by
// its offset from that corner.
void TCanvas::BlitRows(const TRect& piece, TConstDibView src, const int32_t* xMap,
                       const int32_t* yMap, int32_t mapLeft, int32_t mapTop, uint8_t rop) {
    const bool usesSource = RopUsesSource(rop);
    const bool usesPattern = RopUsesPattern(rop);
    const TPixelFormat format = FTarget.Format();
    const int32_t bits = BitsPerPixel(format);
    const int32_t n = piece.Width();
    TValueConverter convert(src, FTarget);
    const TSpanPaint paint = TSpanPaint::OfBrush(Brush, FTarget, FOrigin);
    const int32_t* xs = xMap + (piece.Left - mapLeft);
    // When the mapped source columns run one by one, identity rows can be read straight from the
    // source row without a copy.
    bool contiguous = true;
    for (int32_t i = 1; i < n && contiguous; ++i)
        contiguous = xs[i] == xs[0] + i;

    // Formats under a byte combine one pixel at a time. The result is masked because Rop3 on whole
    // values can set bits above the pixel's width.
    if (bits < 8) {
        const TPixelValue mask = PixelValueMask(format);
        for (int32_t y = piece.Top; y < piece.Bottom; ++y) {
            const uint8_t* srcRow = usesSource ? src.Row(yMap[y - mapTop]) : nullptr;
            uint8_t* row = FTarget.Row(y);
            for (int32_t i = 0; i < n; ++i) {
                const int32_t x = piece.Left + i;
                const TPixelValue s =
                    usesSource ? convert(ReadPixel(srcRow, xs[i], src.Format())) : 0;
                const TPixelValue p = !usesPattern    ? 0
                                      : paint.Pattern ? paint.At(x, y)
                                                      : paint.Solid;
                const TPixelValue d = ReadPixel(row, x, format);
                WritePixel(row, x, format, Rop3(rop, p, s, d) & mask);
            }
        }
        return;
    }

    const size_t bytesPerPixel = size_t(bits / 8);
    const size_t rowBytes = size_t(n) * bytesPerPixel;
    std::vector<uint8_t> sourceBytes(usesSource ? rowBytes : 0),
        patternBytes(usesPattern ? rowBytes : 0);
    // A solid pattern is the same on every row, so it is filled once before the loop.
    if (usesPattern && !paint.Pattern)
        FillValueSpan(patternBytes.data(), format, 0, n, paint.Solid);
    for (int32_t y = piece.Top; y < piece.Bottom; ++y) {
        const uint8_t* s = nullptr;
        if (usesSource) {
            const uint8_t* srcRow = src.Row(yMap[y - mapTop]);
            // With no conversion and consecutive columns, the source bytes are used in place.
            if (convert.Identity() && contiguous) {
                s = srcRow + size_t(xs[0]) * bytesPerPixel;
            } else if (convert.Identity()) {
                for (int32_t i = 0; i < n; ++i)
                    std::memcpy(&sourceBytes[size_t(i) * bytesPerPixel],
                                srcRow + size_t(xs[i]) * bytesPerPixel, bytesPerPixel);
                s = sourceBytes.data();
            } else {
                // Converted values are written in the destination's format, so Rop3Bytes sees
                // bytes laid out like the target row.
                for (int32_t i = 0; i < n; ++i)
                    WritePixel(sourceBytes.data(), i, format,
                               convert(ReadPixel(srcRow, xs[i], src.Format())));
                s = sourceBytes.data();
            }
        }
        if (usesPattern && paint.Pattern) {
            // The pattern repeats every 8 pixels along x, so only the first 8 are computed and the
            // rest copied. For example, at 24 bits the period is 24 bytes.
            for (int32_t i = 0; i < std::min(n, 8); ++i)
                WritePixel(patternBytes.data(), i, format, paint.At(piece.Left + i, y));
            RepeatBytes(patternBytes.data(), 8 * bytesPerPixel, rowBytes);
        }
        Rop3Bytes(rop, FTarget.Row(y) + size_t(piece.Left) * bytesPerPixel, s,
                  usesPattern ? patternBytes.data() : nullptr, rowBytes);
    }
}

void TCanvas::BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, TConstDibView src, int32_t sx,
                     int32_t sy, uint32_t rop) {
    const uint8_t index = RopIndex(rop);
    const bool usesSource = RopUsesSource(index);
    // An empty source stops the blit only when the raster operation reads it.
    if (w <= 0 || h <= 0 || FTarget.IsEmpty() || (usesSource && src.IsEmpty()))
        return;
    const TRect whole = ToPixels({x, y, ClampCoord(int64_t(x) + w), ClampCoord(int64_t(y) + h)});
    // The destination is cut first to the target, then to the columns and rows whose source pixel
    // exists. For example, whole.Left 10 and sx -5 give dx 15, so with a source 20 wide only pixel
    // columns 15 to 34 remain, and column 15 reads source column 0.
    TRect d = IntersectRect(whole, FTarget.BoundsRect());
    // Destination pixel (X, Y) reads source pixel (X - dx, Y - dy).
    const int64_t dx = int64_t(whole.Left) - sx, dy = int64_t(whole.Top) - sy;
    if (usesSource)
        d = IntersectRect(d, {ClampCoord(dx), ClampCoord(dy), ClampCoord(dx + src.Width()),
                              ClampCoord(dy + src.Height())});
    if (d.IsEmpty())
        return;
    // Because d was cut to the source, every entry of both maps lies inside the source.
    std::vector<int32_t> xMap(size_t(d.Width())), yMap(size_t(d.Height()));
    for (int32_t i = 0; i < d.Width(); ++i)
        xMap[size_t(i)] = int32_t(d.Left + i - dx);
    for (int32_t i = 0; i < d.Height(); ++i)
        yMap[size_t(i)] = int32_t(d.Top + i - dy);
    std::optional<TSnapshot> own;
    // A source sharing the target's pixels is copied first, so overlapping pixels read their
    // values from before the blit.
    if (usesSource && src.Bits() == FTarget.Bits())
        src = own.emplace(src).View;
    ForEachPiece(d, [&](const TRect& p) {
        BlitRows(p, src, xMap.data(), yMap.data(), d.Left, d.Top, index);
    });
}

void TCanvas::StretchBlt(const TRect& dst, TConstDibView src, const TRect& srcRect, uint32_t rop) {
    const uint8_t index = RopIndex(rop);
    const bool usesSource = RopUsesSource(index);
    if (FTarget.IsEmpty() || (usesSource && src.IsEmpty()))
        return;
    const TRect d = ToPixels(dst);
    const int64_t dw = std::abs(int64_t(d.Right) - d.Left),
                  dh = std::abs(int64_t(d.Bottom) - d.Top);
    const int64_t sw = std::abs(int64_t(srcRect.Right) - srcRect.Left),
                  sh = std::abs(int64_t(srcRect.Bottom) - srcRect.Top);
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    // An axis is mirrored when exactly one of the two rectangles is flipped on it; flipping both
    // cancels.
    const bool mirrorX = (d.Right < d.Left) != (srcRect.Right < srcRect.Left);
    const bool mirrorY = (d.Bottom < d.Top) != (srcRect.Bottom < srcRect.Top);
    const int32_t dLeft = std::min(d.Left, d.Right), dTop = std::min(d.Top, d.Bottom);
    const int32_t sLeft = std::min(srcRect.Left, srcRect.Right),
                  sTop = std::min(srcRect.Top, srcRect.Bottom);
    // Only the target bounds are applied here; the clip is applied later, piece by piece.
    TRect area = IntersectRect({dLeft, dTop, ClampCoord(dLeft + dw), ClampCoord(dTop + dh)},
                               FTarget.BoundsRect());
    if (area.IsEmpty())
        return;
    // Indices count from the unclipped start, so a cut area samples exactly as the full one would.
    // For example, dLen 4 and sLen 2 give j = 2/8, 6/8, 10/8, 14/8 = 0, 0, 1, 1; mirrored, 1, 1,
    // 0, 0.
    auto makeMap = [](int32_t from, int32_t count, int32_t start, int64_t dLen, int32_t sStart,
                      int64_t sLen, bool mirror) {
        std::vector<int32_t> map(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            const int64_t i = int64_t(from) + k - start;
            int64_t j = ((2 * i + 1) * sLen) / (2 * dLen);
            if (mirror)
                j = sLen - 1 - j;
            // Out-of-range samples are only clamped here; ValidRange drops them below.
            map[size_t(k)] = ClampCoord(sStart + j);
        }
        return map;
    };
    std::vector<int32_t> xMap = makeMap(area.Left, area.Width(), dLeft, dw, sLeft, sw, mirrorX);
    std::vector<int32_t> yMap = makeMap(area.Top, area.Height(), dTop, dh, sTop, sh, mirrorY);
    // Both maps are monotonic, so trimming each to its valid range leaves a rectangle. The area
    // shifts by the same amounts, so the maps start again at area.Left and area.Top.
    if (usesSource) {
        const auto [x0, x1] = ValidRange(xMap, src.Width());
        const auto [y0, y1] = ValidRange(yMap, src.Height());
        if (x1 <= x0 || y1 <= y0)
            return;
        xMap = std::vector<int32_t>(xMap.begin() + x0, xMap.begin() + x1);
        yMap = std::vector<int32_t>(yMap.begin() + y0, yMap.begin() + y1);
        area = {area.Left + x0, area.Top + y0, area.Left + x1, area.Top + y1};
    }
    std::optional<TSnapshot> own;
    if (usesSource && src.Bits() == FTarget.Bits())
        src = own.emplace(src).View;
    ForEachPiece(area, [&](const TRect& p) {
        BlitRows(p, src, xMap.data(), yMap.data(), area.Left, area.Top, index);
    });
}

namespace {

// Row y's pixels x .. x + n - 1 of `from` copied to row y2 at x2 of `to` (same format).
void CopyPixels(const TDibView& to, int32_t y2, int32_t x2, TConstDibView from, int32_t y,
                int32_t x, int32_t n, std::vector<TPixelValue>& temp) {
    const int32_t bits = BitsPerPixel(to.Format());
    // memmove allows source and destination to overlap within one row, as in a horizontal scroll
    // in place.
    if (bits >= 8) {
        const size_t bpp = size_t(bits / 8);
        std::memmove(to.Row(y2) + size_t(x2) * bpp, from.Row(y) + size_t(x) * bpp, size_t(n) * bpp);
        return;
    }
    // Sub-byte pixels are read completely into temp before any are written, so overlapping runs
    // stay correct.
    temp.resize(size_t(n));
    ReadValues(from, y, x, n, temp.data());
    WriteValues(to, y2, x2, n, temp.data());
}

} // namespace

void TCanvas::Scroll(int32_t dx, int32_t dy, const TRect& scroll, const TRect& clip) {
    if (FTarget.IsEmpty())
        return;
    const TRect bounds = FTarget.BoundsRect();
    const TRect s = IntersectRect(ToPixels(scroll), bounds);
    const TRect c = IntersectRect(ToPixels(clip), bounds);
    // Every pixel of moved comes from s shifted by (-dx, -dy), so only pixels that were inside the
    // scroll rectangle are read. For example, scroll (0, 0, 100, 100) with dx 10 and a clip of the
    // whole target gives moved (10, 0, 100, 100), read from columns 0 to 89.
    const TRect moved = IntersectRect(OffsetRect(s, dx, dy), c);
    if (moved.IsEmpty() || (dx == 0 && dy == 0))
        return;
    std::vector<TRect> pieces;
    // The pieces are collected first because their count decides whether a snapshot is needed.
    ForEachPiece(moved, [&](const TRect& p) { pieces.push_back(p); });
    // One piece moves in place, rows taken in the order that reads each before it is written;
    // several could overwrite each other's sources, so they copy from a snapshot.
    std::optional<TSnapshot> own;
    TConstDibView from = FTarget;
    if (pieces.size() > 1)
        from = own.emplace(FTarget).View;
    std::vector<TPixelValue> temp;
    for (const TRect& p : pieces) {
        for (int32_t k = 0; k < p.Height(); ++k) {
            // Moving down (dy > 0) takes rows from the bottom up, so each source row above is read
            // before it is overwritten; moving up takes them from the top down.
            const int32_t y = dy > 0 ? p.Bottom - 1 - k : p.Top + k;
            CopyPixels(FTarget, y, p.Left, from, y - dy, p.Left - dx, p.Width(), temp);
        }
    }
}
