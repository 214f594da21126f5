// Blending rows.
//
// Why (old * (256 - w) + new * w) >> 8 is old + floor((new - old) * w / 256): the numerator is
// old * 256 + (new - old) * w, and old * 256 is a multiple of 256, so flooring the quotient
// floors only the second term. Every term is non-negative and at most 255 * 256 = 65280, so
// unsigned 16-bit lanes hold the whole computation. The 5- and 6-bit channels work the same
// with 32 for 256 (at most 63 * 32 = 2016).
//
// The fast loops use the compiler's vector types (16 bytes: SSE2 on x86-64, NEON elsewhere)
// and compute exactly the formula above, lane by lane, so they give the plain loops' bytes.

#include "transitions/pixels/BlendRows.h"

#include <cstring>

namespace {

// ---- plain --------------------------------------------------------------------------------

uint8_t MixByte(uint32_t o, uint32_t n, uint32_t w) {
    // w 0 keeps old and w 256 gives new. Old 100, new 200 and w 128 give (12800 + 25600) >> 8 =
    // 150.
    return uint8_t((o * (256 - w) + n * w) >> 8);
}

void PlainBytes(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n, uint32_t w) {
    for (size_t i = 0; i < n; ++i)
        out[i] = MixByte(older[i], newer[i], w);
}

// Works a 4-byte word at a time and skips a word where old and new agree, since mixing equal bytes
// returns them unchanged; only the output's earlier contents differ.
void PlainBytesSkipEqual(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n,
                         uint32_t w) {
    for (size_t i = 0; i + 4 <= n; i += 4) {
        if (std::memcmp(newer + i, older + i, 4) == 0)
            continue;
        for (size_t k = i; k < i + 4; ++k)
            out[k] = MixByte(older[k], newer[k], w);
    }
}

// GreenBits 5 reads 5-5-5 pixels with red at bit 10, and 6 reads 5-6-5 pixels with red at bit 11.
// Level 0 keeps old and 32 gives new.
template <int GreenBits> uint16_t MixPixel(uint16_t o, uint16_t n, uint32_t level) {
    constexpr int redShift = 5 + GreenBits;
    constexpr uint32_t greenMask = (1u << GreenBits) - 1;
    auto mix = [&](uint32_t a, uint32_t b) { return (a * (32 - level) + b * level) >> 5; };
    const uint32_t r = mix((o >> redShift) & 31, (n >> redShift) & 31);
    const uint32_t g = mix((o >> 5) & greenMask, (n >> 5) & greenMask);
    const uint32_t b = mix(o & 31, n & 31);
    return uint16_t((r << redShift) | (g << 5) | b);
}

template <int GreenBits>
void PlainPixels(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n, uint32_t level,
                 bool skipEqual) {
    for (size_t i = 0; i < n; ++i) {
        if (skipEqual) {
            // The index of the pair's first pixel, so both pixels of a 32-bit word are skipped or
            // mixed together.
            const size_t pair = i & ~size_t(1);
            if (std::memcmp(newer + 2 * pair, older + 2 * pair, 4) == 0)
                continue;
        }
        // memcpy reads 16-bit pixels from rows of any alignment.
        uint16_t o, nw;
        std::memcpy(&o, older + 2 * i, 2);
        std::memcpy(&nw, newer + 2 * i, 2);
        const uint16_t r = MixPixel<GreenBits>(o, nw, level);
        std::memcpy(out + 2 * i, &r, 2);
    }
}

// ---- fast ---------------------------------------------------------------------------------

typedef uint8_t TU8x16 __attribute__((vector_size(16)));
// Sixteen 16-bit lanes, enough to widen 16 bytes so products up to 65280 fit.
typedef uint16_t TU16x16 __attribute__((vector_size(32)));
typedef uint16_t TU16x8 __attribute__((vector_size(16)));
typedef uint32_t TU32x4 __attribute__((vector_size(16)));

// memcpy loads and stores work on rows of any alignment.
template <class V> V Load(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V> void Store(uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

TU8x16 MixBytes16(TU8x16 o, TU8x16 n, uint16_t w) {
    const TU16x16 o16 = __builtin_convertvector(o, TU16x16),
                  n16 = __builtin_convertvector(n, TU16x16);
    // 256 - w still fits a 16-bit lane when w is 0.
    const uint16_t v = uint16_t(256 - w);
    return __builtin_convertvector((o16 * v + n16 * w) >> 8, TU8x16);
}

void FastBytes(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n, uint32_t w) {
    size_t i = 0;
    // Two vectors per pass, then single vectors, then the plain loop for the last bytes, fewer
    // than 16.
    for (; i + 32 <= n; i += 32) {
        Store(out + i, MixBytes16(Load<TU8x16>(older + i), Load<TU8x16>(newer + i), uint16_t(w)));
        Store(out + i + 16,
              MixBytes16(Load<TU8x16>(older + i + 16), Load<TU8x16>(newer + i + 16), uint16_t(w)));
    }
    for (; i + 16 <= n; i += 16)
        Store(out + i, MixBytes16(Load<TU8x16>(older + i), Load<TU8x16>(newer + i), uint16_t(w)));
    PlainBytes(out + i, newer + i, older + i, n - i, w);
}

void FastBytesSkipEqual(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n,
                        uint32_t w) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const TU8x16 o = Load<TU8x16>(older + i), nw = Load<TU8x16>(newer + i);
        // Comparing as four 32-bit lanes sets all bits of a lane whose old and new words match.
        const TU32x4 equal = TU32x4(Load<TU32x4>(older + i) == Load<TU32x4>(newer + i));
        const TU32x4 mixed = TU32x4(MixBytes16(o, nw, uint16_t(w)));
        // Where words match, the output's own bytes are stored back, so it keeps what it held.
        const TU32x4 kept = Load<TU32x4>(out + i);
        Store(out + i, (mixed & ~equal) | (kept & equal));
    }
    PlainBytesSkipEqual(out + i, newer + i, older + i, n - i, w);
}

template <int GreenBits> TU16x8 MixPixels8(TU16x8 o, TU16x8 n, uint16_t level) {
    constexpr int redShift = 5 + GreenBits;
    constexpr uint16_t greenMask = uint16_t((1u << GreenBits) - 1);
    const uint16_t keep = uint16_t(32 - level);
    // The largest product, 63 * 32 = 2016, fits in a 16-bit lane.
    auto mix = [&](TU16x8 a, TU16x8 b) { return TU16x8((a * keep + b * level) >> 5); };
    const TU16x8 r = mix((o >> redShift) & 31, (n >> redShift) & 31);
    const TU16x8 g = mix((o >> 5) & greenMask, (n >> 5) & greenMask);
    const TU16x8 b = mix(o & 31, n & 31);
    return TU16x8((r << redShift) | (g << 5) | b);
}

template <int GreenBits>
void FastPixels(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n, uint32_t level,
                bool skipEqual) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const TU16x8 o = Load<TU16x8>(older + 2 * i), nw = Load<TU16x8>(newer + 2 * i);
        TU16x8 r = MixPixels8<GreenBits>(o, nw, uint16_t(level));
        if (skipEqual) {
            // A mask taken over 32-bit words covers both 16-bit pixels of each word.
            const TU16x8 equal = TU16x8(Load<TU32x4>(older + 2 * i) == Load<TU32x4>(newer + 2 * i));
            r = (r & ~equal) | (Load<TU16x8>(out + 2 * i) & equal);
        }
        Store(out + 2 * i, r);
    }
    // i is a multiple of 8, so the plain loop's pairs line up with the words the vectors compared.
    PlainPixels<GreenBits>(out + 2 * i, newer + 2 * i, older + 2 * i, n - i, level, skipEqual);
}

// In the header's field order: bytes, bytes skipping equal words, 5-5-5 pixels, 5-6-5 pixels.
constexpr TBlendRowLoops kPlain = {PlainBytes, PlainBytesSkipEqual, PlainPixels<5>, PlainPixels<6>};
constexpr TBlendRowLoops kFast = {FastBytes, FastBytesSkipEqual, FastPixels<5>, FastPixels<6>};

} // namespace

const TBlendRowLoops& PlainBlendLoops() {
    return kPlain;
}

const TBlendRowLoops& FastBlendLoops() {
    return kFast;
}
