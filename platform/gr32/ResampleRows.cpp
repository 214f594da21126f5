// Weighted resampling works on premultiplied sums. A source pixel (c, a) enters a sum as
// (c * (a + e), a + e) with e = 1/4096: the colour is weighted by its alpha, so transparent
// neighbours add no black to an edge, and the tiny e keeps the colour of fully transparent areas
// (their sum is the plain average of their colours) without moving any visible colour by more
// than a rounding error. After both passes, with D the last lane and K the summed weight of the
// taps that read pixels:
//   alpha  = D - e * K,   colour = sum / D,   each rounded (halves up) and clamped to 0..255.
// Negative kernel lobes can drive D to zero or below: the pixel is then transparent black.
//
// In floats, one pixel at a time, that is:
//   premultiplied p  = {B, G, R, 1} * (A + e)
//   filtered h_j     = ((0 + p_0 * w_0) + p_1 * w_1) + ...        (the pixel's taps in order)
//   summed s         = ((0 + h_0 * v_0) + h_1 * v_1) + ...        (the row's taps in order)
//   inv = 1 / D,  K = columnKept * rowKept,  alpha = D - e * K,  channel = s * inv,
//   byte(x) = truncate(clamp(x, 0, 255) + 0.5),  and 0 for the whole pixel unless D > 0.
// The loops evaluate exactly these operations on exactly these values, lane by lane: vectors add
// and multiply each lane as the scalar would, and lanes are only moved, never combined. So every
// instruction set gives the same pixels as the formulas. A padding tap (weight 0) adds +0, which
// leaves any sum that is not zero as it is and can at most turn -0 into +0, and the sign of a zero
// sum reaches no pixel: D = -0 fails D > 0 like +0, and channel and alpha bytes of +-0 are both 0.
// The clamp is computed as (x > 0 ? x : 0), then (x < 255 ? x : 255): the same as std::clamp for
// every number, and 0 for a NaN (0 * inf, where D is so small that 1 / D overflows), which is also
// what the plain conversion of a NaN to an integer gives on x86-64.
//
// Filtering two source rows at once lets one tap table, one weight and, with 32-byte vectors, one
// multiply serve both.

#include "platform/gr32/ResampleRows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RR_RESAMPLE_AVX2 1
#endif

namespace {

constexpr float kAlphaEpsilon = 1.0f / 4096.0f;

// An opaque pixel premultiplies in one product, c * {m, m, m, k} with m = 255 + e: 255 * k rounds
// to m exactly, so the last lane is m = 1 * (A + e) as in the formula.
constexpr float kOpaqueWeight = 255.0f + kAlphaEpsilon;
constexpr float kOpaqueAlphaFactor = kOpaqueWeight / 255.0f;
static_assert(255.0f * kOpaqueAlphaFactor == kOpaqueWeight);

// ---- 16-byte vectors: every processor -------------------------------------------------------

using TF4 = float __attribute__((vector_size(16)));
using TI4 = int32_t __attribute__((vector_size(16)));
using TU4 = uint32_t __attribute__((vector_size(16)));

TF4 Load4(const float* p) {
    TF4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store4(float* p, TF4 v) {
    std::memcpy(p, &v, sizeof v);
}

#if defined(__SSE2__)

// One pixel whose channels are the lanes of pixel (as integers).
TF4 Premultiplied(__m128i pixel) {
    const TF4 c = TF4(_mm_cvtepi32_ps(pixel));
    const TF4 a = __builtin_shufflevector(c, c, 3, 3, 3, 3) + kAlphaEpsilon;
    return __builtin_shufflevector(c, TF4{1, 1, 1, 1}, 0, 1, 2, 7) * a;
}

TF4 PremultipliedOpaque(__m128i pixel) {
    return TF4(_mm_cvtepi32_ps(pixel)) *
           TF4{kOpaqueWeight, kOpaqueWeight, kOpaqueWeight, kOpaqueAlphaFactor};
}

// Four pixels of a row (bytes) into one vector each.
template <bool Opaque> void PremultiplyColumn4(float* pairs, __m128i pixels) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(pixels, zero), hi = _mm_unpackhi_epi8(pixels, zero);
    const __m128i lanes[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                              _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
    for (int k = 0; k < 4; ++k)
        Store4(pairs + 8 * k, Opaque ? PremultipliedOpaque(lanes[k]) : Premultiplied(lanes[k]));
}

void PremultiplyPair4(float* pairs, const TColor32* a, const TColor32* b, int32_t count) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4, pairs += 32) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i full = _mm_cmpeq_epi8(_mm_and_si128(pa, pb), _mm_set1_epi8(-1));
        if ((_mm_movemask_epi8(full) & 0x8888) == 0x8888) {
            PremultiplyColumn4<true>(pairs, pa);
            PremultiplyColumn4<true>(pairs + 4, pb);
        } else {
            PremultiplyColumn4<false>(pairs, pa);
            PremultiplyColumn4<false>(pairs + 4, pb);
        }
    }
    for (; i < count; ++i, pairs += 8) {
        const __m128i zero = _mm_setzero_si128();
        const auto lanes = [&](TColor32 p) {
            const __m128i bytes = _mm_cvtsi32_si128(int32_t(p));
            return _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        };
        Store4(pairs, Premultiplied(lanes(a[i])));
        Store4(pairs + 4, Premultiplied(lanes(b[i])));
    }
}

