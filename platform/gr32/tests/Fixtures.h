#pragma once
// Small pictures for the bitmap tests.

#include "platform/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

inline TBitmap32 Sized(int32_t width, int32_t height) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(width, height));
    return b;
}

inline TBitmap32 Filled(int32_t width, int32_t height, TColor32 color) {
    TBitmap32 b = Sized(width, height);
    b.Clear(color);
    return b;
}

// Every pixel different: its coordinates in red and green, its index in blue, opaque.
inline TBitmap32 Numbered(int32_t width, int32_t height) {
    TBitmap32 b = Sized(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b.Pixel(x, y) = Color32(uint8_t(x), uint8_t(y), uint8_t(y * width + x));
    return b;
}

// Random pixels; alphas often 0 or 255 so the special cases of the loops get their share.
inline TColor32 RandomPixel(std::mt19937& random) {
    const uint32_t c = random();
    switch (random() % 4) {
    case 0:
        return c & 0x00FFFFFFu;
    case 1:
        return c | 0xFF000000u;
    default:
        return c;
    }
}

inline TBitmap32 Noise(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    TBitmap32 b = Sized(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (TColor32& p : b.Row(y))
            p = RandomPixel(random);
    return b;
}

inline bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        if (!std::equal(a.Row(y).begin(), a.Row(y).end(), b.Row(y).begin()))
            return false;
    return true;
}

// The largest difference between two colours in any channel, alpha included.
inline int MaxChannelDifference(TColor32 a, TColor32 b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

#define EXPECT_COLOR_NEAR(a, b, tolerance)                                                         \
    EXPECT_LE(MaxChannelDifference((a), (b)), (tolerance)) << std::hex << (a) << " vs " << (b)
