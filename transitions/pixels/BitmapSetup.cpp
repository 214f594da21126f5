/*
 * Sets up bitmaps the way the transition engine needs them. A format that cannot be stored becomes
 * the screen's format, and an 8-bit bitmap without a palette gets the screen's system palette. The
 * file also sizes rows and fills bitmaps with a colour.
 */
#include "transitions/pixels/BitmapSetup.h"

#include "transitions/pixels/ScreenHelpers.h"

namespace {

TPixelFormat Stored(TPixelFormat format) {
    return IsStorable(format) ? format : ScreenPixelFormat();
}

} // namespace

bool AdjustBitmap(TDib& bitmap, const TLogPalette* palette, int32_t width, TPixelFormat format,
                  int32_t height) {
    format = Stored(format);
    TLogPalette system;
    // An empty palette counts as none. The local system palette lives until Setup returns.
    if (format == pf8bit && (!palette || palette->IsEmpty())) {
        system = ScreenSystemPalette();
        palette = &system;
    }
    return bitmap.Setup({width, height, format}, palette);
}

int32_t ScanLineSize(int32_t width, TPixelFormat format, int32_t alignmentBits) {
    if (format == pfDevice || format == pfCustom || alignmentBits < 1 || width < 0)
        return 0;
    const int64_t bits = int64_t(width) * BitsPerPixel(format) + alignmentBits - 1;
    // For example, width 10 at 24 bits with 32-bit alignment gives 271 bits, rounded down to 256,
    // which is 32 bytes.
    return int32_t(bits / alignmentBits * alignmentBits / 8);
}

bool FillBitmap(TDib& bitmap, int32_t width, int32_t height, TPixelFormat format,
                const TLogPalette* palette, TColor color) {
    if (!AdjustBitmap(bitmap, palette, width, format, height))
        return false;
    // One pixel beyond each side, as the engine always filled; the canvas keeps it inside.
    bitmap.Canvas().FillRect({0, 0, width + 1, height + 1}, color);
    return true;
}
