// Brightness, contrast, saturation.
//
// Contrast pivots on 170: CT[i] = clamp(Round((i - 170) * f + 170)) with f = 1 / cos(C * pi/200)
// (C = 99 gives f ~ 64; C = 0 gives 1, the identity). Brightness scales by kb / 256 with
// kb = Trunc((B / 100 + 1) * 256) so that level j maps to ((256 - kb) + kb * j) div 256 (floor):
// 0 -> (256 - kb) / 256, 1 -> 1; then contrast: BT[j] = CT[clamp(that)].
//
// Saturation pulls each channel away from (or towards) the pixel's grey m = (R + G + B) div 3 by
// ks / 256, ks = Trunc((S / 100 + 1) * 256): SAT[i] = ((i + 1) * ks) div 256 (floor) and
// GR[s] = m - SAT[m] for s = R + G + B, so c' = SAT[c] + GR[s] = m + (SAT[c] - SAT[m]), which is c
// itself when ks = 256. The result is clamped to 0..255 and goes through BT.
//
// Range: with |B|, |S| <= 1,000,000, kb and ks stay below 2^22 in size and every table entry and
// every sum below 2^31.
//
// Each result channel depends only on its own value c and on s = R + G + B, so for large pictures
// the four tables fold into one plane of 766 x 256 bytes: one lookup per channel instead of a
// clamp between two. Beyond that bound nothing changes any more: brightness maps 0 below 0 or
// above 255 and 1 to 1 either way, and any channel that differs from m by at least 1 saturates.

#include "core/imaging/filters/BcsFilter.h"

#include "core/imaging/filters/ClipRows.h"
#include "core/util/basics/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int32_t kPercentLimit = 1000000;

int64_t FloorDiv256(int64_t v) {
    return v >> 8; // arithmetic shift: floor
}

// The row loop streams through the picture faster when it asks for the pixels a little ahead
// than when it leaves it to the processor to notice the stream (plain integer arithmetic: the
// address may lie beyond the row, and a prefetch never faults).
void PrefetchAhead(const uint8_t* p) {
    constexpr uintptr_t kAheadBytes = 4096;
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + kAheadBytes));
}

int32_t Scale256(int32_t percent) {
    const double p = std::clamp(percent, -kPercentLimit, kPercentLimit);
    return int32_t(Trunc((p / 100 + 1) * 256));
}

} // namespace

void BcsTables(TBCSCorrectLut& lut, int32_t brightness, int32_t contrast, int32_t saturation) {
    const int64_t kb = Scale256(brightness);
    const int64_t ks = Scale256(saturation);
    contrast = std::clamp(contrast, 0, 99);
    const double f = contrast > 0 ? 1 / std::cos(contrast * std::numbers::pi / 200) : 1.0;
    for (int32_t i = 0; i < 256; ++i)
        lut.CT[size_t(i)] = int32_t(std::clamp<int64_t>(Round((i - 170) * f + 170), 0, 255));
    for (int64_t j = 0; j < 256; ++j)
        lut.BT[size_t(j)] =
            lut.CT[size_t(std::clamp<int64_t>(FloorDiv256(256 - kb + kb * j), 0, 255))];
    for (int64_t k = 1; k <= 256; ++k)
        lut.SAT[size_t(k - 1)] = int32_t(FloorDiv256(k * ks));
    for (size_t i = 0; i < 256; ++i)
        for (size_t n = 0; n < 3; ++n)
            lut.GR[3 * i + n] = int32_t(i) - lut.SAT[i];
}

void BcsRow(TColor32* dst, const TColor32* src, int32_t width, const TBCSCorrectLut& lut) {
    for (int32_t x = 0; x < width; ++x) {
        const TColor32 p = src[x];
        const uint32_t r = RedComponent(p), g = GreenComponent(p), b = BlueComponent(p);
        const int32_t grey = lut.GR[r + g + b];
        auto channel = [&](uint32_t c) {
            return uint32_t(lut.BT[size_t(std::clamp(lut.SAT[c] + grey, 0, 255))]);
        };
        dst[x] = (p & 0xFF000000u) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
}

TBcsPlane BcsPlane(const TBCSCorrectLut& lut) {
    TBcsPlane plane(766 * 256);
    for (size_t s = 0; s < 766; ++s)
        for (size_t c = 0; c < 256; ++c)
            plane[s * 256 + c] =
                uint8_t(lut.BT[size_t(std::clamp(lut.SAT[c] + lut.GR[s], 0, 255))]);
    return plane;
}

void BcsPlaneRow(TColor32* dst, const TColor32* src, int32_t width, const TBcsPlane& plane) {
    // Byte by byte (B, G, R, A in memory); alpha is copied.
    const auto* in = reinterpret_cast<const uint8_t*>(src);
    auto* out = reinterpret_cast<uint8_t*>(dst);
    for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
        if (x % 16 == 0)
            PrefetchAhead(in);
        const uint8_t b = in[0], g = in[1], r = in[2], a = in[3];
        const uint8_t* t = plane.data() + (uint32_t(b) + g + r) * 256;
        out[0] = t[b];
        out[1] = t[g];
        out[2] = t[r];
        out[3] = a;
    }
}

void BcsApply(TBitmap32& bitmap, const TBCSCorrectLut& lut) {
    const TRect clip = IntersectRect(bitmap.ClipRect(), bitmap.BoundsRect());
    // Folding the tables costs about as much as filtering this many pixels.
    constexpr int64_t kPlaneWorthIt = 766 * 256;
    if (clip.IsEmpty() || int64_t(clip.Width()) * clip.Height() < kPlaneWorthIt) {
        ForEachClipRow(bitmap, [&](TColor32* row, int32_t width) { BcsRow(row, row, width, lut); });
        return;
    }
    const TBcsPlane plane = BcsPlane(lut);
    ForEachClipRow(bitmap,
                   [&](TColor32* row, int32_t width) { BcsPlaneRow(row, row, width, plane); });
}
