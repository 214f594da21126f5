/*
 * Copies or sets a bitmap's resampler, draw mode and combine mode, one setter call for each
 * setting.
 */
#include "core/imaging/pictures/BitmapSettings.h"

void CopyResampler(TBitmap32& target, const TBitmap32& source) {
    // Copying a bitmap's resampler onto itself is skipped.
    if (&target != &source)
        target.SetResampler(source.Resampler().Clone());
}

void CopyDrawMode(TBitmap32& target, const TBitmap32& source) {
    // Master alpha is not copied here.
    target.SetDrawMode(source.DrawMode());
    target.SetCombineMode(source.CombineMode());
}

void SetBitmapDrawMode(TBitmap32& bitmap, TDrawMode mode) {
    bitmap.SetDrawMode(mode);
}

void SetBitmapModes(TBitmap32& bitmap, TDrawMode drawMode, TCombineMode combineMode) {
    bitmap.SetDrawMode(drawMode);
    bitmap.SetCombineMode(combineMode);
}
