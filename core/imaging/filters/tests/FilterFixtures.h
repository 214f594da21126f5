#pragma once
// Small pictures and masks for the imaging tests, beside the bitmap tests' own.

#include "core/imaging/filters/BinaryMask.h"
#include "platform/gr32/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Every pixel random, alpha included.
inline TBitmap32 NoiseBitmap(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    TBitmap32 b = Sized(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (TColor32& p : b.Row(y))
            p = random();
    return b;
}

// Opaque, red x and green y (blue 0), so each pixel tells where it came from.
inline TBitmap32 Coordinates(int32_t width, int32_t height) {
    TBitmap32 b = Sized(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b.Pixel(x, y) = Color32(uint8_t(x), uint8_t(y), 0);
    return b;
}

// The pixel of a one-pixel bitmap after filter ran on it.
template <class TFilter> TColor32 Filtered(TColor32 pixel, TFilter filter) {
    TBitmap32 b = Filled(1, 1, pixel);
    filter(b);
    return b.Pixel(0, 0);
}

// A mask from one string per row: '#' on, '.' off.
inline TBinaryMask MaskOf(const std::vector<std::string>& rows) {
    TBinaryMask mask;
    mask.ChangeResolution(int32_t(rows[0].size()), int32_t(rows.size()), false);
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            mask.WriteCell(x, y, rows[size_t(y)][size_t(x)] == '#');
    return mask;
}
