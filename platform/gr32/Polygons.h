#pragma once
// Outlines as polygons in double precision: the shapes that text turns into and that a
// TPathCanvas fills and strokes. Coordinates are pixels, x to the right, y downwards; a pixel's
// centre lies at (x + 0.5, y + 0.5). Plain values, no state.

#include <algorithm>
#include <limits>
#include <vector>

struct TPathPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TPathPoint&, const TPathPoint&) = default;
};

// A closed contour: the last point joins the first.
using TPolygon = std::vector<TPathPoint>;
using TPolygons = std::vector<TPolygon>;

// An axis-aligned box; a box that holds no point is IsEmpty() (Left > Right).
struct TPathBox {
    double Left = std::numeric_limits<double>::infinity();
    double Top = std::numeric_limits<double>::infinity();
    double Right = -std::numeric_limits<double>::infinity();
    double Bottom = -std::numeric_limits<double>::infinity();

    bool IsEmpty() const { return Left > Right || Top > Bottom; }
    double Width() const { return IsEmpty() ? 0 : Right - Left; }
    double Height() const { return IsEmpty() ? 0 : Bottom - Top; }

    void Include(TPathPoint p) {
        Left = std::min(Left, p.X);
        Top = std::min(Top, p.Y);
        Right = std::max(Right, p.X);
        Bottom = std::max(Bottom, p.Y);
    }
    void Include(const TPathBox& b) {
        if (b.IsEmpty())
            return;
        Include(TPathPoint{b.Left, b.Top});
        Include(TPathPoint{b.Right, b.Bottom});
    }
    TPathBox Offset(TPathPoint d) const {
        if (IsEmpty())
            return *this;
        return {Left + d.X, Top + d.Y, Right + d.X, Bottom + d.Y};
    }
    TPathBox Grown(double margin) const {
        if (IsEmpty())
            return *this;
        return {Left - margin, Top - margin, Right + margin, Bottom + margin};
    }
    // Touching boxes meet; an empty box meets nothing.
    bool Meets(const TPathBox& b) const {
        return !IsEmpty() && !b.IsEmpty() && Left <= b.Right && b.Left <= Right &&
               Top <= b.Bottom && b.Top <= Bottom;
    }
};

// x' = A x + C y + E, y' = B x + D y + F.
struct TAffine {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    TPathPoint Map(TPathPoint p) const { return {A * p.X + C * p.Y + E, B * p.X + D * p.Y + F}; }
    // The linear part only: where a distance vector goes.
    TPathPoint MapVector(TPathPoint v) const { return {A * v.X + C * v.Y, B * v.X + D * v.Y}; }
    // This map first, then next: a.Then(b).Map(p) == b.Map(a.Map(p)).
    TAffine Then(const TAffine& next) const {
        return {next.A * A + next.C * B,          next.B * A + next.D * B,
                next.A * C + next.C * D,          next.B * C + next.D * D,
                next.A * E + next.C * F + next.E, next.B * E + next.D * F + next.F};
    }
};

inline TPathBox PolygonBounds(const TPolygon& polygon) {
    TPathBox box;
    for (const TPathPoint& p : polygon)
        box.Include(p);
    return box;
}

inline TPathBox PolygonsBounds(const TPolygons& polygons) {
    TPathBox box;
    for (const TPolygon& polygon : polygons)
        box.Include(PolygonBounds(polygon));
    return box;
}
