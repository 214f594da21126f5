/*
 * Converts shapes between 16.16 fixed point and double pixel coordinates and implements
 * TPolygon32's editing. Points are stored as fixed values; Transform, BoundingBox and Outlines
 * turn them into doubles with PathPoint, and Transform rounds results back with Fixed.
 */
#include "platform/gr32/Polygon32.h"

#include <algorithm>
#include <cmath>
#include <limits>

TFixed Fixed(double v) {
    const double scaled = std::nearbyint(v * FixedOne);
    if (std::isnan(scaled))
        return 0;
    // A result outside int32 is clamped, not wrapped: 40000.0 scales to 2621440000, which becomes
    // 2147483647.
    constexpr double low = std::numeric_limits<TFixed>::min();
    constexpr double high = std::numeric_limits<TFixed>::max();
    return TFixed(std::clamp(scaled, low, high));
}

void TPolygon32::CopyPropertiesFrom(const TPolygon32& source) {
    FAntialiased = source.FAntialiased;
    FClosed = source.FClosed;
    FFillMode = source.FFillMode;
}

// Points go onto the last line only, the same as Add; earlier lines are untouched.
void TPolygon32::AddPoints(const std::vector<TFixedPoint>& points) {
    FPoints.back().insert(FPoints.back().end(), points.begin(), points.end());
}

bool TPolygon32::Empty() const {
    return std::all_of(FPoints.begin(), FPoints.end(), [](const auto& l) { return l.empty(); });
}

void TPolygon32::Offset(TFixed dx, TFixed dy) {
    for (TArrayOfFixedPoint& line : FPoints)
        for (TFixedPoint& p : line)
            p = {TFixed(uint32_t(p.X) + uint32_t(dx)), TFixed(uint32_t(p.Y) + uint32_t(dy))};
}

void TPolygon32::Transform(const TAffine& map) {
    for (TArrayOfFixedPoint& line : FPoints)
        for (TFixedPoint& p : line) {
            const TPathPoint q = map.Map(PathPoint(p));
            // Here out-of-range results clamp through Fixed, unlike Offset, which wraps.
            p = FixedPoint(q.X, q.Y);
        }
}

TPathBox TPolygon32::BoundingBox() const {
    TPathBox box;
    for (const TArrayOfFixedPoint& line : FPoints)
        for (const TFixedPoint& p : line)
            box.Include(PathPoint(p));
    return box;
}

TPolygons TPolygon32::Outlines() const {
    TPolygons out;
    for (const TArrayOfFixedPoint& line : FPoints) {
        if (line.empty())
            continue;
        TPolygon& polygon = out.emplace_back();
        polygon.reserve(line.size());
        for (const TFixedPoint& p : line)
            polygon.push_back(PathPoint(p));
    }
    return out;
}

TArrayOfFixedPoint FixedLine(const TPolygon& line) {
    TArrayOfFixedPoint out;
    out.reserve(line.size());
    for (const TPathPoint& p : line)
        out.push_back(FixedPoint(p.X, p.Y));
    return out;
}
