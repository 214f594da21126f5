#pragma once
// An off-screen layered picture: a control size, a bitmap shown stretched over it, and bitmap
// layers laid over the bitmap in order (the first added lies lowest). Painting it into a
// rectangle of another bitmap renders the whole picture at that rectangle's size: the view's
// bitmap stretched over it, then each layer's bitmap stretched over its location scaled the same
// way (rounded to whole pixels, halves to even) and cut to the rectangle. Bitmaps are drawn with
// their own draw mode, combine mode, master alpha and resampler.
//
// The view owns its bitmap and its layers. One thread at a time; no shared state.

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/BitmapLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TImgView32 {
  public:
    // The control size is what the view would occupy on screen; it is kept, not drawn.
    TImgView32(int32_t width = 0, int32_t height = 0) : FWidth(width), FHeight(height) {}

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetSize(int32_t width, int32_t height) {
        FWidth = width;
        FHeight = height;
    }

    TBitmap32& Bitmap() { return FBitmap; }
    const TBitmap32& Bitmap() const { return FBitmap; }

    int32_t LayerCount() const { return int32_t(FLayers.size()); }
    // index must be 0 .. LayerCount() - 1.
    TBitmapLayer& Layer(int32_t index) { return *FLayers.at(size_t(index)); }
    const TBitmapLayer& Layer(int32_t index) const { return *FLayers.at(size_t(index)); }
    // Adds a new plain layer, or the given one, on top.
    TBitmapLayer& AddLayer();
    TBitmapLayer& AddLayer(std::unique_ptr<TBitmapLayer> layer);
    // Puts the layer at index (clamped to 0 .. LayerCount()), below the layer that was there.
    TBitmapLayer& InsertLayer(int32_t index, std::unique_ptr<TBitmapLayer> layer);
    void ClearLayers() { FLayers.clear(); }

    // Renders the view into rect of target, inside target's clip rectangle (which is kept). An
    // empty view bitmap draws nothing: its layers have no scale to follow.
    void PaintTo(TBitmap32& target, const TRect& rect) const;

  private:
    int32_t FWidth;
    int32_t FHeight;
    TBitmap32 FBitmap;
    std::vector<std::unique_ptr<TBitmapLayer>> FLayers;
};
