/*
 * Helpers that build bitmaps of a given size, filled with one colour or with seeded noise, run a
 * filter on a single pixel, and compare two bitmaps pixel by pixel.
 */
#pragma once
// Small pictures for the filter tests.

#include "platform/gr32/Bitmap32.h"

#include <gtest/gtest.h>

#include <random>

inline TBitmap32 FilledBitmap(int32_t width, int32_t height, TColor32 color) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(width, height));
    b.Clear(color);
    return b;
}

inline TBitmap32 NoiseBitmap(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(width, height));
    for (int32_t y = 0; y < height; ++y)
        for (TColor32& p : b.Row(y))
            p = random();
    return b;
}

// The pixel of a one-pixel bitmap after filter ran on it.
template <class TFilter> TColor32 Filtered(TColor32 pixel, TFilter filter) {
    TBitmap32 b = FilledBitmap(1, 1, pixel);
    filter(b);
    return b.Pixel(0, 0);
}

inline bool SameBitmaps(const TBitmap32& a, const TBitmap32& b) {
    // Different sizes never compare equal; otherwise each row is compared in turn.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        if (!std::equal(a.Row(y).begin(), a.Row(y).end(), b.Row(y).begin()))
            return false;
    return true;
}
