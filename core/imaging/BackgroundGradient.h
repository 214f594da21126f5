#pragma once
// The picture of a gradient background, apart from the model's types: the model names a few of
// the background styles with the same names the gradient patterns use for their own numbering,
// so the two enumerations never meet in one file.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>

// pattern becomes size x size: for a background style 1..23 the gradient pattern of that style
// (its style - 1) from first to last, stretched nearest-neighbour; for style 0, the custom style,
// which has no pattern of its own, and any other value, plain first.
void DrawBackgroundGradient(TBitmap32& pattern, int32_t size, int style, TColor32 first,
                            TColor32 last);
