/*
 * Nearest-neighbour resampler: it turns each span into one source index per clipped destination
 * column and row, and the shared nearest loop then applies those source pixels through the
 * combiner.
 */
#include "platform/gr32/NearestResampler.h"

#include "platform/gr32/Resample.h"

std::unique_ptr<TBitmap32Resampler> TNearestResampler::Clone() const {
    return std::make_unique<TNearestResampler>(*this);
}

void TNearestResampler::Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip,
                                 TConstBitmapView src, const TRect& srcRect,
                                 const TRowCombiner& combine) const {
    ResampleNearest(dst, clip, src, NearestIndices(HorizontalSpan(dstRect, clip, srcRect)),
                    NearestIndices(VerticalSpan(dstRect, clip, srcRect)), combine);
}