#else

TF4 Premultiplied(TColor32 p) {
    const float a = float(p >> 24) + kAlphaEpsilon;
    return TF4{float(p & 255u), float((p >> 8) & 255u), float((p >> 16) & 255u), 1.0f} * a;
}

void PremultiplyPair4(float* pairs, const TColor32* a, const TColor32* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i, pairs += 8) {
        Store4(pairs, Premultiplied(a[i]));
        Store4(pairs + 4, Premultiplied(b[i]));
    }
}

#endif

// Premultiplies the source columns below need into the pair ring, a stretch at a time.
template <class TPremultiply>
void PremultiplyFor(int32_t need, int32_t& done, float* ring, const TColor32* a, const TColor32* b,
                    const TRowTaps& taps, TPremultiply premultiply) {
    if (need <= done)
        return;
    const int32_t upto = std::min(std::max(need, done + kPremultiplyStretch), taps.Used);
    while (done < upto) {
        const int32_t at = done % taps.Ring;
        const int32_t count = std::min(upto - done, taps.Ring - at);
        premultiply(ring + 8 * at, a + done, b + done, count);
        done += count;
    }
}

// Taps is the compile-time tap count, or 0 for any.
template <int Taps>
void FilterPair4Of(float* outA, float* outB, const TColor32* srcA, const TColor32* srcB,
                   float* pairs, const TRowTaps& taps, int32_t width) {
    const int32_t n = Taps > 0 ? Taps : taps.Width;
    const int32_t* offset = taps.Offset.data();
    const float* weight = taps.Weight.data();
    int32_t done = 0;
    for (int32_t j = 0; j < width; ++j, offset += n, weight += n) {
        PremultiplyFor(taps.Ready[size_t(j)], done, pairs, srcA, srcB, taps, PremultiplyPair4);
        TF4 a = {0, 0, 0, 0}, b = {0, 0, 0, 0};
        for (int32_t t = 0; t < n; ++t) {
            const float* p = pairs + offset[t];
            a += Load4(p) * weight[t];
            b += Load4(p + 4) * weight[t];
        }
        Store4(outA + 4 * j, a);
        Store4(outB + 4 * j, b);
    }
}

TU4 Bytes4(TF4 x) {
    const TF4 zero = {0, 0, 0, 0}, top = {255, 255, 255, 255};
    x = x > zero ? x : zero;
    x = x < top ? x : top;
    return TU4(__builtin_convertvector(x + 0.5f, TI4));
}

