/*
 * Resamples through a replaceable kernel. The kernel is deep-copied through its own Clone on copy
 * construction and on assignment, so two resamplers never share one. Resample passes the kernel's
 * filter and radius, together with the base class's pixel access mode, to the shared kernel weight
 * builder, once for columns and once for rows.
 */
#include "platform/gr32/KernelResampler.h"

#include "platform/gr32/Resample.h"

// FKernel is never null, since SetKernel ignores null, and Kernel() and Resample dereference it
// without a check.
TKernelResampler::TKernelResampler() : FKernel(std::make_unique<TBoxKernel>()) {}

TKernelResampler::TKernelResampler(const TKernelResampler& other)
    : TBitmap32Resampler(other), FKernel(other.FKernel->Clone()) {}

TKernelResampler& TKernelResampler::operator=(const TKernelResampler& other) {
    // On self-assignment nothing is done, instead of cloning the kernel onto itself.
    if (this != &other) {
        TBitmap32Resampler::operator=(other);
        FKernel = other.FKernel->Clone();
    }
    return *this;
}

std::unique_ptr<TBitmap32Resampler> TKernelResampler::Clone() const {
    return std::make_unique<TKernelResampler>(*this);
}

void TKernelResampler::SetKernel(std::unique_ptr<TCustomKernel> kernel) {
    if (kernel)
        FKernel = std::move(kernel);
}

void TKernelResampler::Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip,
                                TConstBitmapView src, const TRect& srcRect,
                                const TRowCombiner& combine) const {
    const TPixelAccessMode mode = PixelAccessMode();
    // The lambda captures this, so it reads whichever kernel is current at the time of the call;
    // it lives only for this call.
    const auto filter = [this](double x) { return FKernel->Filter(x); };
    const double radius = FKernel->Radius();
    ResampleWeighted(
        dst, clip, src, KernelWeights(HorizontalSpan(dstRect, clip, srcRect), radius, filter, mode),
        KernelWeights(VerticalSpan(dstRect, clip, srcRect), radius, filter, mode), combine);
}
