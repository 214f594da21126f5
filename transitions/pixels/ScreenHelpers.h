#pragma once
// What the transition engine asks about the screen and the processor, cached as the engine
// expects: the screen's bits per pixel and pixel format are read once and then only on request
// (refresh), so preparing a transition never queries the display; the processor flags come from
// the detected (or injected, platform/gdi/ScreenDevice.h) features.
//
// Threads: any; the cached values are atomics.

#include "platform/gdi/Palette.h"
#include "platform/gdi/PixelFormat.h"

#include <cstdint>

// Bits per pixel of the screen (16 for both 16-bit layouts); the first call reads it.
int32_t ScreenBitsPerPixel(bool refresh = false);
// The screen's pixel format: 1, 4, 8 and 32 bits map to their formats, 15 to pf15bit, 16 to what
// ScreenGreenLevelsTest finds, 24 and anything else to pf24bit. The first call reads it.
TPixelFormat ScreenPixelFormat(bool refresh = false);
// Writes green levels 0..255 into a screen-compatible bitmap and reads each back: more than 32
// different readings mean 6 green bits (pf16bit), otherwise pf15bit.
TPixelFormat ScreenGreenLevelsTest();
// The cached bits per pixel are 8.
bool ScreenIsPaletted();
// The screen's palette entries (the fixed system palette).
TLogPalette ScreenSystemPalette();

// The processor has the 64-bit integer vectors that the fast blending loop needs.
bool MMXAvailable();
// It also has non-temporal stores: the streaming extensions, or the MMX extensions of AMD
// processors.
bool ExtendedMMXAvailable();
