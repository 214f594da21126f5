#pragma once
// Scaling bitmaps with the resampler a show chooses, and the size arithmetic around it.
// Pure functions of their arguments; one thread at a time per bitmap.

#include "core/util/FloatGeometry.h"
#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <memory>

// The show's choice of resampler for scaling layer bitmaps (stored as its OpenGLResampler).
enum TResamplerType : uint8_t { rtNearest, rtDraft, rtLinear, rtKernel };

// A new resampler of the type: nearest, draft (area), linear, or a kernel resampler with the
// cubic kernel.
std::unique_ptr<TBitmap32Resampler> MakeResampler(TResamplerType type);

// Scales bitmap to width x height with the resampler type; with keepAspect, to the largest size
// of the picture's aspect inside that box, each side then rounded down to an even number. The
// scaled picture keeps its alpha; the bitmap keeps its settings. A bitmap already of exactly
// width x height is left untouched. False only for a null bitmap.
bool ResizeBitmap32(TBitmap32* bitmap, int32_t width, int32_t height, bool keepAspect,
                    TResamplerType resampler);

// The largest size of the source's aspect inside maxWidth x maxHeight; the maximum itself when
// any value is 0 or less.
TFloatSize FitSizeInside(float maxWidth, float maxHeight, float sourceWidth, float sourceHeight);

// Each coordinate rounded to the nearest integer, halves to even.
TRect RoundFloatRect(const TFloatRect& rect);
