#pragma once
// Bilinear interpolation when enlarging; when shrinking, the triangle filter widened by the
// shrink factor, so every covered source pixel contributes.

#include "platform/gr32/Bitmap32Resampler.h"

class TLinearResampler final : public TBitmap32Resampler {
  public:
    TLinearResampler() = default;
    std::unique_ptr<TBitmap32Resampler> Clone() const override;
    void Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip, TConstBitmapView src,
                  const TRect& srcRect, const TRowCombiner& combine) const override;
};
