#pragma once
// Thick straight lines drawn with a square brush on a grid of cells (mosaic grout lines), shared
// by the binary mask and the supersampled pixel buffer.
//
// A brush of width n covers [p - d, p + e] on both axes with e = n div 2 and d = (n - 1) div 2
// (truncating, so width 0 and 1 both give a single cell). Both end points are stamped. A vertical
// line fills the band [x - d, x + e] over [min y - d, max y + e]. Any other line is walked along
// its longer axis (x when |dy| < |dx|, else y) from min + d to max - d; at each step the other
// coordinate is interpolated from the first end point and rounded to nearest (halves to even),
// and a run across the line, [c - d, c + e], is filled. Every fill is clipped to the grid.
// End points beyond +-2^29 draw nothing (no grid comes near; it keeps the arithmetic exact).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace BrushLineDetail {

// n / d rounded to nearest with halves to even; d != 0.
inline int64_t RoundDiv(int64_t n, int64_t d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    int64_t q = n / d;
    int64_t r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    return q;
}

} // namespace BrushLineDetail

// fill(left, top, right, bottom): a non-empty half-open rectangle inside [0, width) x [0, height).
template <class TFill>
void DrawBrushLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t brushWidth,
                   int32_t width, int32_t height, TFill fill) {
    using BrushLineDetail::RoundDiv;
    constexpr int32_t kLimit = 1 << 29;
    for (int32_t c : {x1, y1, x2, y2})
        if (c < -kLimit || c > kLimit)
            return;
    const int64_t e = int64_t(brushWidth) / 2;
    const int64_t d = (int64_t(brushWidth) - 1) / 2;
    const int64_t minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const int64_t minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // Inclusive bounds, clipped; nothing to do outside the grid.
    auto rect = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
        left = std::max<int64_t>(left, 0);
        top = std::max<int64_t>(top, 0);
        right = std::min<int64_t>(right, int64_t(width) - 1);
        bottom = std::min<int64_t>(bottom, int64_t(height) - 1);
        if (left <= right && top <= bottom)
            fill(int32_t(left), int32_t(top), int32_t(right + 1), int32_t(bottom + 1));
    };
    if (maxX + e < 0 || minX - d >= width || maxY + e < 0 || minY - d >= height)
        return;
    rect(x1 - d, y1 - d, x1 + e, y1 + e);
    rect(x2 - d, y2 - d, x2 + e, y2 + e);
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    if (dx == 0) {
        rect(x1 - d, minY - d, x1 + e, maxY + e);
    } else if (std::abs(dy) < std::abs(dx)) {
        const int64_t from = std::max<int64_t>(minX + d, 0);
        const int64_t to = std::min<int64_t>(maxX - d, int64_t(width) - 1);
        for (int64_t x = from; x <= to; ++x) {
            const int64_t y = RoundDiv(int64_t(y1) * dx + (x - x1) * dy, dx);
            rect(x, y - d, x, y + e);
        }
    } else {
        const int64_t from = std::max<int64_t>(minY + d, 0);
        const int64_t to = std::min<int64_t>(maxY - d, int64_t(height) - 1);
        for (int64_t y = from; y <= to; ++y) {
            const int64_t x = RoundDiv(int64_t(x1) * dy + (y - y1) * dx, dy);
            rect(x - d, y, x + e, y);
        }
    }
}
