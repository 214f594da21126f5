// Mask row loops. The mixing maths is BlendRows.cpp's: (a * (256 - w) + b * w) >> 8 is exactly
// a + floor((b - a) * w / 256) and never leaves unsigned 16 bits. The fast loops use the
// processor's 16-byte vectors (SSE2, every x86-64 processor; elsewhere the plain loops serve)
// and compute the same formulas lane by lane; the 1-bit copies skip whole mask bytes of 255 and
// copy whole runs for bytes of 0.

#include "transitions/pixels/MaskRows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The mask byte holding pixel x, with the bits of pixels outside [x0, x1) set (left alone).
uint8_t MaskByte(const uint8_t* mask, int32_t x, int32_t x0, int32_t x1) {
    // first is the picture x of the byte's leftmost pixel (bit 7). Example: x0 = 3 gives 0xFF00 >>
    // 3, whose low byte 0xE0 sets bits 7 to 5, pixels 0 to 2; x1 = 5 gives 0xFF >> 5 = 0x07,
    // setting pixels 5 to 7. Set bits mean keep, so pixels outside the range are never copied.
    const int32_t first = x & ~7;
    uint8_t bits = mask[x >> 3];
    if (first < x0)
        bits = uint8_t(bits | (0xFF00u >> (x0 - first)));
    if (first + 8 > x1)
        bits = uint8_t(bits | (0xFFu >> (x1 - first)));
    return bits;
}

// w = 0 returns a and w = 256 returns b, and the sum is at most 255 * 256, so it fits. Example: a
// = 100, b = 200, w = 64 gives (19200 + 12800) >> 8 = 125.
uint8_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    return uint8_t((a * (256 - w) + b * w) >> 8);
}

// The weight counts toward the second operand of Mix and skips the value 1. m = 0 gives 0, m = 127
// gives 128 and m = 255 gives 256.
uint32_t RampWeight(uint8_t m) {
    return m == 0 ? 0 : uint32_t(m) + 1;
}

// S << shift is 256, so any d at or past S is a full weight. Example: S = 32 (shift 3), subtract,
// m = 40, L = 20 gives d = 20 and w = 160; m = 10 gives d = 0, w = 0 and the first operand
// unchanged. The int32_t sum keeps m + L from wrapping before the clamp to 255.
uint32_t BmpMaskWeight(uint8_t m, uint8_t level, uint8_t step, uint8_t shift, bool add) {
    const int32_t d = add ? std::min(int32_t(m) + level, 255) : std::max(int32_t(m) - level, 0);
    return uint32_t(std::min<int32_t>(d, step)) << shift;
}

// ---- plain --------------------------------------------------------------------------------

void PlainCopyThroughMask(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0,
                          int32_t x1, int32_t bpp) {
    // Tests each pixel's own bit; any bytes-per-pixel works because pixel x starts at byte x *
    // bpp.
    for (int32_t x = x0; x < x1; ++x)
        if (!((mask[x >> 3] >> (7 - (x & 7))) & 1))
            std::memcpy(work + size_t(x) * size_t(bpp), newer + size_t(x) * size_t(bpp),
                        size_t(bpp));
}

void PlainCopyThroughMask4(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0,
                           int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) {
        if ((mask[x >> 3] >> (7 - (x & 7))) & 1)
            continue;
        // An odd x is the right pixel in the low nibble, so its high nibble is kept, and the
        // reverse holds for an even x. Only the selected nibble comes from newer.
        const uint8_t keep = (x & 1) ? 0xF0 : 0x0F;
        work[x >> 1] = uint8_t((work[x >> 1] & keep) | (newer[x >> 1] & ~keep));
    }
}

void PlainCopyMaskRange(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0,
                        int32_t x1, int32_t bpp, uint8_t low, uint8_t high) {
    // When high < low no value passes, so nothing is copied.
    for (int32_t x = x0; x < x1; ++x)
        if (grey[x] >= low && grey[x] <= high)
            std::memcpy(work + size_t(x) * size_t(bpp), newer + size_t(x) * size_t(bpp),
                        size_t(bpp));
}