// Four summed pixels, one per vector, into four colours.
void Unpremultiply4(TColor32* out, TF4 p0, TF4 p1, TF4 p2, TF4 p3, TF4 kept) {
    const TF4 t0 = __builtin_shufflevector(p0, p1, 0, 4, 1, 5);
    const TF4 t1 = __builtin_shufflevector(p2, p3, 0, 4, 1, 5);
    const TF4 t2 = __builtin_shufflevector(p0, p1, 2, 6, 3, 7);
    const TF4 t3 = __builtin_shufflevector(p2, p3, 2, 6, 3, 7);
    const TF4 b = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    const TF4 g = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    const TF4 r = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    const TF4 d = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
    const TF4 inv = TF4{1, 1, 1, 1} / d;
    const TU4 word = Bytes4(b * inv) | (Bytes4(g * inv) << 8) | (Bytes4(r * inv) << 16) |
                     (Bytes4(d - kAlphaEpsilon * kept) << 24);
    const TU4 visible = TU4(d > TF4{0, 0, 0, 0});
    const TU4 result = word & visible;
    std::memcpy(out, &result, sizeof result);
}

void SumRows4(TColor32* line, const float* const* rows, const float* weights, int32_t count,
              const float* columnKept, float rowKept, int32_t width) {
    for (int32_t x = 0; x < width; x += 4) {
        TF4 p0 = {0, 0, 0, 0}, p1 = p0, p2 = p0, p3 = p0;
        for (int32_t t = 0; t < count; ++t) {
            const float* row = rows[t] + 4 * x;
            const float w = weights[t];
            p0 += Load4(row) * w;
            p1 += Load4(row + 4) * w;
            p2 += Load4(row + 8) * w;
            p3 += Load4(row + 12) * w;
        }
        Unpremultiply4(line + x, p0, p1, p2, p3, Load4(columnKept + x) * rowKept);
    }
}

// ---- 32-byte vectors ------------------------------------------------------------------------

#if RR_RESAMPLE_AVX2

#define RR_AVX2 __attribute__((target("avx2")))

// Pixel i of a and of b, as bytes 0..7 of the vector.
RR_AVX2 void PremultiplyEight(float* out, __m128i twoPixels) {
    const __m256 c = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(twoPixels));
    const __m256 a = _mm256_add_ps(_mm256_permute_ps(c, 0xFF), _mm256_set1_ps(kAlphaEpsilon));
    _mm256_storeu_ps(out, _mm256_mul_ps(_mm256_blend_ps(c, _mm256_set1_ps(1.0f), 0x88), a));
}

RR_AVX2 void PremultiplyOpaqueEight(float* out, __m128i twoPixels) {
    const __m256 factors =
        _mm256_setr_ps(kOpaqueWeight, kOpaqueWeight, kOpaqueWeight, kOpaqueAlphaFactor,
                       kOpaqueWeight, kOpaqueWeight, kOpaqueWeight, kOpaqueAlphaFactor);
    _mm256_storeu_ps(out,
                     _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(twoPixels)), factors));
}

// Four columns of a and b: lo holds columns 0 and 1 (a, b, a, b), hi columns 2 and 3.
template <bool Opaque> RR_AVX2 void PremultiplyFour(float* pairs, __m128i lo, __m128i hi) {
    const auto premultiply = [](float* out, __m128i twoPixels) {
        if constexpr (Opaque)
            PremultiplyOpaqueEight(out, twoPixels);
        else
            PremultiplyEight(out, twoPixels);
    };
    premultiply(pairs, lo);
    premultiply(pairs + 8, _mm_unpackhi_epi64(lo, lo));
    premultiply(pairs + 16, hi);
    premultiply(pairs + 24, _mm_unpackhi_epi64(hi, hi));
}

