#pragma once
// The row loops of weighted resampling (Resample.h), for each instruction set they are built for.
// Every set gives exactly the same pixels; ResampleRows.cpp derives the maths. Stateless: any
// thread.
//
// A premultiplied pixel is four floats (B, G, R weighted by alpha, then the alpha weight). Source
// rows are premultiplied and filtered two at a time: a pair buffer holds pixel i of the first row,
// then pixel i of the second, eight floats per column.

#include "platform/gr32/Color32.h"

#include <cstdint>
#include <vector>

enum class TVectorIsa : uint8_t {
    Baseline, // 16-byte vectors: every processor
    Avx2,     // 32-byte vectors, where the processor and the system support them
};

bool VectorIsaAvailable(TVectorIsa isa);
// The widest set this processor runs; the resampler's default.
TVectorIsa WidestVectorIsa();

// The loops premultiply source columns a stretch ahead of the taps: this many at least.
constexpr int32_t kPremultiplyStretch = 64;

// Horizontal taps in the loops' form: Width taps for every destination pixel, pixels with fewer
// padded with weight 0 (a padding tap adds +0, which changes no pixel: ResampleRows.cpp).
// The source columns the taps read, Used of them counted from the first, are premultiplied into
// a ring of Ring columns (8 floats each; column c at c % Ring): Ring = Used unless every pixel's
// taps lie close enough together that fewer columns suffice, namely when, for every pixel j with
// taps, Ready[j] - (its lowest column) + kPremultiplyStretch <= Ring. Offset is in floats into
// the ring. Pixel j reads only columns below Ready[j], and Ready never decreases.
struct TRowTaps {
    int32_t Width = 0;
    int32_t Used = 0;
    int32_t Ring = 0;
    std::vector<int32_t> Offset;
    std::vector<float> Weight;
    std::vector<int32_t> Ready;
};

struct TRowLoops {
    // Pixel j < width of source rows a and b (from the first column the taps read), filtered by
    // its taps: into outA and outB, four floats each. ring is room for 8 * taps.Ring floats, all
    // finite (zero at first), where the rows are premultiplied a stretch at a time just before the
    // taps need them, so reading the source overlaps the filtering.
    void (*FilterPair)(float* outA, float* outB, const TColor32* a, const TColor32* b, float* ring,
                       const TRowTaps& taps, int32_t width);
    // Pixel j < width of line: the sum of rows[t][j] * weights[t] over t < count, turned back into
    // a straight-alpha colour; columnKept[j] * rowKept is the pixel's weight of taps that read
    // pixels. Works on whole blocks of 8 pixels: line, columnKept and every row have room for
    // width rounded up to a multiple of 8, and the rows' extra pixels hold finite values.
    void (*SumRows)(TColor32* line, const float* const* rows, const float* weights, int32_t count,
                    const float* columnKept, float rowKept, int32_t width);
};

const TRowLoops& RowLoops(TVectorIsa isa);
