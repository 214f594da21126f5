#pragma once
// Pieces the canvas's source files share: resolved paints, span fills, clip arithmetic. Not part
// of the platform's interface.

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PixelCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gdi_detail {

// Coordinates are kept within +-2^30 so sums of two never overflow 32 bits.
constexpr int64_t kCoordLimit = int64_t(1) << 30;
inline int32_t ClampCoord(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}

inline TRect OffsetRect(const TRect& r, int32_t dx, int32_t dy) {
    return {ClampCoord(int64_t(r.Left) + dx), ClampCoord(int64_t(r.Top) + dy),
            ClampCoord(int64_t(r.Right) + dx), ClampCoord(int64_t(r.Bottom) + dy)};
}

// Appends the parts of r outside cut (at most four) to out.
template <class TOut> void SubtractRect(const TRect& r, const TRect& cut, TOut& out) {
    const TRect common = IntersectRect(r, cut);
    if (common.IsEmpty()) {
        out.push_back(r);
        return;
    }
    if (r.Top < common.Top)
        out.push_back({r.Left, r.Top, r.Right, common.Top});
    if (common.Left > r.Left)
        out.push_back({r.Left, common.Top, common.Left, common.Bottom});
    if (common.Right < r.Right)
        out.push_back({common.Right, common.Top, r.Right, common.Bottom});
    if (common.Bottom < r.Bottom)
        out.push_back({r.Left, common.Bottom, r.Right, r.Bottom});
}

// What a 1-bit source's or a pattern's 1 (white) and 0 (black) become in a format: every bit of
// a pixel set, and none.
TPixelValue ExpandedWhite(TPixelFormat format);
TPixelValue ExpandedBlack(TPixelFormat format);

// Pixels x0 .. x1 - 1 of a row set to one value.
void FillValueSpan(uint8_t* row, TPixelFormat format, int32_t x0, int32_t x1, TPixelValue value);

} // namespace gdi_detail

// A pen or brush resolved for one target: one value, or a pattern of two values.
struct TCanvas::TSpanPaint {
    bool Visible = false;
    bool Pattern = false;
    TPixelValue Solid = 0;
    TPixelValue Black = 0;
    TPixelValue White = 0;
    TMonoPattern Rows{};
    TPoint Origin; // the pixel where pattern pixel (0, 0) lies

    static TSpanPaint OfBrush(const TBrush& brush, const TDibView& target, TPoint origin);
    static TSpanPaint OfPen(const TPen& pen, const TDibView& target);
    static TSpanPaint OfColor(TColor color, const TDibView& target);

    // The value at pixel (x, y) of a pattern paint.
    TPixelValue At(int32_t x, int32_t y) const {
        const uint8_t bits = Rows[size_t((y - Origin.Y) & 7)];
        return (bits >> (7 - ((x - Origin.X) & 7))) & 1 ? White : Black;
    }
    // Pixels x0 .. x1 - 1 of pixel row y, already clipped.
    void Fill(const TDibView& target, int32_t y, int32_t x0, int32_t x1) const;
};

// Calls fn(piece) for each disjoint part of r (pixels) inside the target and the clip.
template <class F> void TCanvas::ForEachPiece(const TRect& r, F&& fn) const {
    TRect start = IntersectRect(r, FTarget.BoundsRect());
    if (FHasInclude)
        start = IntersectRect(start, FInclude);
    if (start.IsEmpty() || FTarget.Bits() == nullptr)
        return;
    if (FExcludes.empty()) {
        fn(start);
        return;
    }
    std::vector<TRect> pieces{start}, next;
    for (const TRect& cut : FExcludes) {
        next.clear();
        for (const TRect& p : pieces)
            gdi_detail::SubtractRect(p, cut, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    for (const TRect& p : pieces)
        fn(p);
}
