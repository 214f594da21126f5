#pragma once
// TIndexMask: one integer label per cell; the mosaic's tile numbers (0 = grout). Plain value; no
// thread-safety of its own. Negative sizes count as 0; lack of memory throws std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <vector>

class TIndexMask {
  public:
    TIndexMask() = default;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    // Resizes and sets every cell to label.
    void ChangeResolution(int32_t width, int32_t height, int32_t label);
    void Clear(int32_t label);

    // Unchecked: x, y inside the mask.
    int32_t ReadCell(int32_t x, int32_t y) const { return FCells[Index(x, y)]; }
    void WriteCell(int32_t x, int32_t y, int32_t label) { FCells[Index(x, y)] = label; }

    int32_t* Row(int32_t y) { return FCells.data() + Index(0, y); }
    const int32_t* Row(int32_t y) const { return FCells.data() + Index(0, y); }

  private:
    size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(FWidth) + size_t(x); }

    std::vector<int32_t> FCells;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};
