#pragma once
// Colours as the transition engine passes them around: 0x00BBGGRR, red in the low byte.
//
// The high byte selects how a colour meets a paletted bitmap: 0 and 2 ("palette-relative") take
// the palette entry nearest to the colour; 1 takes the palette index in the low byte. Other
// high-byte values (markers such as 0x1FFFFFFF for "the control's own colour") are no colour:
// code that stores them resolves them first; drawn as they are, they are their low three bytes.

#include "platform/gr32/Color32.h"

#include <cstdint>

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
// The palette entry nearest to grey level (r, g, b) in a paletted bitmap; the colour elsewhere.
constexpr TColor PaletteRGB(uint8_t r, uint8_t g, uint8_t b) {
    return 0x02000000u | RGBColor(r, g, b);
}
// Palette index i in a paletted bitmap.
constexpr TColor PaletteIndex(uint8_t i) {
    return 0x01000000u | i;
}

constexpr uint8_t GetRValue(TColor c) {
    return uint8_t(c);
}
constexpr uint8_t GetGValue(TColor c) {
    return uint8_t(c >> 8);
}
constexpr uint8_t GetBValue(TColor c) {
    return uint8_t(c >> 16);
}
constexpr bool IsPaletteIndex(TColor c) {
    return (c >> 24) == 1;
}

// The same colour as an opaque TColor32 (0xAARRGGBB, the 32-bit pictures' order).
constexpr TColor32 ColorToColor32(TColor c) {
    return Color32(GetRValue(c), GetGValue(c), GetBValue(c));
}
constexpr TColor Color32ToColor(TColor32 c) {
    return RGBColor(RedComponent(c), GreenComponent(c), BlueComponent(c));
}
