// Colour filters. Channels are 0..255; L(p) = (R * 61 + G * 174 + B * 21) shr 8 is the luminance
// (the weights sum to 256, so L of a grey is its level).
//
// Blending a colour in with weight w (1..254):
//   c' = ((255 - w) * c) shr 8 + (w * k) shr 8,
// two products truncated apart, so c' never exceeds 254 and the ends w = 0 and w = 255 are not
// this formula: they are the pixel itself and the colour (alpha included). With the colour fixed,
// the second term is a constant per channel, and the first fits a 16-bit lane for two channels at
// once: (p & 0x00FF00FF) * (255 - w) keeps R and B apart (at most 255 * 254 < 2^16 each); shifted
// down by 8 and masked it gives both truncated products. G goes alone in its own lane. The sums
// stay below 256 per channel, so no carry crosses a channel and alpha is put back untouched.
//
// Sepia and tone depend only on L: sepia is (R, G, B) = (L > 206 ? 255 : L + 49,
// L < 14 ? 0 : L - 14, L < 56 ? 0 : L - 56); lightening by m = min(amount, 255) moves each
// channel to c + (((255 - c) * m) shr 8), darkening by m = min(-amount, 255) to
// c - ((m * c) shr 8). Both keep 0..255, so a table of 256 colours indexed by L does the filter.
//
// The fast loops compute L for four pixels at once (Luminance4); the plain ones are the
// reference they must match.

#include "core/imaging/filters/ColorFilters.h"

#include "core/imaging/filters/ClipRows.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kColourMask = 0x00FFFFFFu;

uint32_t BlendWeight(TColor32 color, int32_t transparency) {
    return uint32_t(std::clamp<int64_t>(int64_t(AlphaComponent(color)) - transparency, 0, 255));
}

uint32_t BlendChannel(uint32_t c, uint32_t k, uint32_t w) {
    return (((255 - w) * c) >> 8) + ((w * k) >> 8);
}

TColor32 BlendWeighted(TColor32 pixel, TColor32 color, uint32_t w) {
    return (pixel & 0xFF000000u) |
           (BlendChannel(RedComponent(pixel), RedComponent(color), w) << 16) |
           (BlendChannel(GreenComponent(pixel), GreenComponent(color), w) << 8) |
           BlendChannel(BlueComponent(pixel), BlueComponent(color), w);
}

uint32_t SepiaRed(uint32_t level) {
    return level > 206 ? 255 : level + 49;
}
uint32_t SepiaGreen(uint32_t level) {
    return level < 14 ? 0 : level - 14;
}
uint32_t SepiaBlue(uint32_t level) {
    return level < 56 ? 0 : level - 56;
}

uint32_t Toned(uint32_t c, int32_t amount) {
    if (amount > 0) {
        const uint32_t m = uint32_t(std::min(amount, 255));
        return c + (((255 - c) * m) >> 8);
    }
    if (amount < 0) {
        const uint32_t m = uint32_t(std::min<int64_t>(-int64_t(amount), 255));
        return c - ((m * c) >> 8);
    }
    return c;
}

#if defined(__SSE2__)
// The luminance of four pixels in the low byte of each 32-bit lane. Every product and sum fits
// 16 bits (255 * 256 < 2^16), so multiply-add on 16-bit lanes does it: the mask 0x00FF00FF leaves
// B and R as the two halves of each lane (weights 21 and 61), G goes alone (weight 174).
__m128i Luminance4(__m128i p) {
    const __m128i rb = _mm_and_si128(p, _mm_set1_epi32(0x00FF00FF));
    const __m128i g = _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xFF));
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(rb, _mm_set1_epi32((61 << 16) | 21)),
                                      _mm_madd_epi16(g, _mm_set1_epi32(174)));
    return _mm_srli_epi32(sum, 8);
}
#endif

} // namespace

void BlendPixel(TColor32& pixel, TColor32 color, int32_t transparency) {
    const uint32_t w = BlendWeight(color, transparency);
    if (w == 255)
        pixel = color;
    else if (w != 0)
        pixel = BlendWeighted(pixel, color, w);
}

