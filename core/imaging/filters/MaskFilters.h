#pragma once
// Filters that pair every pixel of a bitmap with a pixel of a second picture: the second one's
// luminance becomes alpha (ApplyMask) or the weight of a colour blended in (ApplyOverlay).
//
// Both work on the same area: the second bitmap's clip rectangle shifted by the first bitmap's
// clip origin, cut to the first bitmap's clip rectangle. The first bitmap's pixel
// (area.Left + i, area.Top + j) pairs with the second bitmap's pixel (i, j), so pictures of
// different sizes simply overlap from the first's clip origin.
//
// Pure functions of their arguments: any thread, one thread per bitmap at a time. Nothing fails.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>

// v := L(mask pixel), or 255 - L with inverse. With keepLower alpha becomes v only where v is
// lower, otherwise alpha becomes v. Colours stay.
void ApplyMask(TBitmap32& bitmap, const TBitmap32& mask, bool keepLower, bool inverse);

// t := L(overlay pixel) when mode = 1, else 255 - L; then BlendPixel(pixel, color, t). A vignette
// passes a transparent black with alpha = opacity and mode 1 (white keeps the photo, black darkens
// it by up to the opacity); mode 0 with opaque black turns the photo black where the overlay is
// white.
void ApplyOverlay(TBitmap32& bitmap, const TBitmap32& overlay, TColor32 color, uint8_t mode);

// Row loops: width pixels of dst paired with width pixels of the second picture.
void ApplyMaskRow(TColor32* dst, const TColor32* mask, int32_t width, bool keepLower, bool inverse);
void ApplyOverlayRow(TColor32* dst, const TColor32* overlay, int32_t width, TColor32 color,
                     bool inverse);
