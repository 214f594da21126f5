#pragma once
// Cutting a line into dashes: the dash pattern of a stroke, laid along the line without restarting
// at its corners.

#include "platform/gr32/Polygon32.h"

// The dashes of the line through points (16.16) with dashes of dash pixels and gaps of gap
// pixels, from the first point on; closed, the line also runs from the last point back to the
// first. Each dash is a line of its own: its start, the corners it passes and its end. The last
// dash is empty when the line ends inside a gap. No points, or a dash or gap not above 0, give
// no dashes, and so does a pattern so fine that the line would take more than kMaxDashes of them.
constexpr double kMaxDashes = 1 << 20;
TArrayOfArrayOfFixedPoint BuildDashedLine(const TArrayOfFixedPoint& points, double dash, double gap,
                                          bool closed);

// The shortest dash pattern (dash and gap together, in pixels) that still shows as dashes.
constexpr double kMinDashPeriod = 2;
// Whether the line's dashes would be finer than kMinDashPeriod or more than kMaxDashes: a stroke
// draws such a line solid, so its cost follows its pixels and it is never dropped.
bool DashesTooFine(const TArrayOfFixedPoint& points, double dash, double gap, bool closed);