void PlainCopyMaskRange4(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0,
                         int32_t x1, uint8_t low, uint8_t high) {
    for (int32_t x = x0; x < x1; ++x) {
        if (grey[x] < low || grey[x] > high)
            continue;
        const uint8_t keep = (x & 1) ? 0xF0 : 0x0F;
        work[x >> 1] = uint8_t((work[x >> 1] & keep) | (newer[x >> 1] & ~keep));
    }
}

void PlainMaskRamp(uint8_t* work, const uint8_t* newer, const uint8_t* older, const uint8_t* grey,
                   int32_t x0, int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) {
        // The pixel's four bytes share one weight, and w counts toward older, so m = 0 yields
        // newer unchanged.
        const uint32_t w = RampWeight(grey[x]);
        for (size_t k = size_t(x) * 4; k < size_t(x) * 4 + 4; ++k)
            work[k] = Mix(newer[k], older[k], w);
    }
}

void PlainBmpMask(uint8_t* work, const uint8_t* older, const uint8_t* newer, const uint8_t* grey,
                  int32_t x0, int32_t x1, uint8_t level, uint8_t step, uint8_t shift, bool add) {
    for (int32_t x = x0; x < x1; ++x) {
        // Here the mix runs from older toward newer, the reverse of the ramp, so w = 0 keeps the
        // old pixel.
        const uint32_t w = BmpMaskWeight(grey[x], level, step, shift, add);
        for (size_t k = size_t(x) * 4; k < size_t(x) * 4 + 4; ++k)
            work[k] = Mix(older[k], newer[k], w);
    }
}

// ---- fast ---------------------------------------------------------------------------------

#if defined(__SSE2__)

// 16 mask levels at a time. A level's weight is widened to 16 bits and repeated over its pixel's
// four bytes; the mix is then computed as (a << 8) + (b - a) * w, which equals
// a * (256 - w) + b * w modulo 2^16 and, lying in 0..65280, exactly; shifted right by 8.
__m128i MixHalf(__m128i a8, __m128i b8, __m128i w, bool high) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = high ? _mm_unpackhi_epi8(a8, zero) : _mm_unpacklo_epi8(a8, zero);
    const __m128i b = high ? _mm_unpackhi_epi8(b8, zero) : _mm_unpacklo_epi8(b8, zero);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w)), 8);
}

// Four 32-bit pixels of a and b mixed; w4 holds their weights in 16-bit lanes 0..3.
__m128i Mix4(__m128i a, __m128i b, __m128i w4) {
    const __m128i pairs = _mm_unpacklo_epi16(w4, w4); // w0 w0 w1 w1 w2 w2 w3 w3
    // Repeating each 32-bit pair spreads one weight over four 16-bit lanes. lo covers pixels 0 and
    // 1 (bytes 0 to 7, the low unpack in MixHalf), and hi covers pixels 2 and 3.
    const __m128i lo = _mm_unpacklo_epi32(pairs, pairs), hi = _mm_unpackhi_epi32(pairs, pairs);
    // Every result is 0..255, so the saturating pack changes no value.
    return _mm_packus_epi16(MixHalf(a, b, lo, false), MixHalf(a, b, hi, true));
}

// Sixteen 32-bit pixels at byte offset at, mixed from a toward b with 16 weights (two vectors
// of eight 16-bit lanes).
void Mix16(uint8_t* out, const uint8_t* a, const uint8_t* b, __m128i w0to7, __m128i w8to15) {
    // Shifting right by 8 bytes moves lanes 4..7 down to 0..3, because Mix4 reads only lanes 0..3.
    // Quarter q serves pixels 4q to 4q + 3, which are bytes 16q to 16q + 15.
    const __m128i quarters[4] = {w0to7, _mm_srli_si128(w0to7, 8), w8to15,
                                 _mm_srli_si128(w8to15, 8)};
    for (int32_t q = 0; q < 4; ++q) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * q));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * q), Mix4(va, vb, quarters[q]));
    }
}

