#pragma once
// Brightness, contrast and saturation through tables (BcsFilter.cpp). The tables are built once
// per setting and applied to any number of pictures. Pure functions: any thread.

#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>
#include <vector>

// The tables of one setting, in this order: contrast, brightness-then-contrast, the grey offset
// by R + G + B, saturation.
struct TBCSCorrectLut {
    std::array<int32_t, 256> CT{};
    std::array<int32_t, 256> BT{};
    std::array<int32_t, 768> GR{};
    std::array<int32_t, 256> SAT{};
};

// Brightness and saturation in percent (0 = unchanged; beyond +-1,000,000 every channel is at its
// limit already, so larger values count as that); contrast 0..99 (clamped, below 0 counts as 0).
// 0, 0, 0 gives tables that leave every pixel as it is.
void BcsTables(TBCSCorrectLut& lut, int32_t brightness, int32_t contrast, int32_t saturation);
// Every pixel of the clip rectangle through the tables; alpha stays.
void BcsApply(TBitmap32& bitmap, const TBCSCorrectLut& lut);

// The row loop (dst may equal src).
void BcsRow(TColor32* dst, const TColor32* src, int32_t width, const TBCSCorrectLut& lut);

// The tables folded into one: for s = R + G + B (0..765) and a channel value c, entry
// s * 256 + c is the channel's result. Worth building for large pictures only (196 KB).
using TBcsPlane = std::vector<uint8_t>;
TBcsPlane BcsPlane(const TBCSCorrectLut& lut);
// The row loop through the plane; gives exactly what BcsRow gives.
void BcsPlaneRow(TColor32* dst, const TColor32* src, int32_t width, const TBcsPlane& plane);
