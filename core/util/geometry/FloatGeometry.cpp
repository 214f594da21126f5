/*
 * Standalone float geometry with no shared state: fitting sizes, scale pairs, rectangle scaling,
 * rotation, angles, orientation and point-in-polygon tests, and clamps. Values come in as floats,
 * but fitting, rotating, angles and orientation are worked in double and narrowed on return.
 * PointInQuad rests on PointInTriangle, which rests on OrientationSign. The point and rectangle
 * clamps apply ClampFloat to each coordinate.
 */
#include "core/util/geometry/FloatGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// A NaN side also counts as not positive, since every comparison with it is false.
bool AnyNotPositive(TFloatSize a, TFloatSize b) {
    return !(a.Width > 0 && a.Height > 0 && b.Width > 0 && b.Height > 0);
}

} // namespace

TFloatSize FitSizeToBounds(TFloatSize bounds, TFloatSize size, int mode) {
    if (AnyNotPositive(bounds, size))
        return bounds;
    const double w = bounds.Width, h = bounds.Height;
    const double W = size.Width, H = size.Height;
    // The longer side of size is matched first, and the fit is redone on the other side if that
    // one overflows. Bounds 100 x 20 with size 200 x 100: width first gives 100 x 50, and 50 > 20,
    // so the result is 40 x 20.
    if (mode == 0) {
        double rw, rh;
        if (W >= H) {
            rw = w, rh = H * w / W;
            if (rh > h)
                rw = W * h / H, rh = h;
        } else {
            rw = W * h / H, rh = h;
            if (rw > w)
                rw = w, rh = H * w / W;
        }
        return {static_cast<float>(rw), static_cast<float>(rh)};
    }
    if (mode == 1) {
        // When size is at least as wide in aspect as bounds, the height is kept and the width
        // grows. Bounds 100 x 100 with size 200 x 100 give 200 x 100.
        if (W / H >= w / h)
            return {static_cast<float>(h * W / H), bounds.Height};
        return {bounds.Width, static_cast<float>(w * H / W)};
    }
    return bounds;
}

TFloatPoint CalcFitScale(TFloatSize a, TFloatSize b, int mode) {
    if (AnyNotPositive(a, b))
        return {1, 1};
    const float x = a.Width / b.Width;
    const float y = a.Height / b.Height;
    if (mode == 1)
        return {std::min(x, y), std::min(x, y)};
    if (mode == 2)
        return {std::max(x, y), std::max(x, y)};
    return {x, y};
}

TFloatRect ScaleFloatRect(const TFloatRect& rect, float sx, float sy) {
    return {rect.Left * sx, rect.Top * sy, rect.Right * sx, rect.Bottom * sy};
}

TFloatRect UnscaleFloatRect(const TFloatRect& rect, float sx, float sy) {
    return {rect.Left / sx, rect.Top / sy, rect.Right / sx, rect.Bottom / sy};
}

TFloatPoint RotateFloatPoint(TFloatPoint vector, float angle) {
    const double a = angle / kDegPerRad;
    const double c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(vector.X * c - vector.Y * s),
            static_cast<float>(vector.X * s + vector.Y * c)};
}

float AngleBetween(TFloatPoint p1, TFloatPoint vertex, TFloatPoint p2) {
    const double x1 = p1.X - vertex.X, y1 = p1.Y - vertex.Y;
    const double x2 = p2.X - vertex.X, y2 = p2.Y - vertex.Y;
    // A zero-length ray makes the divisor 1 and the dot product 0, so acos gives 90 degrees.
    double divisor = std::hypot(x1, y1) * std::hypot(x2, y2);
    if (divisor == 0)
        divisor = 1;
    double c = (x1 * x2 + y1 * y2) / divisor;
    // Rounding can push the cosine just past ±1, where acos returns NaN, so values this close snap
    // to exactly ±1 and give 0 or 180.
    if (std::fabs(c) > 1 - 1e-12)
        c = c > 0 ? 1 : -1;
    const double a = std::acos(c);
    // The cross-product sign picks a or its complement. For (1, 0), (0, 0), (0, 1) the cross
    // product is -1, so the result is 360 - 90 = 270. Collinear rays keep a.
    const double angle = (y1 * x2 - x1 * y2 >= 0) ? a : 2 * std::numbers::pi - a;
    return static_cast<float>(angle * kDegPerRad);
}

float NormalizeAngle(float angle) {
    if (!std::isfinite(angle))
        return 0;
    // fmod is exact, so this equals adding or subtracting 360 until the angle is in range, and it
    // also ends for angles so large that a step of 360 no longer changes them.
    float r = std::fmod(angle, 360.0f);
    if (r < 0)
        r += 360.0f;
    // A tiny negative such as -1e-10 plus 360 rounds to exactly 360 in float, so it must wrap to
    // 0.
    if (r >= 360.0f)
        r = 0;
    return r + 0.0f; // -0 becomes 0
}

int OrientationSign(TFloatPoint p1, TFloatPoint p2, TFloatPoint p3) {
    const double cross = (double(p2.X) - p1.X) * (double(p3.Y) - p1.Y) -
                         (double(p2.Y) - p1.Y) * (double(p3.X) - p1.X);
    return (cross > 0) - (cross < 0);
}

bool PointInTriangle(TFloatPoint p1, TFloatPoint p2, TFloatPoint p3, TFloatPoint p) {
    const int s1 = OrientationSign(p1, p2, p);
    const int s2 = OrientationSign(p2, p3, p);
    // A product below 1 means a zero sign (p on a line through two corners) or mixed signs (p
    // outside). Matching signs pass in either winding.
    if (s1 * s2 < 1)
        return false;
    return s2 * OrientationSign(p3, p1, p) > 0;
}

bool PointInQuad(TFloatPoint p1, TFloatPoint p2, TFloatPoint p3, TFloatPoint p4, TFloatPoint p) {
    return PointInTriangle(p1, p2, p3, p) || PointInTriangle(p1, p3, p4, p);
}

int ClampInt(int low, int value, int high) {
    if (value < low)
        return low;
    // With crossed bounds the result depends on value: low 10 and high 1 give 10 for 5 but 1 for
    // 11.
    return value > high ? high : value;
}

float ClampFloat(float low, float value, float high) {
    if (value < low)
        return low;
    return value > high ? high : value;
}

TFloatPoint ClampFloatPoint(TFloatPoint point, float low, float high) {
    return {ClampFloat(low, point.X, high), ClampFloat(low, point.Y, high)};
}

TFloatRect ClampFloatRect(const TFloatRect& rect, float low, float high) {
    return {ClampFloat(low, rect.Left, high), ClampFloat(low, rect.Top, high),
            ClampFloat(low, rect.Right, high), ClampFloat(low, rect.Bottom, high)};
}
