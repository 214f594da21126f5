#include "player/gl/FgeOpaqueParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/gr32/Bitmap32.h"

namespace {

// Small enough to follow a caption or a frame's border closely, large enough that the parts of a
// full-HD picture stay a handful of rectangles.
constexpr int kCell = 32;
// Turned parts are followed in bands this high: the software renderer's tiles, which it skips
// beneath a tile its next drawing covers whole without blending.
constexpr int32_t kBand = 64;

using TRun = std::pair<int32_t, int32_t>;

// The columns the rectangles cover in the rows from Top to Bottom, as sorted separate runs.
std::vector<TRun> RunsAcross(const std::vector<TRect>& Rects, int32_t Top, int32_t Bottom) {
    std::vector<TRun> runs;
    for (const TRect& r : Rects)
        if (!r.IsEmpty() && r.Top <= Top && r.Bottom >= Bottom)
            runs.emplace_back(r.Left, r.Right);
    std::sort(runs.begin(), runs.end());
    std::vector<TRun> merged;
    for (const auto& [left, right] : runs) {
        if (!merged.empty() && left <= merged.back().second)
            merged.back().second = std::max(merged.back().second, right);
        else
            merged.emplace_back(left, right);
    }
    return merged;
}

// Runs less the columns of Minus (both sorted and separate).
std::vector<TRun> RunsLess(const std::vector<TRun>& Runs, const std::vector<TRun>& Minus) {
    std::vector<TRun> result;
    for (TRun run : Runs) {
        for (const TRun& cut : Minus) {
            if (cut.second <= run.first || cut.first >= run.second)
                continue;
            if (cut.first > run.first)
                result.emplace_back(run.first, cut.first);
            run.first = std::max(run.first, cut.second);
            if (run.first >= run.second)
                break;
        }
        if (run.first < run.second)
            result.push_back(run);
    }
    return result;
}

// A cell of the picture counts when Counts says so of each of its rows' runs of pixels; the
// counting cells are gathered into disjoint rectangles relative to the picture.
template <typename TCounts>
std::vector<TFloatRect> CellParts(const TBitmap32& Picture, bool AllRows, TCounts Counts) {
    const int w = Picture.Width(), h = Picture.Height();
    if (w <= 0 || h <= 0)
        return {};
    const int columns = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    // Per cell: decided (1: counts, 0: does not) or, with AllRows, still to be seen in full (2).
    std::vector<uint8_t> counts(std::size_t(columns) * rows, AllRows ? 2 : 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* cells = &counts[std::size_t(y / kCell) * columns];
        const TColor32* row = Picture.Row(y).data();
        for (int c = 0; c < columns; ++c) {
            if (cells[c] != (AllRows ? 2 : 0))
                continue;
            const int begin = c * kCell, end = std::min(w, begin + kCell);
            const bool counted = Counts(row + begin, end - begin);
            if (counted != AllRows)
                cells[c] = counted ? 1 : 0;
        }
    }
    std::vector<TRect> cellRects;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;) {
            if (!counts[std::size_t(r) * columns + c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && counts[std::size_t(r) * columns + c])
                ++c;
            cellRects.push_back({start, r, c, r + 1});
        }
    std::vector<TFloatRect> parts;
    for (const TRect& r : SubtractRects(cellRects, {}))
        parts.push_back({float(r.Left * kCell) / w, float(r.Top * kCell) / h,
                         float(std::min(w, r.Right * kCell)) / w,
                         float(std::min(h, r.Bottom * kCell)) / h});
    return parts;
}

struct TCorner {
    float X = 0;
    float Y = 0;
};

// The corners of Rect (window pixels, y down) turned with the quad about the quad's centre.
std::array<TCorner, 4> TurnedCorners(const TQuadPlace& Quad, const TFloatRect& Rect) {
    const float cx = (Quad.Where.Left + Quad.Where.Right) / 2;
    const float cy = (Quad.Where.Top + Quad.Where.Bottom) / 2;
    const float radians = Quad.Angle * std::numbers::pi_v<float> / 180;
    const float c = std::cos(radians), s = std::sin(radians);
    const TCorner plain[4] = {{Rect.Left, Rect.Top},
                              {Rect.Right, Rect.Top},
                              {Rect.Right, Rect.Bottom},
                              {Rect.Left, Rect.Bottom}};
    std::array<TCorner, 4> turned;
    for (int i = 0; i < 4; ++i) {
        const float dx = plain[i].X - cx, dy = plain[i].Y - cy;
        // Counter-clockwise on the screen is clockwise with y pointing down.
        turned[std::size_t(i)] = {cx + dx * c + dy * s, cy - dx * s + dy * c};
    }
    return turned;
}

// Where the quad Rect of the picture's rectangle Where lies: Part relative to the picture.
TFloatRect PartOnQuad(const TFloatRect& Where, const TFloatRect& Part) {
    const float width = Where.Width(), height = Where.Height();
    return {Where.Left + Part.Left * width, Where.Top + Part.Top * height,
            Where.Left + Part.Right * width, Where.Top + Part.Bottom * height};
}

// The columns of the convex polygon Corners at height Y; false when the line misses it.
bool SpanAt(const std::array<TCorner, 4>& Corners, float Y, float& Left, float& Right) {
    Left = std::numeric_limits<float>::max();
    Right = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < 4; ++i) {
        const TCorner& a = Corners[i];
        const TCorner& b = Corners[(i + 1) % 4];
        if (Y < std::min(a.Y, b.Y) || Y > std::max(a.Y, b.Y))
            continue;
        const float x0 =
            a.Y == b.Y ? std::min(a.X, b.X) : a.X + (Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        const float x1 = a.Y == b.Y ? std::max(a.X, b.X) : x0;
        Left = std::min(Left, x0);
        Right = std::max(Right, x1);
    }
    return Left <= Right;
}

int32_t ClampToInt(float Value, int32_t Low, int32_t High) {
    return int32_t(std::clamp(Value, float(Low), float(High)));
}

// The whole pixels inside the convex polygon Corners, a pixel in from its edges, in bands.
void AddInsideBands(const std::array<TCorner, 4>& Corners, const TRect& Bounds,
                    std::vector<TRect>& Rects) {
    float top = Corners[0].Y, bottom = Corners[0].Y;
    for (const TCorner& c : Corners) {
        top = std::min(top, c.Y);
        bottom = std::max(bottom, c.Y);
    }
    const int32_t first =
        std::max(ClampToInt(std::ceil(top), Bounds.Top - 2, Bounds.Bottom + 2) + 1, Bounds.Top);
    const int32_t last = std::min(
        ClampToInt(std::floor(bottom), Bounds.Top - 2, Bounds.Bottom + 2) - 1, Bounds.Bottom);
    if (first >= last)
        return;
    for (int32_t band = Bounds.Top + (first - Bounds.Top) / kBand * kBand; band < last;
         band += kBand) {
        const int32_t y0 = std::max(band, first), y1 = std::min(band + kBand, last);
        float l0, r0, l1, r1;
        if (y0 >= y1 || !SpanAt(Corners, float(y0), l0, r0) || !SpanAt(Corners, float(y1), l1, r1))
            continue;
        // A convex polygon's left edge is furthest in at a band's top or bottom, its right too.
        const TRect inside{
            ClampToInt(std::ceil(std::max(l0, l1)), Bounds.Left - 2, Bounds.Right + 2) + 1, y0,
            ClampToInt(std::floor(std::min(r0, r1)), Bounds.Left - 2, Bounds.Right + 2) - 1, y1};
        const TRect cut = IntersectRect(inside, Bounds);
        if (!cut.IsEmpty())
            Rects.push_back(cut);
    }
}

} // namespace

