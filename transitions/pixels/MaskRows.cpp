// Mask row loops. The mixing maths is BlendRows.cpp's: (a * (256 - w) + b * w) >> 8 is exactly
// a + floor((b - a) * w / 256) and never leaves unsigned 16 bits. The fast loops use the
// compiler's 16-byte vectors and compute the same formulas lane by lane; the 1-bit copies skip
// whole mask bytes of 255 and copy whole runs for bytes of 0.

#include "transitions/pixels/MaskRows.h"

#include <algorithm>
#include <cstring>

namespace {

// The mask byte holding pixel x, with the bits of pixels outside [x0, x1) set (left alone).
uint8_t MaskByte(const uint8_t* mask, int32_t x, int32_t x0, int32_t x1) {
    const int32_t first = x & ~7;
    uint8_t bits = mask[x >> 3];
    if (first < x0)
        bits = uint8_t(bits | (0xFF00u >> (x0 - first)));
    if (first + 8 > x1)
        bits = uint8_t(bits | (0xFFu >> (x1 - first)));
    return bits;
}

uint8_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    return uint8_t((a * (256 - w) + b * w) >> 8);
}

uint32_t RampWeight(uint8_t m) {
    return m == 0 ? 0 : uint32_t(m) + 1;
}

uint32_t BmpMaskWeight(uint8_t m, uint8_t level, uint8_t step, uint8_t shift, bool add) {
    const int32_t d = add ? std::min(int32_t(m) + level, 255) : std::max(int32_t(m) - level, 0);
    return uint32_t(std::min<int32_t>(d, step)) << shift;
}

// ---- plain --------------------------------------------------------------------------------

void PlainCopyThroughMask(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0, int32_t x1,
                          int32_t bpp) {
    for (int32_t x = x0; x < x1; ++x)
        if (!((mask[x >> 3] >> (7 - (x & 7))) & 1))
            std::memcpy(work + size_t(x) * size_t(bpp), newer + size_t(x) * size_t(bpp), size_t(bpp));
}

void PlainCopyThroughMask4(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0, int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) {
        if ((mask[x >> 3] >> (7 - (x & 7))) & 1)
            continue;
        const uint8_t keep = (x & 1) ? 0xF0 : 0x0F;
        work[x >> 1] = uint8_t((work[x >> 1] & keep) | (newer[x >> 1] & ~keep));
    }
}

void PlainCopyMaskRange(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0, int32_t x1, int32_t bpp,
                        uint8_t low, uint8_t high) {
    for (int32_t x = x0; x < x1; ++x)
        if (grey[x] >= low && grey[x] <= high)
            std::memcpy(work + size_t(x) * size_t(bpp), newer + size_t(x) * size_t(bpp), size_t(bpp));
}

void PlainCopyMaskRange4(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0, int32_t x1,
                         uint8_t low, uint8_t high) {
    for (int32_t x = x0; x < x1; ++x) {
        if (grey[x] < low || grey[x] > high)
            continue;
        const uint8_t keep = (x & 1) ? 0xF0 : 0x0F;
        work[x >> 1] = uint8_t((work[x >> 1] & keep) | (newer[x >> 1] & ~keep));
    }
}

void PlainMaskRamp(uint8_t* work, const uint8_t* newer, const uint8_t* older, const uint8_t* grey, int32_t x0,
                   int32_t x1) {
    for (int32_t x = x0; x < x1; ++x) {
        const uint32_t w = RampWeight(grey[x]);
        for (size_t k = size_t(x) * 4; k < size_t(x) * 4 + 4; ++k)
            work[k] = Mix(newer[k], older[k], w);
    }
}

void PlainBmpMask(uint8_t* work, const uint8_t* older, const uint8_t* newer, const uint8_t* grey, int32_t x0,
                  int32_t x1, uint8_t level, uint8_t step, uint8_t shift, bool add) {
    for (int32_t x = x0; x < x1; ++x) {
        const uint32_t w = BmpMaskWeight(grey[x], level, step, shift, add);
        for (size_t k = size_t(x) * 4; k < size_t(x) * 4 + 4; ++k)
            work[k] = Mix(older[k], newer[k], w);
    }
}

// ---- fast ---------------------------------------------------------------------------------

typedef uint8_t TU8x16 __attribute__((vector_size(16)));
typedef uint16_t TU16x16 __attribute__((vector_size(32)));
typedef uint32_t TU32x4 __attribute__((vector_size(16)));

