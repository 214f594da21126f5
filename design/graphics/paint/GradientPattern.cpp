/*
 * Turns colour stops into a 256-entry ramp and paints that ramp as a pattern stretched over a
 * frame of a buffer, turning it first when there is an angle. The pattern takes a copy of the
 * buffer's resampler. It samples with wrap while it is built and turned, and a clamped bitmap is
 * what gets stretched.
 */
#include "design/graphics/paint/GradientPattern.h"

#include "platform/gr32/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Each 8-bit channel is blended on its own and rounded: channels 0 and 255 at f = 0.25 give 63.75,
// stored as 64.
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
    // Zero-initialised, so a call with no stops returns all-zero colours.
    TFgeGradientRamp ramp{};
    if (stops.empty())
        return ramp;
    const size_t n = stops.size() - 1;
    auto stop = [&](size_t k) { return reverse ? stops[n - k] : stops[k]; };
    for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0 * shift;
        // Written as !(t > 0) so a zero, negative or NaN shift takes the first stop.
        if (!(t > 0)) {
            ramp[size_t(i)] = stop(0);
        } else if (t >= 1) {
            ramp[size_t(i)] = stop(n);
        } else {
            // With three stops and shift 1, entry 192 has t = 0.75, a = 1.5 and k = 1, halfway
            // from the second stop to the third. A single stop makes n = 0, so k == n and every
            // entry is that stop.
            const double a = t * double(n);
            const size_t k = std::min(size_t(a), n);
            ramp[size_t(i)] = k == n ? stop(n) : Mix(stop(k), stop(k + 1), a - double(k));
        }
    }
    return ramp;
}

void DrawFgeGradient(TBitmap32& buffer, std::span<const TColor32> stops, TFgeGradientStyle style,
                     float shift, float angle, bool reverse) {
    DrawFgeGradient(buffer, buffer.BoundsRect(), stops, style, shift, angle, reverse);
}

void DrawFgeGradient(TBitmap32& buffer, const TRect& frame, std::span<const TColor32> stops,
                     TFgeGradientStyle style, float shift, float angle, bool reverse) {
    if (buffer.Empty() || frame.IsEmpty() || stops.size() < 2)
        return;
    TBitmap32 work;
    work.SetResampler(buffer.Resampler().Clone());
    work.Resampler().SetPixelAccessMode(pamWrap);
    BuildGradientPattern(work, style, FgeGradientRamp(stops, shift, reverse),
                         TGradientRadialRule::Truncated);
    if (work.Empty())
        return;
    // The pattern is stretched over the whole frame: its edge pixels reach the frame's edges.
    // A resampler that fades or wraps beyond the source would show the page through them, or
    // the ramp's other end.
    if (angle == 0) {
        work.Resampler().SetPixelAccessMode(pamClamp);
        buffer.Draw(frame, work.BoundsRect(), work);
        return;
    }
    const TPathBox bounds{0, 0, double(work.Width()), double(work.Height())};
    TAffine turn = RotationAbout({bounds.Width() / 2, bounds.Height() / 2}, angle);
    const TPathBox turned = TransformedBounds(turn, bounds);
    // Shifts the turned box to start at (0, 0) so all of it lands in rotated: a 100 x 100 pattern
    // turned 45 degrees spans about 141.4 pixels each way, rounded to 141.
    turn = turn.Then({1, 0, 0, 1, -turned.Left, -turned.Top});
    TBitmap32 rotated;
    rotated.SetResampler(buffer.Resampler().Clone());
    rotated.Resampler().SetPixelAccessMode(pamClamp);
    if (!rotated.SetSize(std::max(1, int32_t(std::nearbyint(turned.Width()))),
                         std::max(1, int32_t(std::nearbyint(turned.Height())))))
        return;
    // work keeps its wrap mode here, so the corners of rotated outside the turned pattern sample
    // its repetition.
    Transform(rotated, work, turn);
    buffer.Draw(frame, rotated.BoundsRect(), rotated);
}
