#pragma once
// Hue, saturation and lightness in integer arithmetic (HslFilter.cpp). Pure functions: any
// thread, one thread per bitmap at a time. Nothing fails.

#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>

// Hue in degrees (clamped to -180..180), saturation and lightness in -255..255 (clamped) over the
// clip rectangle; alpha stays. 0, 0, 0 is close to, but not exactly, the identity: the round trip
// through the integer HSL model loses a little on saturated colours.
void HslBitmap(TBitmap32& bitmap, int32_t hue, int32_t saturation, int32_t lightness);

// The prepared settings: the hue shift, the saturation factor and the lightness table.
struct THslParams {
    int32_t Hue = 0;
    int32_t Saturation = 0;
    std::array<uint8_t, 256> Lightness{};
};
THslParams HslParams(int32_t hue, int32_t saturation, int32_t lightness);

// One pixel, and the row loop (dst may equal src).
TColor32 HslPixel(TColor32 pixel, const THslParams& params);
void HslRow(TColor32* dst, const TColor32* src, int32_t width, const THslParams& params);
