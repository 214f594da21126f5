/*
 * Implements the TPixels buffer, whose bytes are only reached through At, so Resize must set the
 * factor and sizes before any pixel call. LoadBMP and SaveBMP move colours between a bitmap and
 * the buffer, keeping the bitmap's alpha. UpSample and DownSample switch between factor 1 and 2 by
 * filling a fresh TPixels and moving it into this one. WritePixelAA and ReadPixelAA map logical
 * pixels to their buffer blocks, and DrawLine passes its brush rectangles to WritePixelAA.
 */
#include "core/imaging/filters/Pixels.h"

#include "core/imaging/filters/BrushLine.h"

#include <algorithm>
#include <new>

namespace {

// 0 and 1 give 1; every factor of 2 or more gives 2.
uint8_t ValidFactor(uint8_t aa) {
    return aa >= 2 ? 2 : 1;
}

} // namespace

void TPixels::Resize(int32_t width, int32_t height, uint8_t aa, uint8_t fill) {
    // The size check throws before any field is assigned, so a rejected resize leaves the buffer
    // as it was.
    if (width > kMaxBitmapSide || height > kMaxBitmapSide)
        throw std::bad_alloc();
    FAA = ValidFactor(aa);
    FW = std::max(width, 0);
    FH = std::max(height, 0);
    FAbsW = FW * FAA;
    FAbsH = FH * FAA;
    FAbsW3 = FAbsW * 3;
    // assign replaces every byte with fill, so no old pixels survive a resize.
    FPix.assign(size_t(FAbsH) * size_t(FAbsW3), fill);
}

void TPixels::CreateEmpty(int32_t width, int32_t height, uint8_t aa, uint8_t fill) {
    Resize(width, height, aa, fill);
}

void TPixels::LoadBMP(TConstBitmapView picture, uint8_t aa) {
    // Loading at factor 1 puts each source pixel in exactly one buffer pixel; UpSample then
    // spreads it over its block.
    Resize(picture.Width(), picture.Height(), 1, 0);
    for (int32_t y = 0; y < FH; ++y) {
        const TColor32* source = picture.RowPtr(y);
        for (int32_t x = 0; x < FW; ++x)
            WritePixel(x, y, BlueComponent(source[x]), GreenComponent(source[x]),
                       RedComponent(source[x]));
    }
    if (ValidFactor(aa) != 1)
        UpSample(aa);
}

void TPixels::SaveBMP(TBitmapView picture) {
    if (FAA != 1)
        DownSample();
    const int32_t width = std::min(FW, picture.Width());
    const int32_t height = std::min(FH, picture.Height());
    for (int32_t y = 0; y < height; ++y) {
        TColor32* target = picture.RowPtr(y);
        for (int32_t x = 0; x < width; ++x) {
            const TBgr p = ReadPixel(x, y);
            // The buffer holds no alpha, so the target pixel's own alpha is put back.
            target[x] = SetAlpha(Color32(p.R, p.G, p.B), AlphaComponent(target[x]));
        }
    }
}

void TPixels::WritePixel(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = At(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

TBgr TPixels::ReadPixel(int32_t x, int32_t y) const {
    const uint8_t* p = At(x, y);
    return {p[0], p[1], p[2]};
}

void TPixels::WriteIntPixel(int32_t x, int32_t y, int32_t b, int32_t g, int32_t r) {
    WritePixel(x, y, uint8_t(std::clamp(b, 0, 255)), uint8_t(std::clamp(g, 0, 255)),
               uint8_t(std::clamp(r, 0, 255)));
}

void TPixels::WritePixelSafe(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    // The upper limits subtract FAA, so at AA 2 the last buffer row and column are never written
    // here.
    if (x >= 0 && y >= 0 && x <= FAbsW - FAA && y <= FAbsH - FAA)
        WritePixel(x, y, b, g, r);
}

void TPixels::WritePixelAA(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    if (x < 0 || y < 0)
        return;
    if (FAA == 1) {
        if (x < FW && y < FH)
            WritePixel(x, y, b, g, r);
        return;
    }
    for (int64_t by = int64_t(y) * FAA; by < int64_t(y) * FAA + FAA; ++by)
        for (int64_t bx = int64_t(x) * FAA; bx < int64_t(x) * FAA + FAA; ++bx) {
            // The return leaves the whole rest of the block, including its second row. With w = 4
            // at AA 2 (AbsWidth 8), logical x = 3 writes buffer pixel (6, 2y) and stops at bx = 7.
            if (bx > FAbsW - 2 || by > FAbsH - 2)
                return;
            WritePixel(int32_t(bx), int32_t(by), b, g, r);
        }
}

TBgr TPixels::ReadPixelAA(int32_t x, int32_t y) const {
    if (FAA == 1)
        return ReadPixel(x, y);
    unsigned sum[3] = {};
    for (int32_t dy = 1; dy <= FAA; ++dy)
        for (int32_t dx = 1; dx <= FAA; ++dx) {
            // With w = 4 at AA 2, x = 3 and dx = 2 give bx = 8, which is clamped to 7.
            const int32_t bx = std::min(x * FAA + dx, FAbsW - 1);
            const int32_t by = std::min(y * FAA + dy, FAbsH - 1);
            const uint8_t* p = At(bx, by);
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
        }
    // n is 4 at AA 2, so a channel sum of 1023 gives 255.
    const unsigned n = unsigned(FAA) * FAA;
    return {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)};
}

void TPixels::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint8_t b,
                       uint8_t g, uint8_t r) {
    // Each rectangle is half-open, since right and bottom are excluded by the loops.
    DrawBrushLine(x1, y1, x2, y2, width, FW, FH,
                  [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
                      for (int32_t y = top; y < bottom; ++y)
                          for (int32_t x = left; x < right; ++x)
                              WritePixelAA(x, y, b, g, r);
                  });
}

void TPixels::UpSample(uint8_t aa) {
    // Only a factor-1 buffer is converted, and only to factor 2; any other call leaves it
    // unchanged.
    if (FAA != 1 || ValidFactor(aa) == 1)
        return;
    TPixels result;
    result.Resize(FW, FH, aa, 0);
    for (int32_t y = 0; y < result.FAbsH; ++y)
        for (int32_t x = 0; x < result.FAbsW; ++x) {
            // Integer division picks the logical pixel that owns the buffer pixel.
            const TBgr p = ReadPixel(x / result.FAA, y / result.FAA);
            result.WritePixel(x, y, p.B, p.G, p.R);
        }
    *this = std::move(result);
}

void TPixels::DownSample() {
    if (FAA == 1)
        return;
    TPixels result;
    result.Resize(FW, FH, 1, 0);
    for (int32_t y = 0; y < FH; ++y)
        for (int32_t x = 0; x < FW; ++x) {
            // On tiny pictures w - 3 or h - 2 is negative: with w = 2, min(x, -1) = -1 is raised
            // to 0.
            const TBgr p =
                ReadPixelAA(std::max(std::min(x, FW - 3), 0), std::max(std::min(y, FH - 2), 0));
            result.WritePixel(x, y, p.B, p.G, p.R);
        }
    *this = std::move(result);
}