template <class V> V Load(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V> void Store(uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// Four 32-bit pixels mixed, each with its own weight (w0..w3 in 0..256).
TU8x16 Mix4(TU8x16 a, TU8x16 b, const uint16_t w[4]) {
    const TU16x16 wv = {w[0], w[0], w[0], w[0], w[1], w[1], w[1], w[1], w[2], w[2], w[2], w[2], w[3], w[3], w[3], w[3]};
    const TU16x16 a16 = __builtin_convertvector(a, TU16x16), b16 = __builtin_convertvector(b, TU16x16);
    return __builtin_convertvector((a16 * (256 - wv) + b16 * wv) >> 8, TU8x16);
}

void FastCopyThroughMask(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0, int32_t x1,
                         int32_t bpp) {
    const size_t b = size_t(bpp);
    for (int32_t x = x0 & ~7; x < x1; x += 8) {
        const uint8_t bits = MaskByte(mask, x, x0, x1);
        if (bits == 0xFF)
            continue;
        if (bits == 0) {
            std::memcpy(work + size_t(x) * b, newer + size_t(x) * b, 8 * b);
            continue;
        }
        for (int32_t k = 0; k < 8; ++k)
            if (!((bits >> (7 - k)) & 1))
                std::memcpy(work + size_t(x + k) * b, newer + size_t(x + k) * b, b);
    }
}

void FastCopyThroughMask4(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0, int32_t x1) {
    for (int32_t x = x0 & ~7; x < x1; x += 8) {
        const uint8_t bits = MaskByte(mask, x, x0, x1);
        if (bits == 0xFF)
            continue;
        for (int32_t k = 0; k < 8; k += 2) { // one byte holds pixels x + k and x + k + 1
            const uint32_t pair = (bits >> (6 - k)) & 3;
            const size_t at = size_t(x + k) >> 1;
            if (pair == 0)
                work[at] = newer[at];
            else if (pair == 1) // the left pixel (high nibble) takes the new picture
                work[at] = uint8_t((work[at] & 0x0F) | (newer[at] & 0xF0));
            else if (pair == 2)
                work[at] = uint8_t((work[at] & 0xF0) | (newer[at] & 0x0F));
        }
    }
}

void FastCopyMaskRange(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0, int32_t x1, int32_t bpp,
                       uint8_t low, uint8_t high) {
    int32_t x = x0;
    if (high < low)
        return;
    if (bpp == 4) {
        const uint32_t span = uint32_t(high) - low; // m in low..high <=> (m - low) mod 2^32 <= span
        for (; x + 4 <= x1; x += 4) {
            const TU32x4 m = {grey[x], grey[x + 1], grey[x + 2], grey[x + 3]};
            const TU32x4 take = TU32x4((m - low) <= span);
            uint8_t* w = work + size_t(x) * 4;
            Store(w, (Load<TU32x4>(newer + size_t(x) * 4) & take) | (Load<TU32x4>(w) & ~take));
        }
    }
    PlainCopyMaskRange(work, newer, grey, x, x1, bpp, low, high);
}

void FastMaskRamp(uint8_t* work, const uint8_t* newer, const uint8_t* older, const uint8_t* grey, int32_t x0,
                  int32_t x1) {
    int32_t x = x0;
    for (; x + 4 <= x1; x += 4) {
        const uint16_t w[4] = {uint16_t(RampWeight(grey[x])), uint16_t(RampWeight(grey[x + 1])),
                               uint16_t(RampWeight(grey[x + 2])), uint16_t(RampWeight(grey[x + 3]))};
        const size_t at = size_t(x) * 4;
        Store(work + at, Mix4(Load<TU8x16>(newer + at), Load<TU8x16>(older + at), w));
    }
    PlainMaskRamp(work, newer, older, grey, x, x1);
}

void FastBmpMask(uint8_t* work, const uint8_t* older, const uint8_t* newer, const uint8_t* grey, int32_t x0,
                 int32_t x1, uint8_t level, uint8_t step, uint8_t shift, bool add) {
    int32_t x = x0;
    for (; x + 4 <= x1; x += 4) {
        uint16_t w[4];
        for (int32_t k = 0; k < 4; ++k)
            w[k] = uint16_t(BmpMaskWeight(grey[x + k], level, step, shift, add));
        const size_t at = size_t(x) * 4;
        if ((w[0] | w[1] | w[2] | w[3]) == 0) {
            if (work != older)
                std::memcpy(work + at, older + at, 16);
            continue;
        }
        Store(work + at, Mix4(Load<TU8x16>(older + at), Load<TU8x16>(newer + at), w));
    }
    PlainBmpMask(work, older, newer, grey, x, x1, level, step, shift, add);
}

constexpr TMaskRowLoops kPlain = {PlainCopyThroughMask, PlainCopyThroughMask4, PlainCopyMaskRange,
                                  PlainCopyMaskRange4, PlainMaskRamp, PlainBmpMask};
constexpr TMaskRowLoops kFast = {FastCopyThroughMask, FastCopyThroughMask4, FastCopyMaskRange,
                                 PlainCopyMaskRange4, FastMaskRamp, FastBmpMask};

} // namespace

const TMaskRowLoops& PlainMaskLoops() {
    return kPlain;
}

const TMaskRowLoops& FastMaskLoops() {
    return kFast;
}
