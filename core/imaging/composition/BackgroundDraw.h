#pragma once
// Painting a slide background (the model's TBackgroundObject) into a bitmap.
// GUI thread only (pictures come through the process-wide archive). Nothing throws but
// bad_alloc: a picture that cannot be read leaves the background black.

#include "core/model/BackgroundObject.h"
#include "platform/gr32/Bitmap32.h"

#include <cstdint>

// A colour as the project stores it ($00BBGGRR; the top byte is not read) as an opaque pixel.
TColor32 StoredColorToColor32(int32_t color);

// bitmap becomes width x height and fully opaque, the background of a slide canvas of the given
// size (width x height when a side of it is not positive) as it looks stretched over the bitmap:
// - one or two colours: the gradient of the background's style (1..23; 0, the custom style,
//   has no pattern and gives the first colour) from colour 1 to colour 2 (colour 1 again for
//   one colour), drawn as a 300 x 300 pattern stretched over the bitmap;
// - a picture (read no larger than 4096 x 4096): stretched over the bitmap, or as a texture
//   repeated from the top-left corner, each tile the picture's size on the canvas and so scaled
//   as the canvas is on the bitmap; black where it cannot be read;
// - a fill style the model does not know: white.
void DrawToBitmap(const TBackgroundObject& background, TBitmap32& bitmap, int32_t width,
                  int32_t height, TPoint canvas = {});
