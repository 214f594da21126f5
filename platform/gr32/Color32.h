#pragma once
// 32-bit colours: straight (not premultiplied) alpha, A in bits 24-31, R 16-23, G 8-15, B 0-7,
// so that the bytes in memory are B, G, R, A on this little-endian platform.

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "pixels are stored B, G, R, A");

using TColor32 = uint32_t;

constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr uint8_t AlphaComponent(TColor32 c) {
    return uint8_t(c >> 24);
}
constexpr uint8_t RedComponent(TColor32 c) {
    return uint8_t(c >> 16);
}
constexpr uint8_t GreenComponent(TColor32 c) {
    return uint8_t(c >> 8);
}
constexpr uint8_t BlueComponent(TColor32 c) {
    return uint8_t(c);
}
constexpr TColor32 SetAlpha(TColor32 c, uint8_t a) {
    return (c & 0x00FFFFFFu) | (TColor32(a) << 24);
}
constexpr TColor32 Gray32(uint8_t level, uint8_t a = 255) {
    return Color32(level, level, level, a);
}

// The luminance the imaging code uses everywhere: (R * 61 + G * 174 + B * 21) shr 8, 0..255.
constexpr uint8_t Luminance32(TColor32 c) {
    return uint8_t((RedComponent(c) * 61u + GreenComponent(c) * 174u + BlueComponent(c) * 21u) >>
                   8);
}

// Writes the luminance of each of width pixels of src to dst (one byte per pixel).
void LuminanceRow(uint8_t* dst, const TColor32* src, int32_t width);
