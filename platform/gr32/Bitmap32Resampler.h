#pragma once
// The resampler a bitmap uses when it is drawn stretched (TBitmap32::Draw into a rectangle of
// another size). Each bitmap owns one; TBitmap32 starts with a TNearestResampler.
//
// Every resampler maps destination pixel centres onto the source rectangle (pixel i of a
// destination of n pixels samples the source at srcLeft + (i + 0.5) * srcWidth / n) and is the
// identity when the sizes match. The filtering ones (draft, linear, kernel) weigh colours by
// alpha, so transparent surroundings do not darken or lighten edges, widen their filter by the
// shrink factor so every covered source pixel counts, and keep a uniform colour uniform (also a
// transparent one). Taps that fall outside the source rectangle follow the pixel access mode.
//
// Resamplers hold settings only: no caches, no shared state. Copy one with Clone.

#include "platform/gr32/BitmapView.h"
#include "platform/gr32/Blend.h"

#include <memory>

enum TPixelAccessMode : uint8_t {
    pamClamp,           // the nearest edge pixel of the source rectangle (the default)
    pamWrap,            // the source rectangle repeats
    pamTransparentEdge, // transparent: edges fade out
};

class TBitmap32Resampler {
  public:
    virtual ~TBitmap32Resampler() = default;

    // A resampler of the same class with the same settings.
    virtual std::unique_ptr<TBitmap32Resampler> Clone() const = 0;

    // Draws src's srcRect stretched over dstRect of dst, writing only the pixels inside clip, each
    // destination row through combine. dstRect and srcRect are not empty; srcRect lies inside src;
    // clip lies inside dstRect and dst.
    virtual void Resample(TBitmapView dst, const TRect& dstRect, const TRect& clip,
                          TConstBitmapView src, const TRect& srcRect,
                          const TRowCombiner& combine) const = 0;

    TPixelAccessMode PixelAccessMode() const { return FPixelAccessMode; }
    void SetPixelAccessMode(TPixelAccessMode mode) { FPixelAccessMode = mode; }

  protected:
    TBitmap32Resampler() = default;
    TBitmap32Resampler(const TBitmap32Resampler&) = default;
    TBitmap32Resampler& operator=(const TBitmap32Resampler&) = default;

  private:
    TPixelAccessMode FPixelAccessMode = pamClamp;
};
