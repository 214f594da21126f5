// Pixel arithmetic of the draw modes. Channels are 0..255, alpha 255 is opaque, colours are
// straight (not premultiplied).
//
// Weight. A source pixel of alpha sa drawn with master alpha M covers the destination by
//   w = Div255(sa * M)                      (w = sa when M = 255),
// where Div255(x) = Round(x / 255) = ((x + 128) + ((x + 128) shr 8)) shr 8, exact for
// 0 <= x <= 65025 (a test checks every value).
//
// cmBlend. The destination is a backdrop: each colour channel moves from d towards s by w / 255,
//   c = Div255(d * (255 - w) + s * w),
// and alpha moves towards opaque the same way, as if the source alpha were 255:
//   a = Div255(da * (255 - w) + 255 * w)    (= w + da - w * da / 255, the covered share).
// w = 0 leaves the pixel as it is; w = 255 gives the source colour, opaque.
//
// cmMerge. Porter-Duff "over" on straight colours. In units of 1/255:
//   alpha  A = w + da * (255 - w) / 255
//   colour C = (s * w + d * da * (255 - w) / 255) / A
// Multiplying numerator and denominator by 255 keeps it integral:
//   D = 255 * w + da * (255 - w)            (= 255 * A, at most 65025)
//   N = 255 * w * s + (255 - w) * da * d    (at most 255^3, so 2N + D fits 32 bits)
//   a = Div255(D),  c = (2N + D) div (2D)   (N / D rounded, halves up)
// D = 0 only when w = 0 and da = 0; the pixel is then left as it is, as for any w = 0.
// When da = 255: D = 255 * 255 and N = 255 * (w * s + (255 - w) * d), so c = Round((w * s +
// (255 - w) * d) / 255) (no halves: 255 is odd) and a = 255, which is exactly cmBlend. When
// w = 255: c = s and a = 255. The fast merge loop uses these identities to skip the division
// (four opaque destination pixels at a time go through the blend loop); the fast blend loop does
// the same integer steps four pixels at a time in 16-bit lanes, where every intermediate stays
// below 65536 (d * (255 - w) + s * w <= 65025, and 65025 + 128 + 254 < 65536).

#include "platform/gr32/Blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint32_t Channel(TColor32 c, int shift) {
    return (c >> shift) & 255u;
}

} // namespace

TColor32 CombineBlend(TColor32 dst, TColor32 src, uint32_t w) {
    const uint32_t inv = 255 - w;
    const uint32_t b = Div255(Channel(dst, 0) * inv + Channel(src, 0) * w);
    const uint32_t g = Div255(Channel(dst, 8) * inv + Channel(src, 8) * w);
    const uint32_t r = Div255(Channel(dst, 16) * inv + Channel(src, 16) * w);
    const uint32_t a = Div255(Channel(dst, 24) * inv + 255 * w);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

TColor32 CombineMerge(TColor32 dst, TColor32 src, uint32_t w) {
    const uint32_t da = Channel(dst, 24);
    const uint32_t dw = da * (255 - w);
    const uint32_t d = 255 * w + dw;
    if (w == 0 || d == 0)
        return dst;
    const uint32_t sw = 255 * w;
    auto channel = [&](int shift) {
        const uint32_t n = sw * Channel(src, shift) + dw * Channel(dst, shift);
        return (2 * n + d) / (2 * d);
    };
    return (Div255(d) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void CopyRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t) {
    if (width > 0 && dst != src)
        std::memcpy(dst, src, size_t(width) * sizeof(TColor32));
}

void BlendRowPlain(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = CombineBlend(dst[x], src[x], SourceWeight(src[x], masterAlpha));
}

void MergeRowPlain(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha) {
    for (int32_t x = 0; x < width; ++x)
        dst[x] = CombineMerge(dst[x], src[x], SourceWeight(src[x], masterAlpha));
}

namespace {

// One pixel of the fast merge: the two identities first, the division only when both fail.
void MergePixel(TColor32& dst, TColor32 src, uint8_t masterAlpha) {
    const uint32_t w = SourceWeight(src, masterAlpha);
    if (w == 0)
        return;
    if (w == 255)
        dst = src;
    else if (AlphaComponent(dst) == 255)
        dst = CombineBlend(dst, src, w);
    else
        dst = CombineMerge(dst, src, w);
}

} // namespace

#if defined(__SSE2__)

namespace {

__m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels unpacked to eight 16-bit lanes (B, G, R, A, B, G, R, A).
__m128i BlendTwo(__m128i d, __m128i s, __m128i master) {
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i opaqueLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i w = Div255x8(_mm_mullo_epi16(alpha, master));
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), w);
    const __m128i opaqueSource = _mm_or_si128(_mm_and_si128(s, colourLanes), opaqueLanes);
    return Div255x8(_mm_add_epi16(_mm_mullo_epi16(d, inv), _mm_mullo_epi16(opaqueSource, w)));
}

__m128i BlendFour(__m128i d, __m128i s, __m128i master) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = BlendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), master);
    const __m128i hi = BlendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), master);
    return _mm_packus_epi16(lo, hi);
}

bool AllOpaque(__m128i pixels) {
    const __m128i alpha = _mm_srli_epi32(pixels, 24);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF;
}

} // namespace

void BlendRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha) {
    const __m128i master = _mm_set1_epi16(masterAlpha);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), BlendFour(d, s, master));
    }
    BlendRowPlain(dst + x, src + x, width - x, masterAlpha);
}

// Over opaque pixels merging is blending (see the top of this file): four at a time.
void MergeRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha) {
    const __m128i master = _mm_set1_epi16(masterAlpha);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        if (AllOpaque(d)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), BlendFour(d, s, master));
            continue;
        }
        for (int32_t i = x; i < x + 4; ++i)
            MergePixel(dst[i], src[i], masterAlpha);
    }
    for (; x < width; ++x)
        MergePixel(dst[x], src[x], masterAlpha);
}

#else

void BlendRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha) {
    BlendRowPlain(dst, src, width, masterAlpha);
}

void MergeRow(TColor32* dst, const TColor32* src, int32_t width, uint8_t masterAlpha) {
    for (int32_t x = 0; x < width; ++x)
        MergePixel(dst[x], src[x], masterAlpha);
}

#endif

TRowCombiner SelectRowCombiner(TDrawMode drawMode, TCombineMode combineMode, uint8_t masterAlpha) {
    if (drawMode == dmOpaque)
        return {CopyRow, 255};
    return {combineMode == cmMerge ? MergeRow : BlendRow, masterAlpha};
}
