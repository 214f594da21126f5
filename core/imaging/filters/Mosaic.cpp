// The mosaic.
//
// Lattice. With a = w * h / cells (the area of one tile), squares have side t = Round(sqrt a) and
// hexagons radius r = Round(sqrt(2a / (3 sqrt 3))) (a regular hexagon of radius r has area
// 3 sqrt 3 r^2 / 2). For 1000 cells on 1600 x 1200: a = 1920, t = 44, Reach = Round(3200 / 44) =
// 73; r = Round(sqrt(739.0)) = 27, hh = Round(23.38) = 23. Each cell draws only some of its edges;
// the neighbours draw the rest. The loops' nominal range is large (most cells lie off the
// picture), so for every row j of cells the range of i whose cell box (its edge end points widened
// by the brush) meets the picture is solved from the two linear bounds per axis; the other cells
// would draw nothing.
//
// Grout beyond 2 * extent + 2 (extent t, or 2r for hexagons) is taken as that: a brush that wide
// covers the spacing of parallel edges at every angle (at most extent * sqrt 2 along the run's
// axis), so the picture is all grout either way, and the work stays proportional to the picture.
//
// Painting. At factor 2 a logical pixel owns the buffer block at (2x, 2y); the downsampled pixel
// (x, y) (x <= w - 3, y <= h - 2) is the mean of the buffer pixels (2x + 1 .. 2x + 2,
// 2y + 1 .. 2y + 2), which belong to the logical pixels (x, y), (x + 1, y), (x, y + 1) and
// (x + 1, y + 1); all four lie inside the part that WritePixelAA writes (buffer coordinates up
// to 2w - 2 and 2h - 2). So the softened picture is computed straight from the tile colours:
// out(x, y) = mean4(c(X, Y), c(X + 1, Y), c(X, Y + 1), c(X + 1, Y + 1)) with X = min(x, w - 3),
// Y = min(y, h - 2), channel by channel, truncated. No supersampled buffer is needed.

#include "core/imaging/filters/Mosaic.h"

#include "core/util/basics/Numbers.h"
#include "core/util/basics/Random.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr int32_t kDarkGrout = 0; // label of grout cells

struct TBox {
    int64_t Left, Top, Right, Bottom; // inclusive
};

TPoint Add(TPoint a, TPoint b) {
    return {a.X + b.X, a.Y + b.Y};
}

// The grout brush covers [p - d, p + e] around each point of an edge.
TBox EdgeBox(const TPoint* points, size_t count, int32_t grout) {
    TBox box{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (size_t k = 1; k < count; ++k) {
        box.Left = std::min<int64_t>(box.Left, points[k].X);
        box.Top = std::min<int64_t>(box.Top, points[k].Y);
        box.Right = std::max<int64_t>(box.Right, points[k].X);
        box.Bottom = std::max<int64_t>(box.Bottom, points[k].Y);
    }
    const int64_t e = grout / 2, d = (int64_t(grout) - 1) / 2;
    return {box.Left - d, box.Top - d, box.Right + e, box.Bottom + e};
}

int64_t FloorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        --q;
    return q;
}

int64_t CeilDiv(int64_t n, int64_t d) {
    return -FloorDiv(-n, d);
}

// Narrows [lo, hi] to the i with low <= i * step + base <= high.
void Narrow(int64_t& lo, int64_t& hi, int64_t step, int64_t base, int64_t low, int64_t high) {
    if (step == 0) {
        if (base < low || base > high)
            hi = lo - 1;
        return;
    }
    int64_t a = low - base, b = high - base;
    if (step < 0) {
        step = -step;
        std::swap(a, b);
        a = -a;
        b = -b;
    }
    lo = std::max(lo, CeilDiv(a, step));
    hi = std::min(hi, FloorDiv(b, step));
}