std::vector<TFloatRect> FindOpaqueParts(const TBitmap32& Picture) {
    return CellParts(Picture, false, [](const TColor32* Pixels, int Count) {
        for (int i = 0; i < Count; ++i)
            if (Pixels[i] >> 24)
                return true;
        return false;
    });
}

std::vector<TFloatRect> FindSolidParts(const TBitmap32& Picture) {
    return CellParts(Picture, true, [](const TColor32* Pixels, int Count) {
        TColor32 all = 0xFF000000;
        for (int i = 0; i < Count; ++i)
            all &= Pixels[i];
        return (all >> 24) == 0xFF;
    });
}

std::vector<TRect> SubtractRects(const std::vector<TRect>& Rects, const std::vector<TRect>& Minus) {
    // The plane cut into slabs at every top and bottom; in each slab the runs of Rects less those
    // of Minus. A pixel drawn twice would be blended twice.
    std::vector<int32_t> edges;
    for (const std::vector<TRect>* list : {&Rects, &Minus})
        for (const TRect& r : *list)
            if (!r.IsEmpty()) {
                edges.push_back(r.Top);
                edges.push_back(r.Bottom);
            }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<TRect> result;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int32_t top = edges[i], bottom = edges[i + 1];
        const std::vector<TRun> runs =
            RunsLess(RunsAcross(Rects, top, bottom), RunsAcross(Minus, top, bottom));
        // A slab whose runs continue the previous slab's exactly grows it instead.
        for (const TRun& run : runs) {
            const int32_t left = run.first, right = run.second;
            auto above = std::find_if(result.begin(), result.end(), [&](const TRect& r) {
                return r.Bottom == top && r.Left == left && r.Right == right;
            });
            if (above != result.end())
                above->Bottom = bottom;
            else
                result.push_back({left, top, right, bottom});
        }
    }
    return result;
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
    return SubtractRects(rects, {});
}

