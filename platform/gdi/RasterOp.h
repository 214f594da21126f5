#pragma once
// Ternary raster operations: how a blit combines the pattern (the canvas's brush, P), the source
// (S) and the destination (D) bit by bit. Bits 16..23 of a code are its truth table: bit
// (P << 2 | S << 1 | D) of that byte is the result for those three input bits. The low word of
// a code carries no meaning here.
//
// Operations work on stored pixel values, so on palette indices in paletted bitmaps.
// Stateless: any thread.

#include <cstddef>
#include <cstdint>

constexpr uint32_t SRCCOPY = 0x00CC0020;    // S
constexpr uint32_t NOTSRCCOPY = 0x00330008; // not S
constexpr uint32_t SRCAND = 0x008800C6;     // D and S
constexpr uint32_t SRCPAINT = 0x00EE0086;   // D or S
constexpr uint32_t PATCOPY = 0x00F00021;    // P
// D and not S: clears the destination where the source is set.
constexpr uint32_t ropDstAndNotSrc = 0x00220326;
// S where the pattern is 0 (black), D where it is 1 (white).
constexpr uint32_t ropSrcWherePatternBlack = 0x00AC0744;

constexpr uint8_t RopIndex(uint32_t rop) {
    return uint8_t(rop >> 16);
}
constexpr bool RopUsesSource(uint8_t index) {
    return ((index >> 2) ^ index) & 0x33;
}
constexpr bool RopUsesPattern(uint8_t index) {
    return ((index >> 4) ^ index) & 0x0F;
}
constexpr bool RopUsesDest(uint8_t index) {
    return ((index >> 1) ^ index) & 0x55;
}

// The operation on 32 bits of each input.
constexpr uint32_t Rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (index & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// d[i] := operation(p[i], s[i], d[i]) for n bytes; s and p may be null when the operation does
// not read them.
void Rop3Bytes(uint8_t index, uint8_t* d, const uint8_t* s, const uint8_t* p, size_t n);