// Calls draw(origin) for each origin i * step1 + j * step2 + offset, i and j in [first, last],
// whose box (relative to the origin) meets [0, width) x [0, height).
template <class TDraw>
void ForEachVisibleCell(int32_t first, int32_t last, TPoint step1, TPoint step2, TPoint offset,
                        const TBox& box, int32_t width, int32_t height, TDraw draw) {
    for (int64_t j = first; j <= last; ++j) {
        const int64_t baseX = j * step2.X + offset.X;
        const int64_t baseY = j * step2.Y + offset.Y;
        int64_t lo = first, hi = last;
        Narrow(lo, hi, step1.X, baseX, -box.Right, int64_t(width) - 1 - box.Left);
        Narrow(lo, hi, step1.Y, baseY, -box.Bottom, int64_t(height) - 1 - box.Top);
        for (int64_t i = lo; i <= hi; ++i)
            draw(TPoint{int32_t(i * step1.X + baseX), int32_t(i * step1.Y + baseY)});
    }
}

double TileArea(int32_t width, int32_t height, int32_t cellCount) {
    return double(width) * double(height) / double(std::max(cellCount, 1));
}

int32_t ClampGrout(int32_t grout, int32_t extent) {
    return int32_t(std::clamp<int64_t>(grout, 0, 2 * int64_t(extent) + 2));
}

