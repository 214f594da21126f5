#pragma once
// Small bitmaps for the GDI tests, and a plain per-pixel model of what a blit should do.

#include "platform/gdi/Dib.h"
#include "platform/gdi/PixelCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

inline constexpr TPixelFormat kAllFormats[] = {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit};

inline TDib MakeDib(int32_t w, int32_t h, TPixelFormat format, const TLogPalette* palette = nullptr) {
    TDib dib;
    EXPECT_TRUE(dib.Setup({w, h, format}, palette));
    return dib;
}

// Every pixel a random value of the format (the padding bytes stay 0).
inline TDib RandomDib(int32_t w, int32_t h, TPixelFormat format, std::mt19937& rng, const TLogPalette* palette = nullptr) {
    TDib dib = MakeDib(w, h, format, palette);
    const TPixelValue mask = PixelValueMask(format);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            WritePixel(dib.Row(y), x, format, TPixelValue(rng()) & mask);
    return dib;
}

inline std::vector<TPixelValue> Values(TConstDibView v) {
    std::vector<TPixelValue> out;
    for (int32_t y = 0; y < v.Height(); ++y)
        for (int32_t x = 0; x < v.Width(); ++x)
            out.push_back(ReadPixel(v.Row(y), x, v.Format()));
    return out;
}

inline TPixelValue ValueAt(TConstDibView v, int32_t x, int32_t y) {
    return ReadPixel(v.Row(y), x, v.Format());
}
