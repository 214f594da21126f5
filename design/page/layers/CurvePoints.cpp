/*
 * Flattens curves into polylines. Each public function puts the first point into the output, then
 * walks its control points span by span and hands each span to CubicSpan or QuadraticSpan. These
 * append the span's points after its start point, so consecutive spans join without repeating a
 * point. The number of pieces comes from the length of the span's control polygon.
 */
#include "design/page/layers/CurvePoints.h"

#include <algorithm>
#include <cmath>

namespace {

double Distance(TPathPoint a, TPathPoint b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// Pieces for a span whose control polygon is this long.
int Steps(double Length) {
    // Example: a control polygon 30 long gives ceil(15) = 15 pieces; 3 long gives 2, raised to 4;
    // 1000 long gives 500, cut to 256.
    return std::clamp(int(std::ceil(Length / 2)), 4, 256);
}

TPathPoint Lerp(TPathPoint a, TPathPoint b, double t) {
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

void CubicSpan(std::vector<TPathPoint>& Out, TPathPoint p0, TPathPoint c1, TPathPoint c2,
               TPathPoint p3) {
    const int n = Steps(Distance(p0, c1) + Distance(c1, c2) + Distance(c2, p3));
    // The loop starts at i = 1 because the span's start point is already in Out, either as the
    // previous span's end or as the curve's first point.
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        // Cubic Bernstein weights; they sum to 1, so t = 1 lands exactly on p3.
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        Out.push_back(
            {a * p0.X + b * c1.X + c * c2.X + d * p3.X, a * p0.Y + b * c1.Y + c * c2.Y + d * p3.Y});
    }
}

void QuadraticSpan(std::vector<TPathPoint>& Out, TPathPoint p0, TPathPoint c1, TPathPoint p2) {
    const int n = Steps(Distance(p0, c1) + Distance(c1, p2));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        // De Casteljau: a point on each control leg at t, then the point at t between those two.
        Out.push_back(Lerp(Lerp(p0, c1, t), Lerp(c1, p2, t), t));
    }
}

} // namespace

std::vector<TPathPoint> CubicBezierPoints(const std::vector<TPathPoint>& Points) {
    if (Points.size() < 4)
        return Points;
    std::vector<TPathPoint> out{Points[0]};
    // Example: 7 points make two spans, 0-3 and 3-6.
    for (size_t i = 0; i + 3 < Points.size(); i += 3)
        CubicSpan(out, Points[i], Points[i + 1], Points[i + 2], Points[i + 3]);
    return out;
}

std::vector<TPathPoint> QuadraticBezierPoints(const std::vector<TPathPoint>& Points) {
    if (Points.size() < 3)
        return Points;
    std::vector<TPathPoint> out{Points[0]};
    for (size_t i = 0; i + 2 < Points.size(); i += 2)
        QuadraticSpan(out, Points[i], Points[i + 1], Points[i + 2]);
    return out;
}

std::vector<TPathPoint> CubicSplinePoints(const std::vector<TPathPoint>& Points) {
    if (Points.size() < 3)
        return Points;
    std::vector<TPathPoint> out{Points[0]};
    const size_t n = Points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // At the first span p0 is p1 itself, and at the last span p3 is p2 itself.
        const TPathPoint p0 = Points[i == 0 ? 0 : i - 1], p1 = Points[i], p2 = Points[i + 1];
        const TPathPoint p3 = Points[std::min(i + 2, n - 1)];
        // The Catmull-Rom span from p1 to p2 as a Bezier span.
        const TPathPoint c1{p1.X + (p2.X - p0.X) / 6, p1.Y + (p2.Y - p0.Y) / 6};
        const TPathPoint c2{p2.X - (p3.X - p1.X) / 6, p2.Y - (p3.Y - p1.Y) / 6};
        CubicSpan(out, p1, c1, c2, p2);
    }
    return out;
}

std::vector<TPathPoint> QuadraticSplinePoints(const std::vector<TPathPoint>& Points) {
    if (Points.size() < 3)
        return Points;
    std::vector<TPathPoint> out{Points[0]};
    const size_t n = Points.size();
    TPathPoint from = Points[0];
    for (size_t i = 1; i + 1 < n; ++i) {
        // Example: with 4 points the spans run P0, P1, mid(P1,P2) and then mid(P1,P2), P2, P3. The
        // last span ends on the last point instead of a midpoint. With 3 points there is one span,
        // P0, P1, P2.
        const TPathPoint to = i + 2 == n ? Points[n - 1] : Lerp(Points[i], Points[i + 1], 0.5);
        QuadraticSpan(out, from, Points[i], to);
        from = to;
    }
    return out;
}
