#pragma once
// TBinaryMask: a grid of on/off cells, on which the mosaic draws its grout lines (off) before the
// remaining on-cells are grouped into tiles. Plain value; no thread-safety of its own. Sizes come
// from bitmaps; negative sizes count as 0; lack of memory throws std::bad_alloc.

#include "platform/gr32/Bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TBinaryMask {
  public:
    TBinaryMask() = default;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    // Resizes and sets every cell to value.
    void ChangeResolution(int32_t width, int32_t height, bool value);
    void Clear(bool value);

    // Unchecked: x, y inside the mask.
    bool ReadCell(int32_t x, int32_t y) const { return FCells[Index(x, y)] != 0; }
    void WriteCell(int32_t x, int32_t y, bool value) { FCells[Index(x, y)] = value; }
    void InverseCell(int32_t x, int32_t y) { FCells[Index(x, y)] ^= 1; }
    // Ignored outside the mask.
    void WriteCellSafe(int32_t x, int32_t y, bool value);

    // A line with a square brush (BrushLine.h), clipped to the mask.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, bool value);

    // The mask takes the picture's size; a cell is on where B + G + R > 381.
    void LoadBMP(TConstBitmapView picture);
    // Writes 255 (on) or 0 (off) into R, G and B of the picture over the smaller of the two
    // sizes; alpha stays.
    void SaveBMP(TBitmapView picture) const;
    // This mask becomes rect's size with the cells of source under it (cells outside source off);
    // nothing happens for a rect without width or height.
    void CopyRectFrom(const TBinaryMask& source, const TRect& rect);
    // Copies source's cells in with its top-left at (x, y); cells that fall outside this mask are
    // left out.
    void DrawOnPos(const TBinaryMask& source, int32_t x, int32_t y);

    // The cells of row y: 1 on, 0 off.
    uint8_t* Row(int32_t y) { return FCells.data() + Index(0, y); }
    const uint8_t* Row(int32_t y) const { return FCells.data() + Index(0, y); }

  private:
    size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(FWidth) + size_t(x); }

    std::vector<uint8_t> FCells;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};
