#pragma once
// The row loops of picture blending (PixelBlend.h), plain and fast. Both sets give exactly the
// same bytes; BlendRows.cpp derives the maths. Stateless: any thread.
//
// Byte channels (24- and 32-bit pictures, and any byte of the padding): with weight w in 0..256,
//   out = old + floor((new - old) * w / 256) = (old * (256 - w) + new * w) >> 8.
// 5- and 6-bit channels (15- and 16-bit pictures), level L in 0..32:
//   out = old + floor((new - old) * L / 32) = (old * (32 - L) + new * L) >> 5;
// 15-bit results have their top bit clear.
// Skipping equal words: where the 32-bit word of old equals that of new, the output word is not
// written (so it keeps what it held).

#include <cstddef>
#include <cstdint>

struct TBlendRowLoops {
    // n bytes, any n.
    void (*Bytes)(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n,
                  uint32_t weight);
    // n bytes, n a multiple of 4; words of old equal to those of new are skipped.
    void (*BytesSkipEqual)(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n,
                           uint32_t weight);
    // n 16-bit pixels (n even when skipping equal words, which then go in pairs).
    void (*Pixels555)(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n,
                      uint32_t level, bool skipEqual);
    void (*Pixels565)(uint8_t* out, const uint8_t* newer, const uint8_t* older, size_t n,
                      uint32_t level, bool skipEqual);
};

// One pixel at a time, the formulas as written.
const TBlendRowLoops& PlainBlendLoops();
// Whole vectors at a time; what the blending uses.
const TBlendRowLoops& FastBlendLoops();
