// The layouts. Each is a small bitmap of ramp indices f(x, y) in 0..255: the radial ones take
// the integer part of the distance sqrt(dx^2 + dy^2) from a corner, an edge's middle or the
// centre (at most 254 in a 181 x 181 quarter), the middle lying between pixels 180 and 181 of a
// 362-pixel side (a coordinate v folds to 180 - v up to 180 and v - 181 beyond); the others are
// sums and differences of x and y.

#include "design/graphics/paint/GradientPattern.h"

#include "platform/gr32/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using TIndexFn = int32_t (*)(int32_t x, int32_t y);

struct TLayout {
    int32_t Width;
    int32_t Height;
    TIndexFn Index;
};

int32_t Distance(int32_t dx, int32_t dy) {
    return std::min(int32_t(std::sqrt(double(dx * dx + dy * dy))), 255);
}

int32_t Fold(int32_t v) {
    return v <= 180 ? 180 - v : v - 181;
}

// Indexed by TFgeGradientStyle.
constexpr TLayout kLayouts[kFgeGradientStyleCount] = {
    {362, 362, [](int32_t x, int32_t y) { return Distance(Fold(x), Fold(y)); }},
    {362, 181, [](int32_t x, int32_t y) { return Distance(Fold(x), y); }},
    {362, 181, [](int32_t x, int32_t y) { return Distance(Fold(x), 180 - y); }},
    {181, 362, [](int32_t x, int32_t y) { return Distance(x, Fold(y)); }},
    {181, 362, [](int32_t x, int32_t y) { return Distance(180 - x, Fold(y)); }},
    {181, 181, [](int32_t x, int32_t y) { return Distance(x, y); }},
    {181, 181, [](int32_t x, int32_t y) { return Distance(180 - x, y); }},
    {181, 181, [](int32_t x, int32_t y) { return Distance(x, 180 - y); }},
    {181, 181, [](int32_t x, int32_t y) { return Distance(180 - x, 180 - y); }},
    {256, 1, [](int32_t x, int32_t) { return x; }},
    {1, 256, [](int32_t, int32_t y) { return y; }},
    {1, 512, [](int32_t, int32_t y) { return y < 256 ? 255 - y : y - 256; }},
    {512, 1, [](int32_t x, int32_t) { return x < 256 ? 255 - x : x - 256; }},
    {128, 129, [](int32_t x, int32_t y) { return x + y; }},
    {128, 129, [](int32_t x, int32_t y) { return y - x + 127; }},
    {256, 256, [](int32_t x, int32_t y) { return std::abs(x + y - 255); }},
    {256, 256, [](int32_t x, int32_t y) { return std::abs(x - y); }},
    {129, 256, [](int32_t x, int32_t y) { return y < 128 ? 255 - x - y : y - x; }},
    {129, 256, [](int32_t x, int32_t y) { return y < 128 ? x - y + 127 : x + y - 128; }},
    {256, 129, [](int32_t x, int32_t y) { return x < 128 ? 255 - x - y : x - y; }},
    {256, 129, [](int32_t x, int32_t y) { return x < 128 ? y - x + 127 : x + y - 128; }},
    {256, 256,
     [](int32_t x, int32_t y) {
         if (y < 128)
             return x < 128 ? 255 - x - y : x - y;
         return x < 128 ? y - x : x + y - 255;
     }},
    {256, 256,
     [](int32_t x, int32_t y) {
         if (y < 128)
             return x < 128 ? x - y + 128 : 383 - x - y;
         return x < 128 ? x + y - 128 : y - x + 128;
     }},
};

TColor32 Mix(TColor32 a, TColor32 b, double f) {
    TColor32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= TColor32(std::clamp(std::nearbyint(ca + (cb - ca) * f), 0.0, 255.0)) << shift;
    }
    return out;
}

} // namespace

TFgeGradientRamp FgeGradientRamp(std::span<const TColor32> stops, float shift, bool reverse) {
    TFgeGradientRamp ramp{};
    if (stops.empty())
        return ramp;
    const size_t n = stops.size() - 1;
    auto stop = [&](size_t k) { return reverse ? stops[n - k] : stops[k]; };
    for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0 * shift;
        if (!(t > 0)) {
            ramp[size_t(i)] = stop(0);
        } else if (t >= 1) {
            ramp[size_t(i)] = stop(n);
        } else {
            const double a = t * double(n);
            const size_t k = std::min(size_t(a), n);
            ramp[size_t(i)] = k == n ? stop(n) : Mix(stop(k), stop(k + 1), a - double(k));
        }
    }
    return ramp;
}

void BuildFgeGradientPattern(TBitmap32& pattern, TFgeGradientStyle style,
                             const TFgeGradientRamp& ramp) {
    if (int(style) >= kFgeGradientStyleCount) {
        pattern.SetSize(0, 0);
        return;
    }
    const TLayout& layout = kLayouts[size_t(style)];
    if (!pattern.SetSize(layout.Width, layout.Height))
        return;
    for (int32_t y = 0; y < layout.Height; ++y) {
        TColor32* row = pattern.Row(y).data();
        for (int32_t x = 0; x < layout.Width; ++x)
            row[x] = ramp[size_t(std::clamp(layout.Index(x, y), 0, 255))];
    }
}

void DrawFgeGradient(TBitmap32& buffer, std::span<const TColor32> stops, TFgeGradientStyle style,
                     float shift, float angle, bool reverse) {
    if (buffer.Empty() || stops.size() < 2)
        return;
    TBitmap32 work;
    work.SetResampler(buffer.Resampler().Clone());
    work.Resampler().SetPixelAccessMode(pamWrap);
    BuildFgeGradientPattern(work, style, FgeGradientRamp(stops, shift, reverse));
    if (work.Empty())
        return;
    if (angle == 0) {
        buffer.Draw(buffer.BoundsRect(), work.BoundsRect(), work);
        return;
    }
    const TPathBox bounds{0, 0, double(work.Width()), double(work.Height())};
    TAffine turn = RotationAbout({bounds.Width() / 2, bounds.Height() / 2}, angle);
    const TPathBox turned = TransformedBounds(turn, bounds);
    turn = turn.Then({1, 0, 0, 1, -turned.Left, -turned.Top});
    TBitmap32 rotated;
    rotated.SetResampler(buffer.Resampler().Clone());
    if (!rotated.SetSize(std::max(1, int32_t(std::nearbyint(turned.Width()))),
                         std::max(1, int32_t(std::nearbyint(turned.Height())))))
        return;
    Transform(rotated, work, turn);
    buffer.Draw(buffer.BoundsRect(), rotated.BoundsRect(), rotated);
}