void FillBlendRowPlain(TColor32* dst, const TColor32* src, int32_t width, TColor32 color,
                       uint32_t weight) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = BlendWeighted(src[x], color, weight);
}

void FillBlendRow(TColor32* dst, const TColor32* src, int32_t width, TColor32 color,
                  uint32_t weight) {
    const uint32_t inv = 255 - weight;
    const uint32_t k = (((weight * RedComponent(color)) >> 8) << 16) |
                       (((weight * GreenComponent(color)) >> 8) << 8) |
                       ((weight * BlueComponent(color)) >> 8);
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = src[x];
        const uint32_t rb = (((p & 0x00FF00FFu) * inv) >> 8) & 0x00FF00FFu;
        const uint32_t g = (((p & 0x0000FF00u) * inv) >> 8) & 0x0000FF00u;
        dst[x] = (p & 0xFF000000u) | (rb + g + k);
    }
}

void FillBlend(TBitmap32& bitmap, TColor32 color, int32_t transparency) {
    const uint32_t w = BlendWeight(color, transparency);
    if (w == 0)
        return;
    if (w == 255) {
        ForEachClipRow(bitmap,
                       [&](TColor32* row, int32_t width) { std::fill_n(row, width, color); });
        return;
    }
    ForEachClipRow(bitmap,
                   [&](TColor32* row, int32_t width) { FillBlendRow(row, row, width, color, w); });
}

TToneTable ToneTable(int32_t amount) {
    TToneTable table;
    for (uint32_t level = 0; level < 256; ++level)
        table[level] = (Toned(SepiaRed(level), amount) << 16) |
                       (Toned(SepiaGreen(level), amount) << 8) | Toned(SepiaBlue(level), amount);
    return table;
}

void ToneRowPlain(TColor32* dst, const TColor32* src, int32_t width, const TToneTable& table) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = (src[x] & ~kColourMask) | table[Luminance32(src[x])];
}

void ToneRow(TColor32* dst, const TColor32* src, int32_t width, const TToneTable& table) {
    int32_t x = 0;
#if defined(__SSE2__)
    alignas(16) uint32_t levels[4];
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        _mm_store_si128(reinterpret_cast<__m128i*>(levels), Luminance4(p));
        for (int32_t k = 0; k < 4; ++k)
            dst[x + k] = (src[x + k] & ~kColourMask) | table[levels[k]];
    }
#endif
    ToneRowPlain(dst + x, src + x, width - x, table);
}

void ToneBitmap(TBitmap32& bitmap, int32_t amount) {
    const TToneTable table = ToneTable(amount);
    ForEachClipRow(bitmap, [&](TColor32* row, int32_t width) { ToneRow(row, row, width, table); });
}

void GrayscaleRowPlain(TColor32* dst, const TColor32* src, int32_t width) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = (src[x] & ~kColourMask) | (uint32_t(Luminance32(src[x])) * 0x010101u);
}

void GrayscaleRow(TColor32* dst, const TColor32* src, int32_t width) {
    int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i level = Luminance4(p);
        const __m128i grey =
            _mm_or_si128(level, _mm_or_si128(_mm_slli_epi32(level, 8), _mm_slli_epi32(level, 16)));
        const __m128i alpha = _mm_and_si128(p, _mm_set1_epi32(int32_t(0xFF000000u)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(grey, alpha));
    }
#endif
    GrayscaleRowPlain(dst + x, src + x, width - x);
}

void GrayscaleBitmap(TBitmap32& bitmap) {
    ForEachClipRow(bitmap, [](TColor32* row, int32_t width) { GrayscaleRow(row, row, width); });
}

void NegativeRow(TColor32* dst, const TColor32* src, int32_t width) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = src[x] ^ kColourMask;
}

void NegativeBitmap(TBitmap32& bitmap) {
    ForEachClipRow(bitmap, [](TColor32* row, int32_t width) { NegativeRow(row, row, width); });
}
