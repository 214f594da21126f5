// The quad map is the unit square's map to four points (a rational bilinear map found from the
// corners: with the differences dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3 and the
// same for y, the perspective terms are g = (dx3 dy2 - dx2 dy3) / D and h = (dx1 dy3 - dx3 dy1) / D
// with D = dx1 dy2 - dx2 dy1; both vanish for a parallelogram), after the box is scaled onto the
// unit square.

#include "platform/gr32/Transform.h"

#include "platform/gr32/NearestResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// Copies the six coefficients into the top two rows and keeps the bottom row 0, 0, 1, so the
// weight is always 1.
TProjective TProjective::FromAffine(const TAffine& map) {
    TProjective p;
    p.M[0][0] = map.A;
    p.M[0][1] = map.C;
    p.M[0][2] = map.E;
    p.M[1][0] = map.B;
    p.M[1][1] = map.D;
    p.M[1][2] = map.F;
    return p;
}

std::optional<TProjective> TProjective::FromQuad(const TPathBox& box, const TPathPoint (&quad)[4]) {
    if (!(box.Width() > 0) || !(box.Height() > 0))
        return std::nullopt;
    const double x0 = quad[0].X, x1 = quad[1].X, x2 = quad[2].X, x3 = quad[3].X;
    const double y0 = quad[0].Y, y1 = quad[1].Y, y2 = quad[2].Y, y3 = quad[3].Y;
    const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
    const double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
    double g = 0, h = 0;
    // dx3 and dy3 are both 0 exactly when x0 + x2 = x1 + x3 and likewise in y, which is a
    // parallelogram. There g and h stay 0 and d need not be nonzero.
    if (dx3 != 0 || dy3 != 0) {
        const double d = dx1 * dy2 - dx2 * dy1;
        if (d == 0)
            return std::nullopt;
        g = (dx3 * dy2 - dx2 * dy3) / d;
        h = (dx1 * dy3 - dx3 * dy1) / d;
    }
    // The unit square's map, then the box onto the unit square folded into it.
    const double a = x1 - x0 + g * x1, b = x3 - x0 + h * x3;
    const double d = y1 - y0 + g * y1, e = y3 - y0 + h * y3;
    const double sx = 1 / box.Width(), sy = 1 / box.Height();
    const double unit[3][3] = {{a, b, x0}, {d, e, y0}, {g, h, 1}};
    TProjective p;
    for (int r = 0; r < 3; ++r) {
        p.M[r][0] = unit[r][0] * sx;
        p.M[r][1] = unit[r][1] * sy;
        // The third column absorbs the box's offset. With box.Left 10 and width 20, sx is 0.05, so
        // x = 10 lands on u = 0 and x = 30 on u = 1.
        p.M[r][2] = unit[r][2] - unit[r][0] * sx * box.Left - unit[r][1] * sy * box.Top;
    }
    // Catches what the branch above cannot: four equal points make every difference 0, so g = h =
    // 0 and a, b, d, e are all 0, a singular matrix.
    if (!p.Inverse())
        return std::nullopt;
    return p;
}

TPathPoint TProjective::Map(TPathPoint p) const {
    const double w = Weight(p);
    return {(M[0][0] * p.X + M[0][1] * p.Y + M[0][2]) / w,
            (M[1][0] * p.X + M[1][1] * p.Y + M[1][2]) / w};
}

