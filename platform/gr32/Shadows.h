#pragma once
// Shadows cast by a picture's alpha: a soft drop shadow (or, without offset, a glow) behind the
// picture, and an inner shadow that darkens the inside of its shape from the edges.
//
// The blur is three box blurs in a row whose radii add up to the radius: close to a Gaussian,
// linear in the picture size whatever the radius, and zero beyond the radius, so a bitmap that
// grows for a shadow grows by exactly what the shadow needs.
//
// Pure functions of their arguments; one thread at a time per bitmap. Nothing throws but
// bad_alloc from the planes; a bitmap that cannot grow is left as it was.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <span>

// Blurs a plane of width x height values over radius pixels; values beyond the plane count as 0.
void BlurAlphaPlane(std::span<uint8_t> plane, int32_t width, int32_t height, int32_t radius);

// Puts the bitmap over its shadow: its alpha shape moved by (offsetX, offsetY) pixels, blurred
// over radius pixels and painted in color's RGB (color's alpha is not used) as dense as the shape
// times intensity percent (0..100). With grow the bitmap grows so that the whole shadow fits and
// the picture keeps its pixels at their new place; without, the picture stays where it is and the
// shadow is cut at the bitmap's edges. The bitmap keeps its settings. False when the bitmap is
// empty or cannot grow (it is left as it was).
bool AddSoftShadow(TBitmap32& bitmap, int32_t radius, int32_t offsetX, int32_t offsetY,
                   TColor32 color, int32_t intensity, bool grow);

// Shades the inside of the picture's shape: what lies outside the shape (beyond the bitmap
// included), moved by (offsetX, offsetY) and blurred over radius, blends color's RGB into the
// pixels it falls on, weighed by their alpha. Alpha stays. False for an empty bitmap.
bool AddInnerShadow(TBitmap32& bitmap, int32_t radius, int32_t offsetX, int32_t offsetY,
                    TColor32 color);
