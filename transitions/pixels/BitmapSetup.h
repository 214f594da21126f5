#pragma once
// Setting bitmaps up the way the transition engine does.
//
// pfDevice and pfCustom stand for the screen's format (ScreenHelpers.h) wherever a bitmap is
// made. Failure (a refused size, no memory) leaves the bitmap empty and returns false.

#include "platform/gdi/Dib.h"

#include <cstdint>

// Format, palette and size: a 1-bit bitmap is black and white; an 8-bit one gets the palette or,
// without one, the screen's system palette; a 4-bit one the palette or the 16 colours. Pixels 0.
[[nodiscard]] bool AdjustBitmap(TDib& bitmap, const TLogPalette* palette, int32_t width,
                                TPixelFormat format, int32_t height);

// Bytes of a row of width pixels: (width x bits + alignment - 1) rounded down to a multiple of
// the alignment (in bits), over 8; 0 for pfDevice and pfCustom, and for an alignment below 1.
int32_t ScanLineSize(int32_t width, TPixelFormat format, int32_t alignmentBits);
inline int32_t ScanLineSize(TConstDibView bitmap, TPixelFormat format, int32_t alignmentBits) {
    return ScanLineSize(bitmap.Width(), format, alignmentBits);
}

// AdjustBitmap, then the whole bitmap filled with a colour.
[[nodiscard]] bool FillBitmap(TDib& bitmap, int32_t width, int32_t height, TPixelFormat format,
                              const TLogPalette* palette, TColor color);
