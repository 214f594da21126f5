// Hue, saturation and lightness.
//
// Settings. Saturation above 0 is made progressive: s_f := Round((S / 25.5)^1.7 * 14.5), so 255
// becomes 727 and small values stay small. The lightness table moves level i towards black by
// (-L * i) shr 8 or towards white by ((255 - i) * L) shr 8 (i xor 255 = 255 - i), clamped.
//
// RGB to HSL. The two larger-or-smaller comparisons give max, min, the 60-degree sector base
// (0 red, 120 green, 240 blue) and num = 60 * (difference of the other two channels):
//   R <= G: min R, max G, base 120, num (B - R) * 60;  R > G: min G, max R, base 0, num (G - B) *
//   60 then B > max: max B, base 240, num (R - G) * 60;   else B < min: min B.
// sum = max + min, delta = max - min, l = sum shr 1. For delta = 0 the pixel is grey: s = 0.
// Otherwise s = (delta * 255) div sum (l < 128) or div (512 - sum), which is never 0 (sum < 510
// for l >= 128 when delta > 0); h = num div delta + Hue + base, truncating, in -240..479, so one
// step of 360 brings it into 0..359; s gains floor(s * s_f / 256) (an arithmetic shift).
//
// HSL to RGB with m2 = (s + 255) * l (l < 128) or (s + l) * 255 - l * s, m1 = l * 511 - m2, both
// non-negative; mid(a) = (m1 * 60 + (m2 - m1) * a) div 15300 = (m1 * (60 - a) + m2 * a) div 15300
// is non-negative too. The sector of h picks which channel is m2 (the top), m1 (the bottom) and
// mid; the first sector divides the top and bottom by 255, the others shift by 8, which is why
// pure red loses one level. Each channel is clamped and passed through the lightness table; a
// grey pixel is the table's entry for l.

#include "core/imaging/filters/HslFilter.h"

#include "core/imaging/filters/ClipRows.h"
#include "core/util/basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Clamp255(int32_t v) {
    return uint32_t(std::clamp(v, 0, 255));
}

} // namespace

THslParams HslParams(int32_t hue, int32_t saturation, int32_t lightness) {
    THslParams params;
    params.Hue = std::clamp(hue, -180, 180);
    saturation = std::clamp(saturation, -255, 255);
    lightness = std::clamp(lightness, -255, 255);
    if (saturation > 0)
        saturation = RoundInt(std::pow(saturation / 25.5, 1.7) * 14.5);
    params.Saturation = saturation;
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t level =
            lightness < 0 ? i - ((-lightness * i) >> 8) : i + (((i ^ 255) * lightness) >> 8);
        params.Lightness[size_t(i)] = uint8_t(Clamp255(level));
    }
    return params;
}

TColor32 HslPixel(TColor32 pixel, const THslParams& params) {
    const int32_t r = RedComponent(pixel);
    const int32_t g = GreenComponent(pixel);
    const int32_t b = BlueComponent(pixel);
    int32_t lo = r, hi = g, base = 120, num = (b - r) * 60;
    if (r > g) {
        lo = g;
        hi = r;
        base = 0;
        num = (g - b) * 60;
    }
    if (b > hi) {
        hi = b;
        base = 240;
        num = (r - g) * 60;
    } else if (b < lo) {
        lo = b;
    }
    const int32_t sum = hi + lo;
    const int32_t delta = hi - lo;
    const int32_t l = std::min(sum >> 1, 255);
    const auto& table = params.Lightness;
    const uint32_t alpha = pixel & 0xFF000000u;
    if (delta == 0)
        return alpha | uint32_t(table[size_t(l)]) * 0x010101u;

    int32_t s = l < 128 ? (delta * 255) / sum : (delta * 255) / (512 - sum);
    int32_t h = num / delta + params.Hue + base;
    s = std::clamp(s + ((s * params.Saturation) >> 8), 0, 255);
    if (h > 359)
        h -= 360;
    else if (h < 0)
        h += 360;
    if (s == 0)
        return alpha | uint32_t(table[size_t(l)]) * 0x010101u;

    const int32_t m2 = l < 128 ? (s + 255) * l : (s + l) * 255 - l * s;
    const int32_t m1 = l * 511 - m2;
    auto mid = [&](int32_t a) { return (m1 * 60 + (m2 - m1) * a) / 15300; };
    int32_t cr, cg, cb;
    switch (h / 60) {
    case 0:
        cr = m2 / 255, cg = mid(h), cb = m1 / 255;
        break;
    case 1:
        cr = mid(120 - h), cg = m2 >> 8, cb = m1 >> 8;
        break;
    case 2:
        cr = m1 >> 8, cg = m2 >> 8, cb = mid(h - 120);
        break;
    case 3:
        cr = m1 >> 8, cg = mid(240 - h), cb = m2 >> 8;
        break;
    case 4:
        cr = mid(h - 240), cg = m1 >> 8, cb = m2 >> 8;
        break;
    default:
        cr = m2 >> 8, cg = m1 >> 8, cb = mid(360 - h);
        break;
    }
    return alpha | (uint32_t(table[Clamp255(cr)]) << 16) | (uint32_t(table[Clamp255(cg)]) << 8) |
           table[Clamp255(cb)];
}

void HslRow(TColor32* dst, const TColor32* src, int32_t width, const THslParams& params) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = HslPixel(src[x], params);
}

void HslBitmap(TBitmap32& bitmap, int32_t hue, int32_t saturation, int32_t lightness) {
    const THslParams params = HslParams(hue, saturation, lightness);
    ForEachClipRow(bitmap, [&](TColor32* row, int32_t width) { HslRow(row, row, width, params); });
}
