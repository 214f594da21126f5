#pragma once
// Each destination pixel takes the source pixel under its centre: no filtering, no new colours.
// The default resampler of every bitmap.

#include "platform/gr32/Bitmap32Resampler.h"

class TNearestResampler final : public TBitmap32Resampler {
  public:
    TNearestResampler() = default;
    std::unique_ptr<TBitmap32Resampler> Clone() const override;
    void Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip, TConstBitmapView src,
                  const TRect& srcRect, const TRowCombiner& combine) const override;
};
