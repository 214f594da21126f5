#pragma once
// One layer of a TImgView32: a bitmap shown stretched over a location given in the coordinates of
// the view's bitmap. The layer follows the view's scale and is cut to the view's bitmap. Derived
// layers (a text layer, say) add their own content; the view only draws Bitmap().
//
// Owned by its view once added; no thread-safety of its own.

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"

#include <cstdint>

class TBitmapLayer {
  public:
    TBitmapLayer() = default;
    virtual ~TBitmapLayer() = default;
    TBitmapLayer(const TBitmapLayer&) = delete;
    TBitmapLayer& operator=(const TBitmapLayer&) = delete;

    TBitmap32& Bitmap() { return FBitmap; }
    const TBitmap32& Bitmap() const { return FBitmap; }
    const TFloatRect& Location() const { return FLocation; }
    void SetLocation(const TFloatRect& location) { FLocation = location; }
    // A number the owner gives the layer to find it again; the view does not read it.
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t tag) { FTag = tag; }

  private:
    TBitmap32 FBitmap;
    TFloatRect FLocation;
    int32_t FTag = 0;
};
