/*
 * Linear resampler: it uses the same kernel weighting as TKernelResampler, but with a fixed
 * triangle filter of radius 1 and the base class's pixel access mode.
 */
#include "platform/gr32/LinearResampler.h"

#include "platform/gr32/Resample.h"

#include <cmath>

namespace {

// Tent weight that falls from 1 at distance 0 to 0 at 1. Example: a point 0.25 from one pixel and
// 0.75 from the next gets weights 0.75 and 0.25.
double Triangle(double x) {
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

} // namespace

std::unique_ptr<TBitmap32Resampler> TLinearResampler::Clone() const {
    return std::make_unique<TLinearResampler>(*this);
}

void TLinearResampler::Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip,
                                TConstBitmapView src, const TRect& srcRect,
                                const TRowCombiner& combine) const {
    const TPixelAccessMode mode = PixelAccessMode();
    ResampleWeighted(
        dst, clip, src, KernelWeights(HorizontalSpan(dstRect, clip, srcRect), 1.0, Triangle, mode),
        KernelWeights(VerticalSpan(dstRect, clip, srcRect), 1.0, Triangle, mode), combine);
}
