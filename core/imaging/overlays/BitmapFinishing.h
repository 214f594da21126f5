#pragma once
// Finishing operations for overlay pictures: a mask into alpha, a picture frame, a solid
// border, brightness/contrast/saturation. All work in place on the caller's bitmap, raise
// nothing, and are for one thread at a time per bitmap.

#include "platform/gr32/Bitmap32.h"

// Lowers each pixel's alpha to the luminance of the mask's pixel at the same place (255 minus
// it with inverse); never raises it, colours stay. Nothing happens unless both bitmaps have the
// same size.
void ApplyMaskAlpha(TBitmap32& bitmap, const TBitmap32& mask, bool inverse);

// Enlarges the bitmap by a = Round((W + H) / 2 / 100 * sizePercent) on every side and frames
// it with pieces of framePicture: the picture squeezed into an a x a square, stretched along
// the edges and mitred at the corners. Nothing happens when sizePercent < 1, a < 1 or the frame
// picture is empty. The bitmap's resampler becomes a TDraftResampler.
void DrawPictureFrame(TBitmap32& bitmap, const TBitmap32& framePicture, float sizePercent);

// Enlarges the bitmap by a = Round(((W + H) div 2) / 100 * sizePercent) on every side and fills
// the margin with color. Nothing happens when sizePercent < 1 or a < 1. The bitmap's resampler
// becomes a TDraftResampler.
void DrawSolidBorder(TBitmap32& bitmap, TColor32 color, float sizePercent);

// Brightness, contrast and saturation in percent (0 = unchanged; contrast pivots on 170) applied
// to every pixel's colour through lookup tables; alpha stays.
void ImageBcsAdjust(TBitmap32& bitmap, int brightness, int contrast, int saturation);
