// Lines, polygons and ellipses of TCanvas.
//
// Lines: from (x0, y0) towards (x1, y1), one pixel per step along the longer axis, the end point
// excluded. Step k (0 <= k < n, n the longer extent, m the shorter) moves k along the longer axis
// and floor((2 k m + n) / (2 n)) along the shorter one, in the line's directions: the nearest
// pixel, halves rounded away from the start. Exact 45-degree lines take one diagonal step each.
// Steps are computed directly, not accumulated, so a line far outside the target costs only
// the steps inside it.
//
// Polygons: a pixel is filled when its centre lies inside an odd number of times; a crossing of
// the row through centres (y + 1/2) at xc fills pixels whose centres lie at or right of xc, up to
// the next crossing. The outline is the pen's closed polyline.
//
// Ellipses in (L, T, R, B): with a = R - L, b = B - T and the centre doubled (L + R, T + B), pixel
// (x, y) is inside when (2x + 1 - L - R)^2 b^2 + (2y + 1 - T - B)^2 a^2 <= a^2 b^2, evaluated in
// exact integers. Border pixels (inside, with a 4-neighbour outside) take the pen, the rest the
// brush.

#include "platform/gdi/Canvas.h"

#include "platform/gdi/CanvasInternals.h"

#include <cmath>
#include <vector>

using namespace gdi_detail;

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

uint64_t ISqrt(uint64_t v) {
    uint64_t r = uint64_t(std::sqrt(double(v)));
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

} // namespace

void TCanvas::PlotLine(TPoint from, TPoint to, const TSpanPaint& pen) {
    if (!pen.Visible || FTarget.IsEmpty())
        return;
    const int64_t dx = int64_t(to.X) - from.X, dy = int64_t(to.Y) - from.Y;
    const int64_t adx = std::abs(dx), ady = std::abs(dy);
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    if (dy == 0 || dx == 0) { // straight lines are spans
        if (dy == 0 && dx != 0) {
            const int32_t x0 = dx > 0 ? from.X : ClampCoord(int64_t(to.X) + 1);
            const int32_t x1 = dx > 0 ? to.X : ClampCoord(int64_t(from.X) + 1);
            const int32_t span[2] = {x0, x1};
            PaintSpans(pen, from.Y, span);
        } else if (dx == 0 && dy != 0) {
            const int32_t y0 = dy > 0 ? from.Y : ClampCoord(int64_t(to.Y) + 1);
            const int32_t y1 = dy > 0 ? to.Y : ClampCoord(int64_t(from.Y) + 1);
            ForEachPiece({from.X, y0, ClampCoord(int64_t(from.X) + 1), y1}, [&](const TRect& p) {
                for (int32_t y = p.Top; y < p.Bottom; ++y)
                    pen.Fill(FTarget, y, p.Left, p.Right);
            });
        }
        return;
    }
    const bool xMajor = adx >= ady;
    const int64_t n = xMajor ? adx : ady, m = xMajor ? ady : adx;
    // Only the steps whose major coordinate lies inside the target.
    const int64_t major0 = xMajor ? from.X : from.Y, majorDir = xMajor ? sx : sy;
    const int64_t majorLimit = xMajor ? FTarget.Width() : FTarget.Height();
    int64_t kFirst = 0, kLast = n - 1;
    if (majorDir > 0) {
        kFirst = std::max<int64_t>(kFirst, -major0);
        kLast = std::min<int64_t>(kLast, majorLimit - 1 - major0);
    } else {
        kFirst = std::max<int64_t>(kFirst, major0 - (majorLimit - 1));
        kLast = std::min<int64_t>(kLast, major0);
    }
    for (int64_t k = kFirst; k <= kLast; ++k) {
        const int64_t minor = FloorDiv(2 * k * m + n, 2 * n);
        const int64_t x = from.X + (xMajor ? k : minor) * sx;
        const int64_t y = from.Y + (xMajor ? minor : k) * sy;
        if (x < 0 || y < 0 || x >= FTarget.Width() || y >= FTarget.Height())
            continue;
        const int32_t ix = int32_t(x), iy = int32_t(y);
        ForEachPiece({ix, iy, ix + 1, iy + 1},
                     [&](const TRect&) { pen.Fill(FTarget, iy, ix, ix + 1); });
    }
}

