#pragma once
// The bitmap operations the design effects are made of: bands round a rectangle, an inset frame,
// reflections below a picture and the extension of a picture's edge pixels outward. Soft and
// inner shadows are the platform's (platform/gr32/Shadows.h).
//
// A transparency t is 0..255 unless said otherwise; a colour drawn with it has the alpha
// 255 - t, held within 0..255. Everything is clipped to the bitmap (and to nothing else: the clip
// rectangle is not consulted). Pure functions of their arguments, one thread at a time per
// bitmap; nothing throws but bad_alloc.

#include "platform/gr32/Bitmap32.h"

// Four bands round inner, blended over the bitmap in color's RGB with alpha 255 - t: the top one
// (Left - widths.Left, Top - widths.Top) to (Right + widths.Right, Top), the left and right ones
// beside inner, the bottom one (Left - widths.Left, Bottom) to (Right + widths.Right,
// Bottom + widths.Bottom). widths holds a band's width per side.
void FgeDrawBands(TBitmap32& bitmap, const TRect& inner, const TRect& widths, TColor32 color,
                  int32_t t);

// Shrinks the picture into the bitmap inset by the fractions of the smaller side that insets
// holds per side (rounded) and fills the margin so made with color at alpha 255 - t. The picture
// is drawn in its own draw mode over the colour.
void FgeDrawInsetFrame(TBitmap32& bitmap, const TFloatRect& insets, TColor32 color, int32_t t);

// Mirrors the rows of rect below it: for k = 0 .. n - 1 with n = min(rect height, Round(depth)),
// row Bottom - 1 + Round(offset) + k becomes row Bottom - 1 - k over rect's columns, its alpha
// lowered by Round(fade * k / n * 255) + Round(start * 255). So with start 0 and fade 1.5 the
// reflection starts at full strength and is gone two thirds of the way down. Nothing when rect's
// left edge lies outside the bitmap; a destination row outside the bitmap is skipped.
void FgeReflectRows(TBitmap32& bitmap, const TRect& rect, double start, double fade, double depth,
                    double offset);

// The whole picture and its reflection (start, fade, depth and offset as fractions of the height
// H) squeezed together into the picture's former size: the picture over the reflection rows
// below it, with a gap of Round(H * offset) and Round(H * depth) rows of reflection. The result is
// drawn in the picture's draw mode onto the cleared bitmap. Nothing for an empty bitmap or when
// the taller work picture cannot be had.
void FgeReflectBitmap(TBitmap32& bitmap, double start, double fade, double depth, double offset);

// Fills outer beyond inner with inner's edge pixels: the rows above inner repeat its top row
// (the corner pixel to its left and right), the rows below its bottom row likewise, and the rows
// beside it their own end pixels of inner. Nothing when inner holds no pixel of the bitmap.
void FgeExtendEdges(TBitmap32& bitmap, const TRect& outer, const TRect& inner);

// The effects' soft shadow (a glow without offset): the picture over its shadow in color's RGB,
// dense by 1 - transparency (0..1, whole percent), blurred by radius and moved by offset (both
// rounded). With adapt, offset and radius are fractions of the picture's smaller side and the
// bitmap grows to hold the shadow; without, it keeps its size. The blur reaches 1.5 radii, the
// room the effects reserve for it. Every pixel's alpha then goes up by one (at most 255), so no
// pixel of the result is fully transparent.
void FgeSoftShadow(TBitmap32& bitmap, TColor32 color, TFloatPoint offset, bool adapt,
                   float transparency, float radius);
// The effects' inner shadow: the inside of the picture's shape shaded in color from the edges the
// offset points away from, blurred by radius; offset and radius as for FgeSoftShadow, the alpha
// raised the same way.
void FgeInnerShadow(TBitmap32& bitmap, TColor32 color, TFloatPoint offset, bool adapt,
                    float radius);