void FastCopyThroughMask(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0,
                         int32_t x1, int32_t bpp) {
    const size_t b = size_t(bpp);
    const __m128i zero = _mm_setzero_si128();
    const __m128i selectLo = _mm_setr_epi32(0x80, 0x40, 0x20, 0x10),
                  selectHi = _mm_setr_epi32(8, 4, 2, 1);
    // Steps one mask byte at a time from the byte holding x0. MaskByte sets the bits outside [x0,
    // x1), so 0xFF means nothing to copy, and 0 means all eight pixels lie inside the range and
    // take the new picture in one memcpy.
    for (int32_t x = x0 & ~7; x < x1; x += 8) {
        const uint8_t bits = MaskByte(mask, x, x0, x1);
        if (bits == 0xFF)
            continue;
        if (bits == 0) {
            std::memcpy(work + size_t(x) * b, newer + size_t(x) * b, 8 * b);
            continue;
        }
        if (bpp == 4 && x >= x0 && x + 8 <= x1) { // whole vectors only inside the range
            // Each 32-bit lane holds the mask byte. selectLo tests bits 7 to 4 (pixels x to x + 3)
            // and selectHi tests bits 3 to 0; a lane that is zero after the and becomes all ones
            // and takes the new pixel, while the others reload work.
            const __m128i v = _mm_set1_epi32(bits);
            for (int32_t half = 0; half < 2; ++half) {
                const __m128i take =
                    _mm_cmpeq_epi32(_mm_and_si128(v, half ? selectHi : selectLo), zero);
                __m128i* w = reinterpret_cast<__m128i*>(work + size_t(x + 4 * half) * 4);
                const __m128i n = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(newer + size_t(x + 4 * half) * 4));
                _mm_storeu_si128(w, _mm_or_si128(_mm_and_si128(take, n),
                                                 _mm_andnot_si128(take, _mm_loadu_si128(w))));
            }
            continue;
        }
        // Partial bytes and formats other than 32-bit go pixel by pixel, and the bits set by
        // MaskByte leave pixels outside the range untouched.
        for (int32_t k = 0; k < 8; ++k)
            if (!((bits >> (7 - k)) & 1))
                std::memcpy(work + size_t(x + k) * b, newer + size_t(x + k) * b, b);
    }
}

void FastCopyMaskRange(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0,
                       int32_t x1, int32_t bpp, uint8_t low, uint8_t high) {
    int32_t x = x0;
    // An empty range copies nothing, as in the plain loop; returning here also keeps high - low
    // from wrapping into the span.
    if (high < low)
        return;
    if (bpp == 4) {
        // m in low..high <=> (m - low) mod 256 <= high - low <=> saturating (m - low) - span is 0.
        const __m128i lowV = _mm_set1_epi8(char(low)), span = _mm_set1_epi8(char(high - low));
        const __m128i zero = _mm_setzero_si128();
        for (; x + 16 <= x1; x += 16) {
            const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
            // Example: low = 10, high = 20 gives a span of 10. m = 15 gives 5 - 10, which
            // saturates to 0, so the pixel is taken; m = 5 gives 251, which stays above 0, so it
            // is not taken.
            const __m128i take8 = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(g, lowV), span), zero);
            if (_mm_movemask_epi8(take8) == 0)
                continue;
            // Doubling each byte mask twice widens it to one 32-bit lane per pixel. take16[0]
            // covers pixels 0 to 7 and take16[1] pixels 8 to 15, and q picks the low or high four
            // of them.
            const __m128i take16[2] = {_mm_unpacklo_epi8(take8, take8),
                                       _mm_unpackhi_epi8(take8, take8)};
            for (int32_t q = 0; q < 4; ++q) {
                const __m128i take = (q & 1) ? _mm_unpackhi_epi16(take16[q / 2], take16[q / 2])
                                             : _mm_unpacklo_epi16(take16[q / 2], take16[q / 2]);
                __m128i* w = reinterpret_cast<__m128i*>(work + size_t(x + 4 * q) * 4);
                const __m128i n = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(newer + size_t(x + 4 * q) * 4));
                _mm_storeu_si128(w, _mm_or_si128(_mm_and_si128(take, n),
                                                 _mm_andnot_si128(take, _mm_loadu_si128(w))));
            }
        }
    }
    // Finishes the last fewer than 16 pixels, and handles every pixel of the other formats.
    PlainCopyMaskRange(work, newer, grey, x, x1, bpp, low, high);
}

