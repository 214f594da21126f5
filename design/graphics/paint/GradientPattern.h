#pragma once
// The drawing of a design gradient, apart from the object that holds its settings: a ramp of 256
// colours laid out along a list of colour stops, written into a small pattern bitmap in one of 23
// layouts and stretched (optionally turned) over the target. The pattern never exceeds 512 x 512
// pixels, so the cost of a gradient does not grow with its detail, only with the target's size.
//
// Pure functions of their arguments; one thread at a time per bitmap.

#include "core/imaging/filters/GR32_Gradient.h"
#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>
#include <span>

// The 23 layouts, in their stored numbers: those of the overlay gradients (gsRadialC ..
// gsButterfly), whose radial layouts here take the integer part of a distance
// (TGradientRadialRule::Truncated).
using TFgeGradientStyle = TGR32_GradientStyle;
constexpr int kFgeGradientStyleCount = kGradientStyleCount;

using TFgeGradientRamp = std::array<TColor32, 256>;

// Entry i is the colour at t = i / 256 * shift along the stops (last to first with reverse):
// the first stop up to t = 0, the last from t = 1, in between the per-channel blend of the two
// stops around t * (stops - 1). Needs at least one stop.
TFgeGradientRamp FgeGradientRamp(std::span<const TColor32> stops, float shift, bool reverse);

// Paints the gradient over all of buffer (replacing its pixels): nothing when the buffer is
// empty or there are fewer than two stops. The pattern takes the buffer's resampler with its
// pixel access mode set to wrap; with an angle (degrees, counter-clockwise) it is first turned
// about its centre into the box its corners then span, the corners that the turned pattern leaves
// open filled by its repetition, and that box is stretched over the buffer, its edge pixels
// reaching the buffer's edges.
void DrawFgeGradient(TBitmap32& buffer, std::span<const TColor32> stops, TFgeGradientStyle style,
                     float shift, float angle, bool reverse);
// The same laid out over frame (in buffer's pixels, it may reach far beyond buffer): only what
// lands in buffer is drawn, so the cost follows buffer's size, not frame's.
void DrawFgeGradient(TBitmap32& buffer, const TRect& frame, std::span<const TColor32> stops,
                     TFgeGradientStyle style, float shift, float angle, bool reverse);
