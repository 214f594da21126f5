/*
 * Splits a fixed-point polyline, open or closed, into the runs that are drawn: dashes of length
 * dash, separated by gaps of length gap, measured along the path across segment joins. Points are
 * converted to doubles to be measured and moved, and cut points are converted back. DashesTooFine
 * reports patterns too dense to build. BuildDashedLine returns an empty list for such patterns as
 * well as for empty points or non-positive lengths.
 */
#include "design/graphics/paint/DashLine.h"

#include <cmath>

namespace {

// A point moving along one segment towards its end.
struct TCursor {
    TPathPoint At;
    TPathPoint End;
    double Remaining;

    // A step at or past the remaining length lands exactly on End, so no rounding leaves the
    // cursor short of the segment's end.
    void Advance(double x) {
        if (x >= Remaining) {
            At = End;
            Remaining = 0;
            return;
        }
        const double f = x / Remaining;
        At = {At.X + (End.X - At.X) * f, At.Y + (End.Y - At.Y) * f};
        Remaining -= x;
    }
};

TFixedPoint Fixed(TPathPoint p) {
    return FixedPoint(p.X, p.Y);
}

double SegmentLength(TFixedPoint a, TFixedPoint b) {
    const TPathPoint p = PathPoint(a), q = PathPoint(b);
    return std::hypot(q.X - p.X, q.Y - p.Y);
}

double LineLength(const TArrayOfFixedPoint& points, bool closed) {
    // A closed line adds the segment from the last point back to the first through i % size; a
    // single open point has no segments and a length of 0.
    const size_t segments = closed ? points.size() : points.size() - 1;
    double total = 0;
    for (size_t i = 1; i <= segments; ++i)
        total += SegmentLength(points[i - 1], points[i % points.size()]);
    return total;
}

} // namespace

bool DashesTooFine(const TArrayOfFixedPoint& points, double dash, double gap, bool closed) {
    if (points.empty() || !(dash > 0) || !(gap > 0))
        return false;
    // Empty input, or a dash or gap that is not positive, reports false. The !(x > 0) form also
    // rejects NaN.
    return dash + gap < kMinDashPeriod || LineLength(points, closed) / (dash + gap) > kMaxDashes;
}

TArrayOfArrayOfFixedPoint BuildDashedLine(const TArrayOfFixedPoint& points, double dash, double gap,
                                          bool closed) {
    if (points.empty() || !(dash > 0) || !(gap > 0))
        return {};
    const size_t segments = closed ? points.size() : points.size() - 1;
    if (LineLength(points, closed) / (dash + gap) > kMaxDashes)
        return {};
    // The first dash starts at the first point.
    TArrayOfArrayOfFixedPoint result(1, TArrayOfFixedPoint{points[0]});
    bool inDash = true;
    // run is the distance from the start of the current dash or gap to the end of the current
    // segment.
    double run = 0;
    for (size_t i = 1; i <= segments; ++i) {
        const TPathPoint from = PathPoint(points[i - 1]);
        const TPathPoint to = PathPoint(points[i % points.size()]);
        const double length = SegmentLength(points[i - 1], points[i % points.size()]);
        TCursor cursor{from, to, length};
        run += length;
        for (;;) {
            if (inDash) {
                if (run < dash) {
                    result.back().push_back(points[i % points.size()]);
                    break;
                }
                // Remaining - (run - dash) is the distance from the cursor to where the dash ends.
                // Example: with dash 3 and gap 2 on one segment of length 10, the dash ends at 3,
                // the gap at 5 and the next dash at 8.
                cursor.Advance(cursor.Remaining - (run - dash));
                run -= dash;
                inDash = false;
                result.back().push_back(Fixed(cursor.At));
                // The new polyline starts empty and receives its first point where the gap ends.
                result.emplace_back();
            } else {
                // Nothing is recorded during a gap; a gap that reaches past the segment carries on
                // into the next one.
                if (run < gap)
                    break;
                cursor.Advance(cursor.Remaining - (run - gap));
                run -= gap;
                inDash = true;
                result.back().push_back(Fixed(cursor.At));
            }
        }
    }
    return result;
}
