#pragma once
// Quick area averaging: each destination pixel is the alpha-weighted mean of the source area it
// covers, partly covered pixels by their share. Sharp-edged when enlarging (only pixel
// boundaries blend), free of aliasing when shrinking.

#include "platform/gr32/Bitmap32Resampler.h"

class TDraftResampler final : public TBitmap32Resampler {
  public:
    TDraftResampler() = default;
    std::unique_ptr<TBitmap32Resampler> Clone() const override;
    void Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip, TConstBitmapView src,
                  const TRect& srcRect, const TRowCombiner& combine) const override;
};