RR_AVX2 void PremultiplyPair8(float* pairs, const TColor32* a, const TColor32* b, int32_t count) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4, pairs += 32) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_unpacklo_epi32(pa, pb), hi = _mm_unpackhi_epi32(pa, pb);
        const __m128i full = _mm_cmpeq_epi8(_mm_and_si128(pa, pb), _mm_set1_epi8(-1));
        if ((_mm_movemask_epi8(full) & 0x8888) == 0x8888)
            PremultiplyFour<true>(pairs, lo, hi);
        else
            PremultiplyFour<false>(pairs, lo, hi);
    }
    for (; i < count; ++i, pairs += 8)
        PremultiplyEight(pairs, _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(a[i])),
                                                   _mm_cvtsi32_si128(int32_t(b[i]))));
}

template <int Taps>
RR_AVX2 void FilterPair8Of(float* outA, float* outB, const TColor32* srcA, const TColor32* srcB,
                           float* pairs, const TRowTaps& taps, int32_t width) {
    const int32_t n = Taps > 0 ? Taps : taps.Width;
    const int32_t* offset = taps.Offset.data();
    const float* weight = taps.Weight.data();
    int32_t done = 0;
    for (int32_t j = 0; j < width; ++j, offset += n, weight += n) {
        PremultiplyFor(taps.Ready[size_t(j)], done, pairs, srcA, srcB, taps, PremultiplyPair8);
        __m256 v = _mm256_setzero_ps();
        for (int32_t t = 0; t < n; ++t)
            v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_loadu_ps(pairs + offset[t]),
                                               _mm256_broadcast_ss(weight + t)));
        _mm_storeu_ps(outA + 4 * j, _mm256_castps256_ps128(v));
        _mm_storeu_ps(outB + 4 * j, _mm256_extractf128_ps(v, 1));
    }
}

RR_AVX2 __m256i Bytes8(__m256 x) {
    x = _mm256_max_ps(x, _mm256_setzero_ps()); // x > 0 ? x : 0
    x = _mm256_min_ps(x, _mm256_set1_ps(255)); // x < 255 ? x : 255
    return _mm256_cvttps_epi32(_mm256_add_ps(x, _mm256_set1_ps(0.5f)));
}

// Eight summed pixels, two per vector (q0 = pixels 0 and 1, ...), into eight colours. The
// transposition stays within 16-byte halves, which orders the pixels 0, 2, 4, 6, 1, 3, 5, 7.
RR_AVX2 void Unpremultiply8(TColor32* out, __m256 q0, __m256 q1, __m256 q2, __m256 q3,
                            __m256 kept) {
    const __m256 t0 = _mm256_unpacklo_ps(q0, q1), t1 = _mm256_unpackhi_ps(q0, q1);
    const __m256 t2 = _mm256_unpacklo_ps(q2, q3), t3 = _mm256_unpackhi_ps(q2, q3);
    const __m256 b = _mm256_shuffle_ps(t0, t2, 0x44), g = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 r = _mm256_shuffle_ps(t1, t3, 0x44), d = _mm256_shuffle_ps(t1, t3, 0xEE);
    kept = _mm256_permutevar8x32_ps(kept, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    const __m256 inv = _mm256_div_ps(_mm256_set1_ps(1.0f), d);
    const __m256 alpha = _mm256_sub_ps(d, _mm256_mul_ps(_mm256_set1_ps(kAlphaEpsilon), kept));
    __m256i word = _mm256_or_si256(Bytes8(_mm256_mul_ps(b, inv)),
                                   _mm256_slli_epi32(Bytes8(_mm256_mul_ps(g, inv)), 8));
    word = _mm256_or_si256(word, _mm256_slli_epi32(Bytes8(_mm256_mul_ps(r, inv)), 16));
    word = _mm256_or_si256(word, _mm256_slli_epi32(Bytes8(alpha), 24));
    word = _mm256_and_si256(word,
                            _mm256_castps_si256(_mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_GT_OQ)));
    word = _mm256_permutevar8x32_epi32(word, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), word);
}

