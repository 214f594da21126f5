#pragma once
// Resampling through a filter kernel (Kernels.h), widened by the shrink factor when shrinking.
// Starts with a TBoxKernel; the kernel is owned and copied along with the resampler.

#include "platform/gr32/Bitmap32Resampler.h"
#include "platform/gr32/Kernels.h"

class TKernelResampler final : public TBitmap32Resampler {
  public:
    TKernelResampler();
    TKernelResampler(const TKernelResampler& other);
    TKernelResampler& operator=(const TKernelResampler& other);

    std::unique_ptr<TBitmap32Resampler> Clone() const override;
    void Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip, TConstBitmapView src,
                  const TRect& srcRect, const TRowCombiner& combine) const override;

    const TCustomKernel& Kernel() const { return *FKernel; }
    // A null kernel is ignored.
    void SetKernel(std::unique_ptr<TCustomKernel> kernel);

  private:
    std::unique_ptr<TCustomKernel> FKernel;
};
