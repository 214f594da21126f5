// Offsetting a line. With d the unit direction of a segment, its normal is n(d) = (-d.y, d.x) and
// one side of the line at distance h (signed) is the segment moved by n(d) * h. At a corner with
// incoming direction u and outgoing v, the turn's sign is cross(u, v): the side with
// cross(u, v) * h > 0 is the inner side, where the two moved segments cross at
//   M = p + (n(u) + n(v)) * h / (1 + u.v),
// a point t = cross(u, v) * h / (1 + u.v) before p along u and after it along v. The same point
// is the mitre's tip on the outer side, at |M - p| / |h| = sqrt(2 / (1 + u.v)) half widths.

#include "platform/gr32/Line32.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

TPathPoint Add(TPathPoint a, TPathPoint b) {
    return {a.X + b.X, a.Y + b.Y};
}
TPathPoint Sub(TPathPoint a, TPathPoint b) {
    return {a.X - b.X, a.Y - b.Y};
}
TPathPoint Mul(TPathPoint a, double k) {
    return {a.X * k, a.Y * k};
}
double Dot(TPathPoint a, TPathPoint b) {
    return a.X * b.X + a.Y * b.Y;
}
double Cross(TPathPoint a, TPathPoint b) {
    return a.X * b.Y - a.Y * b.X;
}
TPathPoint Normal(TPathPoint d) {
    return {-d.Y, d.X};
}
TPathPoint Rotated(TPathPoint v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}

// How far an arc of this radius may stray from the circle, in pixels.
constexpr double kArcTolerance = 0.1;

// The points strictly between centre + from and centre + to on the arc of |from| around centre,
// turning by angle (signed, radians).
void Arc(TPolygon& out, TPathPoint centre, TPathPoint from, double angle) {
    const double radius = std::hypot(from.X, from.Y);
    if (radius <= 0)
        return;
    const double step =
        std::clamp(2 * std::acos(std::max(-1.0, 1 - kArcTolerance / radius)), 0.01, 0.5);
    const int n = int(std::ceil(std::abs(angle) / step));
    for (int k = 1; k < n; ++k)
        out.push_back(Add(centre, Rotated(from, angle * k / n)));
}

// The signed angle from a to b, choosing the way through `via` when they point apart.
double TurnAngle(TPathPoint a, TPathPoint b, TPathPoint via) {
    double angle = std::atan2(Cross(a, b), Dot(a, b));
    if (Dot(Rotated(a, angle / 2), via) < 0)
        angle = angle > 0 ? angle - 2 * std::numbers::pi : angle + 2 * std::numbers::pi;
    return angle;
}

double SignedArea(const TPolygon& p) {
    double area = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i)
        area += Cross(p[i], p[(i + 1) % n]);
    return area / 2;
}

struct TSegments {
    std::vector<TPathPoint> Direction;
    std::vector<double> Length;
};

TSegments Segments(const TPolygon& points, bool closed) {
    TSegments s;
    const size_t n = points.size(), count = closed ? n : n - 1;
    for (size_t i = 0; i < count; ++i) {
        const TPathPoint d = Sub(points[(i + 1) % n], points[i]);
        const double length = std::hypot(d.X, d.Y);
        s.Direction.push_back(Mul(d, 1 / length));
        s.Length.push_back(length);
    }
    return s;
}

} // namespace

void TLine32::SetPoints(std::span<const TPathPoint> points) {
    FPoints.clear();
    for (const TPathPoint& p : points)
        if (FPoints.empty() || !(p == FPoints.back()))
            FPoints.push_back(p);
}

