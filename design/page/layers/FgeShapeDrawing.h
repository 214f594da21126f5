#pragma once
// Painting a vector shape with a fill or a stroke the way the layers do: inside the fill's cache
// bracket over the whole bitmap, the bitmap's edges prepared to blend towards the pattern.

#include "design/graphics/paint/FgeFill.h"
#include "platform/gr32/Polygon32.h"

void FgeDrawShape(TFgeFill& Fill, TBitmap32& Bitmap, TPolygon32& Shape);
// The same for a bitmap that holds only part of the layer: Frame is the whole layer in the
// bitmap's pixels, the area the fill's pattern spans.
void FgeDrawShape(TFgeFill& Fill, TBitmap32& Bitmap, TPolygon32& Shape, const TRect& Frame);