void TCanvas::LineTo(int32_t x, int32_t y) {
    const TPoint from{ClampCoord(int64_t(FPenPos.X) + FOrigin.X),
                      ClampCoord(int64_t(FPenPos.Y) + FOrigin.Y)};
    const TPoint to{ClampCoord(int64_t(x) + FOrigin.X), ClampCoord(int64_t(y) + FOrigin.Y)};
    PlotLine(from, to, TSpanPaint::OfPen(Pen, FTarget));
    FPenPos = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    const TSpanPaint pen = TSpanPaint::OfPen(Pen, FTarget);
    for (size_t i = 1; i < points.size(); ++i) {
        const TPoint a{ClampCoord(int64_t(points[i - 1].X) + FOrigin.X),
                       ClampCoord(int64_t(points[i - 1].Y) + FOrigin.Y)};
        const TPoint b{ClampCoord(int64_t(points[i].X) + FOrigin.X),
                       ClampCoord(int64_t(points[i].Y) + FOrigin.Y)};
        PlotLine(a, b, pen);
    }
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    if (points.size() < 2 || FTarget.IsEmpty())
        return;
    std::vector<TPoint> p(points.size());
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (size_t i = 0; i < points.size(); ++i) {
        p[i] = {ClampCoord(int64_t(points[i].X) + FOrigin.X),
                ClampCoord(int64_t(points[i].Y) + FOrigin.Y)};
        top = std::min(top, p[i].Y);
        bottom = std::max(bottom, p[i].Y);
    }
    const TSpanPaint brush = TSpanPaint::OfBrush(Brush, FTarget, FOrigin);
    if (brush.Visible) {
        std::vector<double> crossings;
        std::vector<int32_t> spans;
        const int32_t y0 = std::max(top, 0), y1 = std::min(bottom, FTarget.Height());
        for (int32_t y = y0; y < y1; ++y) {
            crossings.clear();
            const int64_t yc2 = 2 * int64_t(y) + 1; // the row's centre line, doubled
            for (size_t i = 0; i < p.size(); ++i) {
                const TPoint a = p[i], b = p[(i + 1) % p.size()];
                const int64_t a2 = 2 * int64_t(a.Y), b2 = 2 * int64_t(b.Y);
                if ((a2 <= yc2 && yc2 < b2) || (b2 <= yc2 && yc2 < a2))
                    crossings.push_back(a.X +
                                        double(yc2 - a2) * (double(b.X) - a.X) / double(b2 - a2));
            }
            std::sort(crossings.begin(), crossings.end());
            spans.clear();
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                spans.push_back(ClampCoord(int64_t(std::ceil(crossings[i] - 0.5))));
                spans.push_back(ClampCoord(int64_t(std::ceil(crossings[i + 1] - 0.5))));
            }
            PaintSpans(brush, y, spans);
        }
    }
    const TSpanPaint pen = TSpanPaint::OfPen(Pen, FTarget);
    for (size_t i = 0; i < p.size(); ++i)
        PlotLine(p[i], p[(i + 1) % p.size()], pen);
}

void TCanvas::Ellipse(const TRect& rect) {
    const TRect r = ToPixels(rect);
    const int64_t left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
    const int64_t top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
    const int64_t a = right - left, b = bottom - top;
    if (a == 0 || b == 0 || FTarget.IsEmpty())
        return;
    const TSpanPaint brush = TSpanPaint::OfBrush(Brush, FTarget, FOrigin);
    const TSpanPaint pen = TSpanPaint::OfPen(Pen, FTarget);
    // Row y's inside pixels [first, last + 1), empty when first > last.
    struct TRowSpan {
        int64_t First = 1, Last = 0;
        bool Empty() const { return First > Last; }
    };
    auto rowSpan = [&](int64_t y) {
        TRowSpan s;
        if (y < top || y >= bottom)
            return s;
        const int64_t v = 2 * y + 1 - (top + bottom);
        const __int128 rhs = __int128(a) * a * (__int128(b) * b - __int128(v) * v);
        if (rhs < 0)
            return s;
        const uint64_t root = ISqrt(uint64_t(rhs / (__int128(b) * b)));
        const int64_t sum = left + right - 1; // 2x + 1 - (L + R) = u  <=>  x = (u + L + R - 1) / 2
        s.First = CeilDiv(sum - int64_t(root), 2);
        s.Last = FloorDiv(sum + int64_t(root), 2);
        return s;
    };
    const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(bottom, FTarget.Height());
    for (int64_t y = y0; y < y1; ++y) {
        const TRowSpan s = rowSpan(y);
        if (s.Empty())
            continue;
        const TRowSpan above = rowSpan(y - 1), below = rowSpan(y + 1);
        // Interior: pixels whose neighbours left, right, above and below are all inside.
        int64_t inFirst = s.First + 1, inLast = s.Last - 1;
        if (above.Empty() || below.Empty()) {
            inFirst = s.Last + 1;
            inLast = s.Last;
        } else {
            inFirst = std::max({inFirst, above.First, below.First});
            inLast = std::min({inLast, above.Last, below.Last});
        }
        const int32_t iy = int32_t(y);
        auto clampX = [](int64_t x) { return ClampCoord(x); };
        if (inFirst > inLast) {
            const int32_t all[2] = {clampX(s.First), clampX(s.Last + 1)};
            PaintSpans(pen.Visible ? pen : brush, iy, all);
            continue;
        }
        const int32_t inner[2] = {clampX(inFirst), clampX(inLast + 1)};
        const int32_t border[4] = {clampX(s.First), clampX(inFirst), clampX(inLast + 1),
                                   clampX(s.Last + 1)};
        PaintSpans(brush, iy, inner);
        PaintSpans(pen.Visible ? pen : brush, iy, border);
    }
}