std::optional<TProjective> TProjective::Inverse() const {
    const auto& m = M;
    TProjective r;
    // The adjugate (transposed cofactors), which divided by the determinant gives the inverse. det
    // reuses its first column, expanding along the first row of m.
    r.M[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    r.M[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    r.M[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    r.M[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    r.M[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    r.M[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    r.M[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    r.M[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    r.M[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double det = m[0][0] * r.M[0][0] + m[0][1] * r.M[1][0] + m[0][2] * r.M[2][0];
    // NaN coefficients or a collapsed map give a non-finite or vanishing determinant and no
    // inverse.
    if (!std::isfinite(det) || std::abs(det) < 1e-300)
        return std::nullopt;
    for (auto& row : r.M)
        for (double& v : row)
            v /= det;
    return r;
}

TAffine RotationAbout(TPathPoint centre, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    // y points down, so turning counter-clockwise on the screen turns (1, 0) towards (0, -1).
    TAffine m{c, -s, s, c, 0, 0};
    // E and F make centre map to itself. With centre (10, 0) and 90 degrees, E = F = 10, and (20,
    // 0) goes to (10, -10), above the centre on screen.
    m.E = centre.X - (m.A * centre.X + m.C * centre.Y);
    m.F = centre.Y - (m.B * centre.X + m.D * centre.Y);
    return m;
}

TPathBox TransformedBounds(const TAffine& map, const TPathBox& box) {
    TPathBox out;
    // An affine map takes the box to a parallelogram whose extremes are its corners, so four
    // corners suffice.
    if (box.IsEmpty())
        return out;
    for (const TPathPoint p : {TPathPoint{box.Left, box.Top}, TPathPoint{box.Right, box.Top},
                               TPathPoint{box.Right, box.Bottom}, TPathPoint{box.Left, box.Bottom}})
        out.Include(map.Map(p));
    return out;
}

namespace {

int32_t Wrap(int32_t v, int32_t size) {
    // % keeps the sign of v, so Wrap(-1, 5) first gives -1, then 4.
    v %= size;
    return v < 0 ? v + size : v;
}

// The four pixels around (x, y) (pixel centres at half steps), weighed by distance and alpha;
// taps beyond the bitmap take the nearest edge pixel, or wrap round with wrap.
TColor32 SampleLinear(const TBitmap32& source, double x, double y, bool wrap) {
    // Pixel centres lie at i + 0.5. So x = 3.75 gives u = 3.25, and pixel 3 weighs 0.75 while
    // pixel 4 weighs 0.25.
    const double u = x - 0.5, v = y - 0.5;
    const double fx = std::floor(u), fy = std::floor(v);
    const double wx = u - fx, wy = v - fy;
    const int32_t x0 = int32_t(fx), y0 = int32_t(fy);
    double sum[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const int32_t sx = wrap ? Wrap(x0 + (k & 1), source.Width())
                                : std::clamp(x0 + (k & 1), 0, source.Width() - 1);
        const int32_t sy = wrap ? Wrap(y0 + (k >> 1), source.Height())
                                : std::clamp(y0 + (k >> 1), 0, source.Height() - 1);
        const double w = ((k & 1) ? wx : 1 - wx) * ((k >> 1) ? wy : 1 - wy);
        const TColor32 p = source.Pixel(sx, sy);
        // Colour is weighted by alpha as well as distance and divided by the total alpha below, so
        // a transparent tap adds nothing to the colour. The alpha sum itself becomes the result's
        // alpha.
        const double a = AlphaComponent(p) * w;
        sum[0] += RedComponent(p) * a;
        sum[1] += GreenComponent(p) * a;
        sum[2] += BlueComponent(p) * a;
        sum[3] += a;
    }
    // When all four taps are transparent, 0 is returned rather than dividing by zero.
    if (sum[3] <= 0)
        return 0;
    auto channel = [&](double c) {
        return uint8_t(std::clamp(std::nearbyint(c / sum[3]), 0.0, 255.0));
    };
    return Color32(channel(sum[0]), channel(sum[1]), channel(sum[2]),
                   uint8_t(std::clamp(std::nearbyint(sum[3]), 0.0, 255.0)));
}

} // namespace

void Transform(TBitmap32& target, const TBitmap32& source, const TProjective& map) {
    if (target.Empty() || source.Empty())
        return;
    const std::optional<TProjective> inverse = map.Inverse();
    if (!inverse)
        return;
    // Where the source can land: its corners' box when all lie in front, else anywhere.
    TRect area = target.ClipRect();
    TPathBox reach;
    bool inFront = true;
    for (const TPathPoint c : {TPathPoint{0, 0}, TPathPoint{double(source.Width()), 0},
                               TPathPoint{double(source.Width()), double(source.Height())},
                               TPathPoint{0, double(source.Height())}}) {
        // A corner with weight 0 or less lies beyond the horizon, where its mapped point says
        // nothing of the image's extent, so then the whole clip rectangle is scanned.
        inFront = inFront && map.Weight(c) > 0;
        reach.Include(map.Map(c));
    }
    if (inFront) {
        if (!(reach.Right > area.Left && reach.Left < area.Right && reach.Bottom > area.Top &&
              reach.Top < area.Bottom))
            return;
        // floor and ceil keep every pixel that the reach only partly covers.
        area =
            IntersectRect(area, {int32_t(std::max<double>(area.Left, std::floor(reach.Left))),
                                 int32_t(std::max<double>(area.Top, std::floor(reach.Top))),
                                 int32_t(std::min<double>(area.Right, std::ceil(reach.Right))),
                                 int32_t(std::min<double>(area.Bottom, std::ceil(reach.Bottom)))});
    }
    const bool nearest = dynamic_cast<const TNearestResampler*>(&source.Resampler()) != nullptr;
    const bool wrap = source.Resampler().PixelAccessMode() == pamWrap;
    const double w = source.Width(), h = source.Height();
    const TRowCombiner combine =
        SelectRowCombiner(source.DrawMode(), source.CombineMode(), source.MasterAlpha());
    // run holds one unbroken span of sampled pixels beginning at start. flush hands it to the
    // combiner whenever a pixel misses the source, and at the row's end.
    std::vector<TColor32> run(size_t(std::max(0, area.Width())));
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        int32_t start = -1;
        auto flush = [&](int32_t end) {
            if (start >= 0)
                combine(&target.Pixel(start, y), run.data(), end - start);
            start = -1;
        };
        for (int32_t x = area.Left; x < area.Right; ++x) {
            const TPathPoint centre{x + 0.5, y + 0.5};
            // Centres behind the inverse's horizon become (-1, -1), which the range test below
            // rejects.
            TPathPoint s = inverse->Weight(centre) > 0 ? inverse->Map(centre) : TPathPoint{-1, -1};
            if (wrap && std::isfinite(s.X) && std::isfinite(s.Y)) {
                // Brings s into [0, w): with w = 4, s.X = -1 gives -1 - floor(-0.25) * 4 = 3.
                s = {s.X - std::floor(s.X / w) * w, s.Y - std::floor(s.Y / h) * h};
                // Rounding can leave exactly w, as for s.X = -1e-17 with w = 4, so nextafter pulls
                // it just below.
                s = {std::min(s.X, std::nextafter(w, 0.0)), std::min(s.Y, std::nextafter(h, 0.0))};
            }
            // NaN fails every comparison and is skipped like an outside point.
            if (!(s.X >= 0 && s.X < w && s.Y >= 0 && s.Y < h)) {
                flush(x);
                continue;
            }
            if (start < 0)
                start = x;
            run[size_t(x - start)] = nearest ? source.Pixel(int32_t(s.X), int32_t(s.Y))
                                             : SampleLinear(source, s.X, s.Y, wrap);
        }
        flush(area.Right);
    }
}

void Transform(TBitmap32& target, const TBitmap32& source, const TAffine& map) {
    Transform(target, source, TProjective::FromAffine(map));
}
