#pragma once
// Scaling bitmaps with the resampler a show chooses, and the size arithmetic around it.
// Pure functions of their arguments; one thread at a time per bitmap.

#include "core/model/ModelTypes.h"
#include "core/util/geometry/FloatGeometry.h"
#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <memory>

// The show's choice of resampler for scaling layer bitmaps (stored as its OpenGLResampler).

// A new resampler of the type: nearest, draft (area), linear, or a kernel resampler with the
// cubic kernel.
std::unique_ptr<TBitmap32Resampler> MakeResampler(TResamplerType type);

// The size ResizeBitmap32 gives a picture when it keeps the aspect: the largest size of the
// picture's aspect inside the box (the width the box's when the picture is relatively wider,
// else the height; the other side rounded), each side then rounded down to an even number.
// The picture's sides must be positive.
TBitmapInfo FittedEvenSize(int32_t pictureWidth, int32_t pictureHeight, int32_t boxWidth,
                           int32_t boxHeight);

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