std::vector<TRect> SolidWindowRects(const std::vector<TFloatRect>& Parts, const TQuadPlace& Quad,
                                    float InsetX, float InsetY, const TRect& Bounds) {
    std::vector<TRect> rects;
    for (const TFloatRect& p : Parts) {
        const TFloatRect inner{p.Left + InsetX, p.Top + InsetY, p.Right - InsetX,
                               p.Bottom - InsetY};
        if (inner.IsEmpty())
            continue;
        const TFloatRect on = PartOnQuad(Quad.Where, inner);
        if (Quad.Angle != 0) {
            AddInsideBands(TurnedCorners(Quad, on), Bounds, rects);
            continue;
        }
        const auto x = [&](float v, int32_t more) {
            return ClampToInt(v, Bounds.Left - 2, Bounds.Right + 2) + more;
        };
        const auto y = [&](float v, int32_t more) {
            return ClampToInt(v, Bounds.Top - 2, Bounds.Bottom + 2) + more;
        };
        const TRect inside{x(std::ceil(std::min(on.Left, on.Right)), 1),
                           y(std::ceil(std::min(on.Top, on.Bottom)), 1),
                           x(std::floor(std::max(on.Left, on.Right)), -1),
                           y(std::floor(std::max(on.Top, on.Bottom)), -1)};
        const TRect cut = IntersectRect(inside, Bounds);
        if (!cut.IsEmpty())
            rects.push_back(cut);
    }
    return SubtractRects(rects, {});
}

TRect QuadWindowBounds(const TQuadPlace& Quad, const TRect& Bounds) {
    const std::array<TCorner, 4> corners = TurnedCorners(Quad, Quad.Where);
    float left = corners[0].X, right = left, top = corners[0].Y, bottom = top;
    for (const TCorner& c : corners) {
        left = std::min(left, c.X);
        right = std::max(right, c.X);
        top = std::min(top, c.Y);
        bottom = std::max(bottom, c.Y);
    }
    return IntersectRect({ClampToInt(std::floor(left), Bounds.Left - 2, Bounds.Right + 2) - 1,
                          ClampToInt(std::floor(top), Bounds.Top - 2, Bounds.Bottom + 2) - 1,
                          ClampToInt(std::ceil(right), Bounds.Left - 2, Bounds.Right + 2) + 1,
                          ClampToInt(std::ceil(bottom), Bounds.Top - 2, Bounds.Bottom + 2) + 1},
                         Bounds);
}