void FastMaskRamp(uint8_t* work, const uint8_t* newer, const uint8_t* older, const uint8_t* grey,
                  int32_t x0, int32_t x1) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    int32_t x = x0;
    for (; x + 16 <= x1; x += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
        __m128i m[2] = {_mm_unpacklo_epi8(g, zero), _mm_unpackhi_epi8(g, zero)};
        for (__m128i& v : m) // w = m + 1, but 0 for m = 0
            v = _mm_add_epi16(v, _mm_andnot_si128(_mm_cmpeq_epi16(v, zero), one));
        const size_t at = size_t(x) * 4;
        // newer is the side that w moves away from, the same as in PlainMaskRamp.
        Mix16(work + at, newer + at, older + at, m[0], m[1]);
    }
    PlainMaskRamp(work, newer, older, grey, x, x1);
}

void FastBmpMask(uint8_t* work, const uint8_t* older, const uint8_t* newer, const uint8_t* grey,
                 int32_t x0, int32_t x1, uint8_t level, uint8_t step, uint8_t shift, bool add) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i levelV = _mm_set1_epi8(char(level)), stepV = _mm_set1_epi8(char(step));
    const __m128i count = _mm_cvtsi32_si128(shift);
    int32_t x = x0;
    for (; x + 16 <= x1; x += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
        // Saturating byte add and subtract give min(m + L, 255) and max(m - L, 0) directly. Capped
        // at S, d << shift is at most 256.
        const __m128i d =
            _mm_min_epu8(add ? _mm_adds_epu8(g, levelV) : _mm_subs_epu8(g, levelV), stepV);
        const size_t at = size_t(x) * 4;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(d, zero)) == 0xFFFF) { // all old
            // All weights zero means every output equals old, so a copy replaces the mix; the copy
            // is skipped when work and older are one buffer.
            if (work != older)
                std::memcpy(work + at, older + at, 64);
            continue;
        }
        // d is widened to 16-bit lanes before the shift, because 256 does not fit in a byte.
        Mix16(work + at, older + at, newer + at, _mm_sll_epi16(_mm_unpacklo_epi8(d, zero), count),
              _mm_sll_epi16(_mm_unpackhi_epi8(d, zero), count));
    }
    PlainBmpMask(work, older, newer, grey, x, x1, level, step, shift, add);
}

// The 4-bit loops have no vector form, so the fast table uses the plain ones.
constexpr TMaskRowLoops kFast = {FastCopyThroughMask, PlainCopyThroughMask4, FastCopyMaskRange,
                                 PlainCopyMaskRange4, FastMaskRamp,          FastBmpMask};

#else

// Without SSE2 the fast table is the plain one.
constexpr TMaskRowLoops kFast = {PlainCopyThroughMask, PlainCopyThroughMask4, PlainCopyMaskRange,
                                 PlainCopyMaskRange4,  PlainMaskRamp,         PlainBmpMask};

#endif

constexpr TMaskRowLoops kPlain = {PlainCopyThroughMask, PlainCopyThroughMask4, PlainCopyMaskRange,
                                  PlainCopyMaskRange4,  PlainMaskRamp,         PlainBmpMask};
} // namespace

// Returns a reference to a constant table that lives for the whole program.
const TMaskRowLoops& PlainMaskLoops() {
    return kPlain;
}

const TMaskRowLoops& FastMaskLoops() {
    return kFast;
}
