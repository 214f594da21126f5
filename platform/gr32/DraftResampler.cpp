/*
 * Area-averaging resampler: it builds area weights for the clipped destination columns and for the
 * clipped rows from the two spans, then passes both weight sets with the combiner to the shared
 * weighted resampling loop.
 */
#include "platform/gr32/DraftResampler.h"

#include "platform/gr32/Resample.h"

std::unique_ptr<TBitmap32Resampler> TDraftResampler::Clone() const {
    // Copying the base class part carries its settings into the clone.
    return std::make_unique<TDraftResampler>(*this);
}

void TDraftResampler::Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip,
                               TConstBitmapView src, const TRect& srcRect,
                               const TRowCombiner& combine) const {
    ResampleWeighted(dst, clip, src, AreaWeights(HorizontalSpan(dstRect, clip, srcRect)),
                     AreaWeights(VerticalSpan(dstRect, clip, srcRect)), combine);
}
