#pragma once
// The points of smooth curves through or along control points, for drawing them as polylines.
// Every span is cut into straight pieces about two units long (at least 4, at most 256 per
// span). Plain functions of their arguments.
//
//   cubic Bezier      p0 (c1 c2 p3) (c4 c5 p6) ...: each anchor and the two controls before it
//                     make a span; points left over after the last anchor are ignored.
//   quadratic Bezier  p0 (c1 p2) (c3 p4) ...: one control per span.
//   cubic spline      through every point (Catmull-Rom), the ends repeated.
//   quadratic spline  from the first point through the middles of the lines between the points
//                     to the last, each point in between pulling the curve as a control.
//
// Fewer points than a span needs give the points themselves.

#include <vector>

#include "platform/gr32/Polygons.h"

std::vector<TPathPoint> CubicBezierPoints(const std::vector<TPathPoint>& Points);
std::vector<TPathPoint> QuadraticBezierPoints(const std::vector<TPathPoint>& Points);
std::vector<TPathPoint> CubicSplinePoints(const std::vector<TPathPoint>& Points);
std::vector<TPathPoint> QuadraticSplinePoints(const std::vector<TPathPoint>& Points);
