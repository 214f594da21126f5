#pragma once
// The pixel formats of device-independent bitmaps and colours as the transition engine names
// them.
//
// Stored pixels, as raw values (TPixelValue) and in memory:
//   pf1bit   index 0/1, 8 pixels a byte, the most significant bit the leftmost pixel
//   pf4bit   index 0..15, 2 pixels a byte, the high nibble the left pixel
//   pf8bit   index 0..255
//   pf15bit  0RRRRRGGGGGBBBBB, a little-endian 16-bit word
//   pf16bit  RRRRRGGGGGGBBBBB, a little-endian 16-bit word
//   pf24bit  bytes B, G, R (value 0x00RRGGBB)
//   pf32bit  bytes B, G, R, X (value 0xXXRRGGBB); X is no colour: fills write 0 there
// pfDevice and pfCustom are names only: no bitmap is stored in them.

#include <cstdint>

enum class TPixelFormat : uint8_t {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

using enum TPixelFormat;

// 1, 4, 8, 16, 16, 24, 32; 0 for pfDevice and pfCustom.
constexpr int32_t BitsPerPixel(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    case pf32bit:
        return 32;
    case pfDevice:
    case pfCustom:
        return 0;
    }
    return 0;
}

// Formats whose pixels are palette indices.
constexpr bool IsPaletted(TPixelFormat format) {
    return format == pf1bit || format == pf4bit || format == pf8bit;
}

// Formats a bitmap can be stored in.
constexpr bool IsStorable(TPixelFormat format) {
    return BitsPerPixel(format) != 0;
}

// 15, 16, 24 and 32 bits: pixels hold their colour, not an index.
constexpr bool IsTrueColor(TPixelFormat format) {
    return format == pf15bit || format == pf16bit || format == pf24bit || format == pf32bit;
}

// A stored pixel of any format, in the low bits (see above).
using TPixelValue = uint32_t;
