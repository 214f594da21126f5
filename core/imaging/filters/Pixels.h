#pragma once
// TPixels: a 24-bit picture buffer (B, G, R bytes per pixel) with a supersampling factor AA of 1
// or 2. The picture has a logical size w x h; the buffer is (w * AA) x (h * AA), each logical
// pixel owning the AA x AA block that starts at (x * AA, y * AA). Drawing at AA 2 and then
// downsampling softens edges; DownSample documents the exact rule.
//
// Plain value; no thread-safety of its own. Negative sizes count as 0, factors other than 1 and
// 2 are taken as the nearer one; lack of memory, and sides beyond the bitmap limit
// (kMaxBitmapSide), throw std::bad_alloc.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <vector>

struct TBgr {
    uint8_t B = 0, G = 0, R = 0;
    friend bool operator==(const TBgr&, const TBgr&) = default;
};

class TPixels {
  public:
    // Empty, AA 1.
    TPixels() = default;

    int32_t Width() const { return FW; }
    int32_t Height() const { return FH; }
    int32_t AbsWidth() const { return FAbsW; }
    int32_t AbsHeight() const { return FAbsH; }
    uint8_t AA() const { return FAA; }

    // w x h logical pixels at factor aa, every byte set to fill.
    void CreateEmpty(int32_t width, int32_t height, uint8_t aa, uint8_t fill);
    // The picture's colours (alpha dropped) at factor aa, each pixel repeated over its block.
    void LoadBMP(TConstBitmapView picture, uint8_t aa);
    // Downsamples first when AA is 2 (the buffer stays downsampled), then writes the colours into
    // the picture over the smaller of the two sizes; the picture's alpha stays.
    void SaveBMP(TBitmapView picture);

    // Buffer coordinates, unchecked: 0 <= x < AbsWidth(), 0 <= y < AbsHeight().
    void WritePixel(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r);
    TBgr ReadPixel(int32_t x, int32_t y) const;
    // Channels given as integers, clamped to 0..255; unchecked like WritePixel.
    void WriteIntPixel(int32_t x, int32_t y, int32_t b, int32_t g, int32_t r);
    // Ignored outside 0..AbsWidth() - AA, 0..AbsHeight() - AA.
    void WritePixelSafe(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r);

    // Logical coordinates. At AA 1 a write outside the picture is ignored. At AA 2 the block is
    // written row by row and the write stops at its first buffer pixel beyond AbsWidth() - 2 or
    // AbsHeight() - 2, so the last buffer row and column keep what they had (the downsampling
    // never reads them); negative coordinates are ignored.
    void WritePixelAA(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r);
    // At AA 1 the pixel; at AA 2 the mean (truncated) of the 2 x 2 buffer pixels starting at
    // (2x + 1, 2y + 1): the logical pixels (x, y) to (x + 1, y + 1) in equal parts. Reads beyond
    // the buffer take its last row or column.
    TBgr ReadPixelAA(int32_t x, int32_t y) const;

    // A line with a square brush (BrushLine.h) in logical coordinates, through WritePixelAA.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint8_t b,
                  uint8_t g, uint8_t r);

    // From AA 1 to factor aa: each pixel repeated over its block.
    void UpSample(uint8_t aa);
    // From AA 2 to AA 1. Pixel (x, y) becomes ReadPixelAA(min(x, w - 3), min(y, h - 2)) (clamped
    // at 0 for tiny pictures): the interior is the 2 x 2 mean of its own and its right, lower and
    // lower-right neighbours, so edges soften and the picture moves by half a pixel; the last row
    // repeats the one above it and the last two columns repeat column w - 3.
    void DownSample();

  private:
    void Resize(int32_t width, int32_t height, uint8_t aa, uint8_t fill);
    uint8_t* At(int32_t x, int32_t y) { return FPix.data() + Offset(x, y); }
    const uint8_t* At(int32_t x, int32_t y) const { return FPix.data() + Offset(x, y); }
    size_t Offset(int32_t x, int32_t y) const { return size_t(y) * size_t(FAbsW3) + size_t(x) * 3; }

    std::vector<uint8_t> FPix; // rows of B, G, R
    int32_t FW = 0, FH = 0;
    int32_t FAbsW = 0, FAbsH = 0;
    int32_t FAbsW3 = 0;
    uint8_t FAA = 1;
};
