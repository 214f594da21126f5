/*
 * Paints a shape through the fill between BeginCache and EndCache, and ends the bracket even when
 * a step throws; without a Frame, the bitmap's own bounds span the pattern.
 */
#include "design/page/layers/FgeShapeDrawing.h"

void FgeDrawShape(TFgeFill& Fill, TBitmap32& Bitmap, TPolygon32& Shape) {
    FgeDrawShape(Fill, Bitmap, Shape, Bitmap.BoundsRect());
}

void FgeDrawShape(TFgeFill& Fill, TBitmap32& Bitmap, TPolygon32& Shape, const TRect& Frame) {
    const TRect bounds = Bitmap.BoundsRect();
    Fill.BeginCache(&Bitmap, bounds, Frame);
    try {
        Fill.PrepareSurface(Bitmap, bounds);
        Fill.DrawPolygon(Bitmap, Shape);
    } catch (...) {
        Fill.EndCache();
        throw;
    }
    Fill.EndCache();
}
