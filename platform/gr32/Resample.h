#pragma once
// The machinery the resamplers share: per-axis tables of which source pixels each destination
// pixel reads and with what weight, and the loops that apply them. Separable: the table of an
// axis is built once per draw, then every row runs the same loop.

#include "platform/gr32/Bitmap32Resampler.h"
#include "platform/gr32/ResampleRows.h"

#include <cstdint>
#include <functional>
#include <vector>

// One axis of a stretch: source pixels [SrcLo, SrcLo + SrcLen) spread over DstLen destination
// pixels, of which only [From, To) (counted from the destination rectangle's start) are wanted.
struct TAxisSpan {
    int32_t SrcLo = 0;
    int32_t SrcLen = 0;
    int32_t DstLen = 0;
    int32_t From = 0;
    int32_t To = 0;
};

TAxisSpan HorizontalSpan(const TRect& dstRect, const TRect& clip, const TRect& srcRect);
TAxisSpan VerticalSpan(const TRect& dstRect, const TRect& clip, const TRect& srcRect);

struct TTap {
    int32_t Index; // source coordinate
    float Weight;
};

// The taps of every wanted destination pixel; weights of a pixel sum to 1 over all its taps,
// including taps a transparent edge dropped.
struct TAxisWeights {
    std::vector<int32_t> First; // per destination pixel: its first tap in Taps
    std::vector<int32_t> Count; // per destination pixel: its number of taps
    std::vector<float> Kept;    // per destination pixel: the weight of its taps that read pixels
    std::vector<TTap> Taps;
    int32_t MinIndex = 0; // smallest and largest source coordinate any tap reads
    int32_t MaxIndex = -1;
};

// Source index of each wanted destination pixel: the pixel under its centre.
std::vector<int32_t> NearestIndices(const TAxisSpan& span);

// Each destination pixel covers a stretch of source; a source pixel's weight is its share of it.
TAxisWeights AreaWeights(const TAxisSpan& span);

// kernel(x), nonzero only for |x| <= radius, sampled at the source pixel centres around each
// destination centre; the kernel is widened by the shrink factor when shrinking.
TAxisWeights KernelWeights(const TAxisSpan& span, double radius,
                           const std::function<double(double)>& kernel, TPixelAccessMode mode);

void ResampleNearest(TBitmapView dst, const TRect& clip, TConstBitmapView src,
                     const std::vector<int32_t>& columns, const std::vector<int32_t>& rows,
                     const TRowCombiner& combine);

// Two passes: each source row a destination row needs is filtered horizontally (once, while it
// is needed), then the destination row sums those rows by its vertical taps. Colours are summed
// weighted by alpha (premultiplied). Every instruction set gives the same pixels; the default is
// the widest this processor runs.
void ResampleWeighted(TBitmapView dst, const TRect& clip, TConstBitmapView src,
                      const TAxisWeights& columns, const TAxisWeights& rows,
                      const TRowCombiner& combine, TVectorIsa isa = WidestVectorIsa());
