#pragma once
// TPolygon32: a shape of one or more lines of points in 16.16 fixed point (the form in which
// shapes are stored and edited: whole 1/65536 steps survive saving and loading exactly), with the
// settings that say how it is filled: closed or open, anti-aliased, and its fill mode.
//
// A new polygon holds one empty line; NewLine starts another and Add appends to the last one, so
// a shape of several contours is built line by line. Outlines() hands the lines to a
// TPathCanvas in pixels (doubles). Plain value: copy it freely; one thread at a time.

#include "platform/gr32/Geometry.h"
#include "platform/gr32/PathCanvas.h"
#include "platform/gr32/Polygons.h"

#include <cstdint>
#include <vector>

using TFixed = int32_t;
constexpr TFixed FixedOne = 0x10000;

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};

// v * 65536 rounded (halves to even) and held within the range of TFixed; NaN gives 0.
TFixed Fixed(double v);
inline double FixedToFloat(TFixed v) {
    return v / double(FixedOne);
}
inline TFixedPoint FixedPoint(double x, double y) {
    return {Fixed(x), Fixed(y)};
}
inline TPathPoint PathPoint(TFixedPoint p) {
    return {FixedToFloat(p.X), FixedToFloat(p.Y)};
}

using TArrayOfFixedPoint = std::vector<TFixedPoint>;
using TArrayOfArrayOfFixedPoint = std::vector<TArrayOfFixedPoint>;

class TPolygon32 {
  public:
    TPolygon32() : FPoints(1) {}

    bool Antialiased() const { return FAntialiased; }
    void SetAntialiased(bool value) { FAntialiased = value; }
    bool Closed() const { return FClosed; }
    void SetClosed(bool value) { FClosed = value; }
    TPolyFillMode FillMode() const { return FFillMode; }
    void SetFillMode(TPolyFillMode value) { FFillMode = value; }
    // Anti-aliasing, closed flag and fill mode of source; the points stay.
    void CopyPropertiesFrom(const TPolygon32& source);

    const TArrayOfArrayOfFixedPoint& Points() const { return FPoints; }
    TArrayOfArrayOfFixedPoint& Points() { return FPoints; }
    // One empty line again.
    void Clear() { FPoints.assign(1, {}); }
    void NewLine() { FPoints.emplace_back(); }
    void Add(TFixedPoint p) { FPoints.back().push_back(p); }
    void AddPoints(const std::vector<TFixedPoint>& points);
    // True when no line has a point.
    bool Empty() const;

    void Offset(TFixed dx, TFixed dy);
    // Every point through the map (rounded back to 16.16).
    void Transform(const TAffine& map);

    // The smallest box around every point; empty when there is none.
    TPathBox BoundingBox() const;
    // The lines as contours in pixels; lines without points are left out.
    TPolygons Outlines() const;

  private:
    TArrayOfArrayOfFixedPoint FPoints;
    bool FAntialiased = true;
    bool FClosed = true;
    TPolyFillMode FFillMode = pfAlternate;
};

// Lines of pixels (double) to 16.16, point by point.
TArrayOfFixedPoint FixedLine(const TPolygon& line);