RR_AVX2 void SumRows8(TColor32* line, const float* const* rows, const float* weights, int32_t count,
                      const float* columnKept, float rowKept, int32_t width) {
    const __m256 keptRow = _mm256_set1_ps(rowKept);
    for (int32_t x = 0; x < width; x += 8) {
        __m256 q0 = _mm256_setzero_ps(), q1 = q0, q2 = q0, q3 = q0;
        for (int32_t t = 0; t < count; ++t) {
            const float* row = rows[t] + 4 * x;
            const __m256 w = _mm256_broadcast_ss(weights + t);
            q0 = _mm256_add_ps(q0, _mm256_mul_ps(_mm256_loadu_ps(row), w));
            q1 = _mm256_add_ps(q1, _mm256_mul_ps(_mm256_loadu_ps(row + 8), w));
            q2 = _mm256_add_ps(q2, _mm256_mul_ps(_mm256_loadu_ps(row + 16), w));
            q3 = _mm256_add_ps(q3, _mm256_mul_ps(_mm256_loadu_ps(row + 24), w));
        }
        Unpremultiply8(line + x, q0, q1, q2, q3,
                       _mm256_mul_ps(_mm256_loadu_ps(columnKept + x), keptRow));
    }
}

#endif

// ---- dispatch -------------------------------------------------------------------------------

using TFilterPairFn = void (*)(float*, float*, const TColor32*, const TColor32*, float*,
                               const TRowTaps&, int32_t);

// The common small tap counts unrolled; the rest run the general loop.
template <template <int> class TLoop> TFilterPairFn ForTaps(int32_t taps) {
    static constexpr TFilterPairFn Loops[] = {TLoop<0>::Fn, TLoop<1>::Fn, TLoop<2>::Fn,
                                              TLoop<3>::Fn, TLoop<4>::Fn, TLoop<5>::Fn,
                                              TLoop<6>::Fn, TLoop<7>::Fn, TLoop<8>::Fn};
    return Loops[(taps >= 1 && taps <= 8) ? taps : 0];
}

template <int Taps> struct TFilterPair4 {
    static constexpr TFilterPairFn Fn = FilterPair4Of<Taps>;
};

void FilterPair4(float* outA, float* outB, const TColor32* a, const TColor32* b, float* pairs,
                 const TRowTaps& taps, int32_t width) {
    ForTaps<TFilterPair4>(taps.Width)(outA, outB, a, b, pairs, taps, width);
}

#if RR_RESAMPLE_AVX2
template <int Taps> struct TFilterPair8 {
    static constexpr TFilterPairFn Fn = FilterPair8Of<Taps>;
};

void FilterPair8(float* outA, float* outB, const TColor32* a, const TColor32* b, float* pairs,
                 const TRowTaps& taps, int32_t width) {
    ForTaps<TFilterPair8>(taps.Width)(outA, outB, a, b, pairs, taps, width);
}
#endif

constexpr TRowLoops kBaselineLoops = {FilterPair4, SumRows4};
#if RR_RESAMPLE_AVX2
constexpr TRowLoops kAvx2Loops = {FilterPair8, SumRows8};
#endif

} // namespace

bool VectorIsaAvailable(TVectorIsa isa) {
    switch (isa) {
    case TVectorIsa::Baseline:
        return true;
    case TVectorIsa::Avx2:
#if RR_RESAMPLE_AVX2
        __builtin_cpu_init(); // in case this runs before the run-time's own initialisation
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

TVectorIsa WidestVectorIsa() {
    static const TVectorIsa widest =
        VectorIsaAvailable(TVectorIsa::Avx2) ? TVectorIsa::Avx2 : TVectorIsa::Baseline;
    return widest;
}

const TRowLoops& RowLoops(TVectorIsa isa) {
#if RR_RESAMPLE_AVX2
    if (isa == TVectorIsa::Avx2 && VectorIsaAvailable(isa))
        return kAvx2Loops;
#endif
    (void)isa;
    return kBaselineLoops;
}