void TLine32::Join(TPolygon& out, TPathPoint p, TPathPoint u, TPathPoint v, double lengthIn,
                   double lengthOut, double h) const {
    const TPathPoint a = Normal(u), b = Normal(v);
    const double cross = Cross(u, v), dot = Dot(u, v);
    const TPathPoint from = Add(p, Mul(a, h)), to = Add(p, Mul(b, h));
    if (std::abs(cross) < 1e-12 && dot > 0) {
        out.push_back(from);
        return;
    }
    const bool canMeet = 1 + dot > 1e-9;
    const TPathPoint meet = canMeet ? Add(p, Mul(Add(a, b), h / (1 + dot))) : p;
    if (cross * h > 0) {
        const double overlap = cross * h / (1 + dot);
        // Each segment lends at most half its length to the corner at either end, so two
        // corners never eat the same stretch and turn the edge back on itself.
        if (canMeet && overlap <= lengthIn / 2 && overlap <= lengthOut / 2) {
            out.push_back(meet);
        } else {
            out.push_back(from);
            out.push_back(p);
            out.push_back(to);
        }
        return;
    }
    if (FJoinStyle == jsMitered && canMeet && std::sqrt(2 / (1 + dot)) <= FMiterLimit) {
        out.push_back(meet);
        return;
    }
    out.push_back(from);
    if (FJoinStyle == jsRounded)
        Arc(out, p, Mul(a, h), TurnAngle(Mul(a, h), Mul(b, h), Sub(u, v)));
    out.push_back(to);
}

TPolygon TLine32::Side(const TPolygon& points, double h, bool closed) const {
    const TSegments s = Segments(points, closed);
    const size_t n = points.size(), count = s.Direction.size();
    TPolygon out;
    if (closed) {
        for (size_t i = 0; i < n; ++i) {
            const size_t in = (i + count - 1) % count;
            Join(out, points[i], s.Direction[in], s.Direction[i], s.Length[in], s.Length[i], h);
        }
        return out;
    }
    out.push_back(Add(points[0], Mul(Normal(s.Direction[0]), h)));
    for (size_t i = 1; i + 1 < n; ++i)
        Join(out, points[i], s.Direction[i - 1], s.Direction[i], s.Length[i - 1], s.Length[i], h);
    out.push_back(Add(points[n - 1], Mul(Normal(s.Direction[count - 1]), h)));
    return out;
}

void TLine32::Cap(TPolygon& out, TPathPoint end, TPathPoint d, double h) const {
    const TPathPoint side = Mul(Normal(d), h);
    if (FEndStyle == esSquared) {
        out.push_back(Add(Add(end, side), Mul(d, h)));
        out.push_back(Add(Sub(end, side), Mul(d, h)));
    } else if (FEndStyle == esRounded) {
        Arc(out, end, side, TurnAngle(side, Mul(side, -1), d));
    }
}

bool TLine32::ClosedEdges(double width, TPolygon& outer, TPolygon& inner) const {
    if (FPoints.size() < 2 || !(width > 0))
        return false;
    TPolygon points = FPoints;
    if (points.size() > 2 && points.front() == points.back())
        points.pop_back();
    // One side forwards and the other backwards: every part of the band is then wound the same
    // way, also where the line crosses itself.
    outer = Side(points, width / 2, true);
    inner = Side(points, -width / 2, true);
    std::reverse(inner.begin(), inner.end());
    if (std::abs(SignedArea(inner)) > std::abs(SignedArea(outer)))
        std::swap(outer, inner);
    return true;
}

TPolygon TLine32::OuterEdge(double width) const {
    if (FEndStyle == esClosed) {
        TPolygon outer, inner;
        ClosedEdges(width, outer, inner);
        return outer;
    }
    if (FPoints.size() < 2 || !(width > 0))
        return {};
    const double h = width / 2;
    TPolygon back(FPoints.rbegin(), FPoints.rend());
    TPolygon out = Side(FPoints, h, false);
    const TSegments s = Segments(FPoints, false);
    Cap(out, FPoints.back(), s.Direction.back(), h);
    const TPolygon other = Side(back, h, false);
    out.insert(out.end(), other.begin(), other.end());
    Cap(out, FPoints.front(), Mul(s.Direction.front(), -1), h);
    return out;
}

TPolygon TLine32::InnerEdge(double width) const {
    TPolygon outer, inner;
    if (FEndStyle == esClosed)
        ClosedEdges(width, outer, inner);
    return inner;
}

TPolygons TLine32::Outline(double width) const {
    TPolygons out;
    if (FEndStyle == esClosed) {
        TPolygon outer, inner;
        if (ClosedEdges(width, outer, inner)) {
            out.push_back(std::move(outer));
            out.push_back(std::move(inner));
        }
        return out;
    }
    TPolygon edge = OuterEdge(width);
    if (!edge.empty())
        out.push_back(std::move(edge));
    return out;
}
