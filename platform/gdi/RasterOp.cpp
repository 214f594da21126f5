/*
 * Applies a ternary raster operation to a run of bytes, choosing by the code's truth-table byte.
 * The two pure-copy codes become memmove. Five common formulas go through Apply, sixteen bytes at
 * a time as vectors. Any other code is evaluated bit by bit through Rop3.
 */
#include "platform/gdi/RasterOp.h"

#include <cstring>

namespace {

// Sixteen bytes at a time as GCC vectors (SSE2 on x86-64), then the rest byte by byte; the
// operation is a bitwise formula, so every width gives the same bytes.
typedef uint8_t TV16 __attribute__((vector_size(16)));

// A null s or p is read as zeros; only operations that ignore that input are given null. The
// lambda always receives pattern, source and destination in that order.
template <class F> void Apply(uint8_t* d, const uint8_t* s, const uint8_t* p, size_t n, F op) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        TV16 vd, vs = {}, vp = {};
        std::memcpy(&vd, d + i, 16);
        if (s)
            std::memcpy(&vs, s + i, 16);
        if (p)
            std::memcpy(&vp, p + i, 16);
        const TV16 r = op(vp, vs, vd);
        std::memcpy(d + i, &r, 16);
    }
    for (; i < n; ++i)
        d[i] = op(p ? p[i] : uint8_t(0), s ? s[i] : uint8_t(0), d[i]);
}

} // namespace

void Rop3Bytes(uint8_t index, uint8_t* d, const uint8_t* s, const uint8_t* p, size_t n) {
    switch (index) {
    case RopIndex(SRCCOPY):
        // memmove lets d and s overlap, as in a blit of a bitmap onto itself.
        std::memmove(d, s, n);
        return;
    case RopIndex(NOTSRCCOPY):
        return Apply(d, s, p, n, [](auto, auto vs, auto) { return decltype(vs)(~vs); });
    case RopIndex(SRCAND):
        return Apply(d, s, p, n, [](auto, auto vs, auto vd) { return decltype(vs)(vd & vs); });
    case RopIndex(SRCPAINT):
        return Apply(d, s, p, n, [](auto, auto vs, auto vd) { return decltype(vs)(vd | vs); });
    case RopIndex(ropDstAndNotSrc):
        return Apply(d, s, p, n, [](auto, auto vs, auto vd) { return decltype(vs)(vd & ~vs); });
    case RopIndex(ropSrcWherePatternBlack):
        return Apply(d, s, p, n,
                     [](auto vp, auto vs, auto vd) { return decltype(vs)(vs ^ (vp & (vs ^ vd))); });
    case RopIndex(PATCOPY):
        std::memmove(d, p, n);
        return;
    default:
        for (size_t i = 0; i < n; ++i)
            d[i] = uint8_t(Rop3(index, p ? p[i] : 0, s ? s[i] : 0, d[i]));
    }
}
