#pragma once
// Float geometry of the design engine: fitting and scaling sizes and rectangles, rotating,
// angles, point-in-polygon tests and clamps. Everything is in single floats; angles are in
// degrees. Pure functions, safe on any thread.

#include <cstdint>

#include "platform/gr32/Geometry.h"

enum class TFgeUnits : uint8_t { u_Px, u_Mm, u_Cm, u_Inch };

struct TFloatSize {
    float Width = 0;
    float Height = 0;
    friend bool operator==(const TFloatSize&, const TFloatSize&) = default;
};

// Mode 0: size scaled to lie inside bounds with its aspect kept. Mode 1: bounds with one side
// grown to size's aspect, so the result covers bounds. Any other mode, or any value not
// positive: bounds.
TFloatSize FitSizeToBounds(TFloatSize bounds, TFloatSize size, int mode);

// The scale pair (a.Width / b.Width, a.Height / b.Height). Mode 1: both the smaller, mode 2:
// both the larger, other modes: the pair as it is. (1, 1) when any value is not positive.
TFloatPoint CalcFitScale(TFloatSize a, TFloatSize b, int mode);

TFloatRect ScaleFloatRect(const TFloatRect& rect, float sx, float sy);
TFloatRect UnscaleFloatRect(const TFloatRect& rect, float sx, float sy);

// The vector turned by angle degrees (counter-clockwise with y up).
TFloatPoint RotateFloatPoint(TFloatPoint vector, float angle);

// The angle in [0, 360] from the ray vertex->p1 to the ray vertex->p2, measured clockwise with
// y up, counter-clockwise on a screen where y points down: (1, 0), (0, 0), (0, 1) gives 270.
// A zero-length ray gives 90.
float AngleBetween(TFloatPoint p1, TFloatPoint vertex, TFloatPoint p2);

// The angle brought into [0, 360). Infinities and NaN give 0.
float NormalizeAngle(float angle);

// 1, 0 or -1 by the sign of the cross product (p2 - p1) x (p3 - p1).
int OrientationSign(TFloatPoint p1, TFloatPoint p2, TFloatPoint p3);

// Points on an edge or a corner are outside.
bool PointInTriangle(TFloatPoint p1, TFloatPoint p2, TFloatPoint p3, TFloatPoint p);
bool PointInQuad(TFloatPoint p1, TFloatPoint p2, TFloatPoint p3, TFloatPoint p4, TFloatPoint p);

// low when value < low, else high when value > high, else value: the lower bound wins when the
// bounds are crossed.
int ClampInt(int low, int value, int high);
float ClampFloat(float low, float value, float high);
TFloatPoint ClampFloatPoint(TFloatPoint point, float low, float high);
TFloatRect ClampFloatRect(const TFloatRect& rect, float low, float high);
