#pragma once
// A soft drop shadow behind a picture, cast by its alpha.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>

// Replaces the bitmap by itself over its shadow: the bitmap's alpha shape moved by offset
// pixels right and down (left and up when negative), blurred over radius pixels and painted in
// color (its alpha is not used: the shadow is as dense as the shape). The bitmap grows so the
// whole shadow fits and the picture keeps its pixels at its new place. Nothing happens when
// offset is 0 or the larger bitmap cannot be had. One thread at a time per bitmap.
void AddSoftShadow32(TBitmap32& bitmap, TColor32 color, int32_t offset, int32_t radius);
