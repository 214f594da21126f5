#pragma once
// The row loops of the mask routines (MaskCopy.h), plain and fast; both give exactly the same
// bytes. Stateless: any thread.
//
// Rows are pixel ranges [x0, x1) of one row of each picture and mask (pointers to pixel 0).
// 1-bit masks: bit 7 - (x & 7) of byte x / 8; 0 takes the new picture, 1 leaves the pixel.
// Grey masks: one byte m per pixel.
//
// Mixing (32-bit pixels, every byte a channel):
//   mix(a, b, w) = a + floor((b - a) * w / 256) = (a * (256 - w) + b * w) >> 8,  w in 0..256.
// Mask ramp: w = 0 for m = 0, else m + 1; out = mix(new, old, w) (m = 0 the new picture,
//   m = 255 the old one).
// Bitmap-mask smoothing with step S (8, 16, 32, 64 or 128) and level L >= 0:
//   d = max(m - L, 0) (subtract) or min(m + L, 255) (add); w = min(d, S) * (256 / S);
//   out = mix(old, new, w).

#include <cstddef>
#include <cstdint>

struct TMaskRowLoops {
    // Pixels of [x0, x1) whose mask bit is 0 copied from newer into work; bytesPerPixel 1..4.
    void (*CopyThroughMask)(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0,
                            int32_t x1, int32_t bytesPerPixel);
    // The same for 4-bit pixels (two a byte, the high nibble the left pixel).
    void (*CopyThroughMask4)(uint8_t* work, const uint8_t* newer, const uint8_t* mask, int32_t x0,
                             int32_t x1);
    // Pixels whose grey value lies in low..high copied from newer into work.
    void (*CopyMaskRange)(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0,
                          int32_t x1, int32_t bytesPerPixel, uint8_t low, uint8_t high);
    void (*CopyMaskRange4)(uint8_t* work, const uint8_t* newer, const uint8_t* grey, int32_t x0,
                           int32_t x1, uint8_t low, uint8_t high);
    // 32-bit pixels: the mask ramp.
    void (*MaskRamp)(uint8_t* work, const uint8_t* newer, const uint8_t* older, const uint8_t* grey,
                     int32_t x0, int32_t x1);
    // 32-bit pixels: bitmap-mask smoothing; shift = log2(256 / S).
    void (*BmpMask)(uint8_t* work, const uint8_t* older, const uint8_t* newer, const uint8_t* grey,
                    int32_t x0, int32_t x1, uint8_t level, uint8_t step, uint8_t shift, bool add);
};

const TMaskRowLoops& PlainMaskLoops();
const TMaskRowLoops& FastMaskLoops();
