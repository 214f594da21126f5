#pragma once
// A bitmap's drawing settings copied or set in one call: its resampler, draw mode and combine
// mode. A resampler or kernel "class" is its type, given as a template argument
// (EnsureResampler<TLinearResampler>(bitmap)). Same thread rules as the bitmaps themselves.

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/KernelResampler.h"

#include <memory>
#include <type_traits>

// target gets a resampler of the class of source's, with its settings (kernel included).
void CopyResampler(TBitmap32& target, const TBitmap32& source);

// Attaches a new TResampler unless the bitmap's resampler already is one (then it stays, with
// its settings).
template <class TResampler> void EnsureResampler(TBitmap32& bitmap) {
    static_assert(std::is_base_of_v<TBitmap32Resampler, TResampler>);
    if (dynamic_cast<TResampler*>(&bitmap.Resampler()) == nullptr)
        bitmap.SetResampler(std::make_unique<TResampler>());
}

// EnsureResampler, then the resampler gets the pixel access mode and, when it is a kernel
// resampler and a kernel class is given, a new kernel of that class.
template <class TResampler, class TKernel = void>
void SetupResampler(TBitmap32& bitmap, TPixelAccessMode mode) {
    EnsureResampler<TResampler>(bitmap);
    bitmap.Resampler().SetPixelAccessMode(mode);
    if constexpr (!std::is_void_v<TKernel>) {
        static_assert(std::is_base_of_v<TCustomKernel, TKernel>);
        if (auto* resampler = dynamic_cast<TKernelResampler*>(&bitmap.Resampler()))
            resampler->SetKernel(std::make_unique<TKernel>());
    }
}

// target takes source's draw mode and combine mode.
void CopyDrawMode(TBitmap32& target, const TBitmap32& source);
void SetBitmapDrawMode(TBitmap32& bitmap, TDrawMode mode);
void SetBitmapModes(TBitmap32& bitmap, TDrawMode drawMode, TCombineMode combineMode);