uint32_t Mean4(TColor32 a, TColor32 b, TColor32 c, TColor32 d) {
    auto channel = [&](int shift) {
        return ((((a >> shift) & 255u) + ((b >> shift) & 255u) + ((c >> shift) & 255u) +
                 ((d >> shift) & 255u)) >>
                2)
               << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

void PaintRowPlain(TColor32* row, const int32_t* labels, int32_t width,
                   const std::vector<TColor32>& colors) {
    for (int32_t x = 0; x < width; ++x)
        row[x] = (row[x] & 0xFF000000u) | colors[size_t(labels[x])];
}

void PaintRowSoftened(TColor32* row, const int32_t* upper, const int32_t* lower, int32_t width,
                      const std::vector<TColor32>& colors) {
    auto c = [&](const int32_t* labels, int32_t x) { return colors[size_t(labels[x])]; };
    const int32_t last = width - 3;
    for (int32_t x = 0; x < width; ++x) {
        const int32_t X = std::min(x, last);
        row[x] = (row[x] & 0xFF000000u) |
                 Mean4(c(upper, X), c(upper, X + 1), c(lower, X), c(lower, X + 1));
    }
}

} // namespace

TPoint VecSub(TPoint a, TPoint b) {
    return {b.X - a.X, b.Y - a.Y};
}

TPoint VecRotateAbout(TPoint p, TPoint centre, double angle) {
    const double theta = angle * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    const double dx = double(p.X) - centre.X, dy = double(p.Y) - centre.Y;
    return {centre.X + RoundInt(c * dx - s * dy), centre.Y + RoundInt(s * dx + c * dy)};
}

TPoint VecRotate(TPoint p, double angle) {
    return VecRotateAbout(p, {0, 0}, -angle);
}

TSquareLattice SquareLattice(int32_t width, int32_t height, int32_t cellCount, int32_t angle,
                             int32_t grout) {
    TSquareLattice lattice;
    const int32_t t = std::max(RoundInt(std::sqrt(TileArea(width, height, cellCount))), 1);
    const TPoint centre = {t / 2, t / 2};
    const TPoint corners[4] = {{0, 0}, {t, 0}, {t, t}, {0, t}};
    for (size_t k = 0; k < 4; ++k)
        lattice.Corner[k] = VecRotateAbout(corners[k], centre, angle);
    lattice.Side = t;
    lattice.Step1 = VecSub(lattice.Corner[0], lattice.Corner[1]);
    lattice.Step2 = VecSub(lattice.Corner[0], lattice.Corner[3]);
    lattice.Reach = RoundInt(2.0 * std::max(width, height) / t);
    lattice.Grout = ClampGrout(grout, t);
    return lattice;
}

THexLattice HexLattice(int32_t width, int32_t height, int32_t cellCount, int32_t angle,
                       int32_t grout) {
    THexLattice lattice;
    const double sqrt3 = std::numbers::sqrt3;
    const double a = TileArea(width, height, cellCount);
    const int32_t r = std::max(RoundInt(std::sqrt(2 * a / (sqrt3 * 3))), 1);
    const int32_t hr = r / 2;
    const int32_t hh = RoundInt(sqrt3 * r / 2);
    const TPoint vertices[6] = {{hr, 0},          {hr + r, 0},  {2 * r, hh},
                                {hr + r, 2 * hh}, {hr, 2 * hh}, {0, hh}};
    const TPoint centre = {r + hr / 2, hh};
    for (size_t k = 0; k < 6; ++k)
        lattice.Vertex[k] = VecRotateAbout(vertices[k], centre, angle);
    lattice.Radius = r;
    lattice.HalfRadius = hr;
    lattice.HalfHeight = hh;
    lattice.Step1 = VecSub(lattice.Vertex[5], lattice.Vertex[1]);
    lattice.Step2 = VecSub(lattice.Vertex[0], lattice.Vertex[4]);
    lattice.Offset = {-hr, -hh};
    lattice.Reach = RoundInt(std::numbers::sqrt2 * std::max(width, height) / r);
    lattice.Grout = ClampGrout(grout, 2 * r);
    return lattice;
}

void DrawMosaicLattice(TBinaryMask& cells, int32_t cellCount, int32_t angle, int32_t grout,
                       bool hexagonal) {
    const int32_t width = cells.Width(), height = cells.Height();
    if (width == 0 || height == 0)
        return;
    auto edge = [&](TPoint origin, TPoint from, TPoint to, int32_t brush) {
        const TPoint a = Add(origin, from), b = Add(origin, to);
        cells.DrawLine(a.X, a.Y, b.X, b.Y, brush, false);
    };
    if (hexagonal) {
        const THexLattice l = HexLattice(width, height, cellCount, angle, grout);
        const TBox box = EdgeBox(l.Vertex.data(), 4, l.Grout);
        ForEachVisibleCell(-l.Reach - 1, l.Reach - 1, l.Step1, l.Step2, l.Offset, box, width,
                           height, [&](TPoint o) {
                               edge(o, l.Vertex[0], l.Vertex[1], l.Grout);
                               edge(o, l.Vertex[1], l.Vertex[2], l.Grout);
                               edge(o, l.Vertex[2], l.Vertex[3], l.Grout);
                           });
    } else {
        const TSquareLattice l = SquareLattice(width, height, cellCount, angle, grout);
        const TBox box = EdgeBox(l.Corner.data(), 3, l.Grout);
        ForEachVisibleCell(-l.Reach, l.Reach, l.Step1, l.Step2, {0, 0}, box, width, height,
                           [&](TPoint o) {
                               edge(o, l.Corner[0], l.Corner[1], l.Grout);
                               edge(o, l.Corner[1], l.Corner[2], l.Grout);
                           });
    }
}

int32_t MosaicLabelCells(TBinaryMask& cells, TIndexMask& labels) {
    const int32_t width = cells.Width(), height = cells.Height();
    labels.ChangeResolution(width, height, kDarkGrout);
    std::vector<TPoint> front, next;
    auto take = [&](int32_t x, int32_t y, int32_t label) {
        if (x < 0 || y < 0 || x >= width || y >= height || !cells.ReadCell(x, y))
            return;
        cells.WriteCell(x, y, false);
        labels.WriteCell(x, y, label);
        next.push_back({x, y});
    };
    int32_t label = 0;
    int32_t seedX = 0, seedY = 0;
    for (;;) {
        ++label;
        // The last seed is off now, so searching from it finds the next one.
        bool found = false;
        for (; seedY < height && !found; ++seedY, seedX = 0) {
            const uint8_t* row = cells.Row(seedY);
            const uint8_t* on = std::find(row + seedX, row + width, uint8_t(1));
            if (on != row + width) {
                seedX = int32_t(on - row);
                found = true;
                break;
            }
        }
        if (!found)
            return label;
        next.clear();
        take(seedX, seedY, label);
        while (!next.empty()) {
            std::swap(front, next);
            next.clear();
            take(front[0].X - 1, front[0].Y, label);
            for (const TPoint& p : front) {
                take(p.X, p.Y + 1, label);
                take(p.X + 1, p.Y, label);
            }
        }
    }
}

std::vector<TColor32> MosaicMeanColors(int32_t count, const TIndexMask& labels,
                                       TConstBitmapView source) {
    struct TSum {
        uint64_t R = 0, G = 0, B = 0, N = 0;
    };
    const size_t size = size_t(std::max(count, 1));
    std::vector<TSum> sums(size);
    const int32_t width = std::min(labels.Width(), source.Width());
    const int32_t height = std::min(labels.Height(), source.Height());
    for (int32_t y = 0; y < height; ++y) {
        const int32_t* row = labels.Row(y);
        const TColor32* pixels = source.RowPtr(y);
        for (int32_t x = 0; x < width; ++x) {
            const size_t label = size_t(row[x]);
            if (label >= size)
                continue;
            TSum& s = sums[label];
            s.R += RedComponent(pixels[x]);
            s.G += GreenComponent(pixels[x]);
            s.B += BlueComponent(pixels[x]);
            ++s.N;
        }
    }
    std::vector<TColor32> colors(size, 0);
    for (size_t label = 1; label < size; ++label) {
        const TSum& s = sums[label];
        if (s.N != 0) // a label without pixels has no colour to give
            colors[label] = Color32(uint8_t(s.R / s.N), uint8_t(s.G / s.N), uint8_t(s.B / s.N), 0);
    }
    return colors;
}

void MosaicPaint(TBitmapView target, const TIndexMask& labels, const std::vector<TColor32>& colors,
                 bool softened) {
    const int32_t width = std::min(labels.Width(), target.Width());
    const int32_t height = std::min(labels.Height(), target.Height());
    if (!softened || width < 3 || height < 2) {
        for (int32_t y = 0; y < height; ++y)
            PaintRowPlain(target.RowPtr(y), labels.Row(y), width, colors);
        return;
    }
    for (int32_t y = 0; y < height; ++y) {
        const int32_t Y = std::min(y, height - 2);
        PaintRowSoftened(target.RowPtr(y), labels.Row(Y), labels.Row(Y + 1), width, colors);
    }
}

void MosaicCellColors(int32_t count, const TIndexMask& labels, const TPixels& source,
                      TPixels& target) {
    const size_t size = size_t(std::max(count, 1));
    std::vector<std::array<uint64_t, 4>> sums(size, {0, 0, 0, 0}); // B, G, R, pixels
    const int32_t width = std::min(labels.Width(), source.Width());
    const int32_t height = std::min(labels.Height(), source.Height());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t label = size_t(labels.ReadCell(x, y));
            if (label >= size)
                continue;
            const TBgr p = source.ReadPixelAA(x, y);
            sums[label][0] += p.B;
            sums[label][1] += p.G;
            sums[label][2] += p.R;
            ++sums[label][3];
        }
    std::vector<TBgr> means(size);
    for (size_t label = 1; label < size; ++label) {
        const auto& s = sums[label];
        if (s[3] != 0)
            means[label] = {uint8_t(s[0] / s[3]), uint8_t(s[1] / s[3]), uint8_t(s[2] / s[3])};
    }
    const int32_t targetWidth = std::min(labels.Width(), target.Width());
    const int32_t targetHeight = std::min(labels.Height(), target.Height());
    for (int32_t y = 0; y < targetHeight; ++y)
        for (int32_t x = 0; x < targetWidth; ++x) {
            const size_t label = size_t(labels.ReadCell(x, y));
            const TBgr c = label < size ? means[label] : TBgr{};
            target.WritePixelAA(x, y, c.B, c.G, c.R);
        }
}

void MosaicCells(TBitmapView picture, int32_t cellCount, int32_t angle, int32_t grout,
                 bool hexagonal, bool supersample) {
    GlobalRandom().Randomize();
    if (picture.IsEmpty())
        return;
    TIndexMask labels;
    int32_t count = 0;
    {
        TBinaryMask cells;
        cells.ChangeResolution(picture.Width(), picture.Height(), true);
        DrawMosaicLattice(cells, cellCount, angle, grout, hexagonal);
        count = MosaicLabelCells(cells, labels);
    }
    const std::vector<TColor32> colors = MosaicMeanColors(count, labels, picture);
    MosaicPaint(picture, labels, colors, supersample);
}

void MosaicBitmap(TBitmap32& bitmap, int32_t cellCount, int32_t angle, int32_t grout,
                  bool hexagonal, bool borders) {
    try {
        MosaicCells(bitmap.View(), cellCount, angle, grout, hexagonal, borders);
    } catch (const std::bad_alloc&) {
        // Nothing was painted yet: the picture keeps its colours.
    }
    bitmap.ResetAlpha(255);
}
