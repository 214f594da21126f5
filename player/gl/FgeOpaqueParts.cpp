#include "player/gl/FgeOpaqueParts.h"

#include <algorithm>
#include <cmath>

#include "platform/gr32/Bitmap32.h"

namespace {

// Small enough to follow a caption or a frame's border closely, large enough that the parts of a
// full-HD picture stay a handful of rectangles.
constexpr int kCell = 32;

// Rectangles that share nothing: the plane cut into slabs at every top and bottom, and in each
// slab the union of the rectangles that cross it, as separate runs. A pixel drawn twice would be
// blended twice.
std::vector<TRect> Disjoint(const std::vector<TRect>& Rects) {
    std::vector<int32_t> edges;
    for (const TRect& r : Rects) {
        edges.push_back(r.Top);
        edges.push_back(r.Bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<TRect> result;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int32_t top = edges[i], bottom = edges[i + 1];
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (const TRect& r : Rects)
            if (r.Top <= top && r.Bottom >= bottom)
                runs.emplace_back(r.Left, r.Right);
        std::sort(runs.begin(), runs.end());
        std::vector<TRect> slab;
        for (const auto& [left, right] : runs) {
            if (!slab.empty() && left <= slab.back().Right)
                slab.back().Right = std::max(slab.back().Right, right);
            else
                slab.push_back({left, top, right, bottom});
        }
        // A slab whose runs continue the previous slab's exactly grows it instead.
        for (const TRect& s : slab) {
            auto above = std::find_if(result.begin(), result.end(), [&](const TRect& r) {
                return r.Bottom == s.Top && r.Left == s.Left && r.Right == s.Right;
            });
            if (above != result.end())
                above->Bottom = s.Bottom;
            else
                result.push_back(s);
        }
    }
    return result;
}

} // namespace

std::vector<TFloatRect> FindOpaqueParts(const TBitmap32& Picture) {
    const int w = Picture.Width(), h = Picture.Height();
    if (w <= 0 || h <= 0)
        return {};
    const int columns = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    std::vector<uint8_t> opaque(std::size_t(columns) * rows, 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* cells = &opaque[std::size_t(y / kCell) * columns];
        const TColor32* row = Picture.Row(y).data();
        for (int c = 0; c < columns; ++c) {
            if (cells[c])
                continue;
            const int end = std::min(w, (c + 1) * kCell);
            for (int x = c * kCell; x < end; ++x)
                if (row[x] >> 24) {
                    cells[c] = 1;
                    break;
                }
        }
    }
    std::vector<TRect> cellRects;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;) {
            if (!opaque[std::size_t(r) * columns + c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && opaque[std::size_t(r) * columns + c])
                ++c;
            cellRects.push_back({start, r, c, r + 1});
        }
    std::vector<TFloatRect> parts;
    for (const TRect& r : Disjoint(cellRects))
        parts.push_back({float(r.Left * kCell) / w, float(r.Top * kCell) / h,
                         float(std::min(w, r.Right * kCell)) / w,
                         float(std::min(h, r.Bottom * kCell)) / h});
    return parts;
}

std::vector<TRect> OpaqueWindowRects(const std::vector<TFloatRect>& Parts, const TFloatRect& Quad,
                                     float MarginX, float MarginY, const TRect& Bounds) {
    // Far beyond the bounds nothing is drawn anyway; clamping first keeps the conversions defined.
    const auto clampX = [&](float x) {
        return std::clamp(x, float(Bounds.Left) - 2, float(Bounds.Right) + 2);
    };
    const auto clampY = [&](float y) {
        return std::clamp(y, float(Bounds.Top) - 2, float(Bounds.Bottom) + 2);
    };
    std::vector<TRect> rects;
    const float width = Quad.Right - Quad.Left, height = Quad.Bottom - Quad.Top;
    for (const TFloatRect& p : Parts) {
        const float x0 = clampX(Quad.Left + (p.Left - MarginX) * width);
        const float x1 = clampX(Quad.Left + (p.Right + MarginX) * width);
        const float y0 = clampY(Quad.Top + (p.Top - MarginY) * height);
        const float y1 = clampY(Quad.Top + (p.Bottom + MarginY) * height);
        const TRect r = IntersectRect(
            {int32_t(std::floor(std::min(x0, x1))) - 1, int32_t(std::floor(std::min(y0, y1))) - 1,
             int32_t(std::ceil(std::max(x0, x1))) + 1, int32_t(std::ceil(std::max(y0, y1))) + 1},
            Bounds);
        if (!r.IsEmpty())
            rects.push_back(r);
    }
    return Disjoint(rects);
}
