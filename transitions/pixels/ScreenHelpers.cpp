/*
 * Answers the transition engine's questions about the screen and the processor, caching the
 * screen's bits per pixel and pixel format in two atomics so later calls skip the display until a
 * caller passes refresh. ScreenPixelFormat builds on ScreenBitsPerPixel and passes its refresh
 * flag on, so both caches are reread together. At 16 bits the count alone cannot tell 5 from 6
 * green bits, so a pixel round trip through a screen-compatible bitmap decides.
 */
#include "transitions/pixels/ScreenHelpers.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/ScreenDevice.h"

#include <atomic>

namespace {

std::atomic<int32_t> GBitsPerPixel{0};            // 0: not read yet
std::atomic<TPixelFormat> GPixelFormat{pfDevice}; // pfDevice: not read yet

} // namespace

int32_t ScreenBitsPerPixel(bool refresh) {
    // The check and the store are separate steps, so concurrent first calls may each query the
    // device; the last store wins.
    if (refresh || GBitsPerPixel.load() == 0)
        GBitsPerPixel.store(BitsPerPixel(ScreenDeviceFormat()));
    return GBitsPerPixel.load();
}

TPixelFormat ScreenPixelFormat(bool refresh) {
    if (refresh || GPixelFormat.load() == pfDevice) {
        TPixelFormat format = pf24bit;
        switch (ScreenBitsPerPixel(refresh)) {
        case 1:
            format = pf1bit;
            break;
        case 4:
            format = pf4bit;
            break;
        case 8:
            format = pf8bit;
            break;
        case 15:
            format = pf15bit;
            break;
        case 16:
            format = ScreenGreenLevelsTest();
            break;
        case 32:
            format = pf32bit;
            break;
        default:
            format = pf24bit;
            break;
        }
        GPixelFormat.store(format);
    }
    return GPixelFormat.load();
}

TPixelFormat ScreenGreenLevelsTest() {
    TDib dib = CreateScreenCompatibleDib(10, 10);
    // When no screen-compatible bitmap can be made, the probe cannot run and the answer falls back
    // to pf15bit.
    if (dib.Empty())
        return pf15bit;
    TCanvas& canvas = dib.Canvas();
    int32_t changes = 0;
    uint8_t previous = 255;
    for (int32_t g = 0; g <= 255; ++g) {
        canvas.SetPixel(1, 1, RGBColor(0, uint8_t(g), 0));
        const uint8_t read = GetGValue(canvas.Pixel(1, 1));
        if (read != previous)
            ++changes;
        previous = read;
    }
    // Previous starts at 255, so the first reading counts as a change unless it reads 255;
    // readings that rise through 32 levels give 32 changes and stay pf15bit, while a sixth green
    // bit gives up to 64.
    return changes > 32 ? pf16bit : pf15bit;
}

bool ScreenIsPaletted() {
    return ScreenBitsPerPixel() == 8;
}

TLogPalette ScreenSystemPalette() {
    return SystemPalette();
}

bool MMXAvailable() {
    return ProcessorFeatures().Mmx;
}

bool ExtendedMMXAvailable() {
    const TProcessorFeatures f = ProcessorFeatures();
    return f.Sse || f.AmdMmxExtensions;
}
