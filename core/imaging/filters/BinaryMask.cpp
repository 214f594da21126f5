/*
 * Keeps an on/off grid of cells, one byte per cell, row by row. ChangeResolution resets every
 * cell, DrawLine fills the clipped rectangles that DrawBrushLine hands back, and LoadBMP and
 * SaveBMP convert to and from pictures by a brightness threshold. DrawOnPos copies the overlap of
 * two masks, and CopyRectFrom builds on it to cut out a rectangle.
 */
#include "core/imaging/filters/BinaryMask.h"

#include "core/imaging/filters/BrushLine.h"

#include <algorithm>

void TBinaryMask::ChangeResolution(int32_t width, int32_t height, bool value) {
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
    // assign drops the old cells, so no content survives a resize.
    FCells.assign(size_t(FWidth) * size_t(FHeight), value);
}

void TBinaryMask::Clear(bool value) {
    std::fill(FCells.begin(), FCells.end(), value);
}

void TBinaryMask::WriteCellSafe(int32_t x, int32_t y, bool value) {
    if (x >= 0 && y >= 0 && x < FWidth && y < FHeight)
        WriteCell(x, y, value);
}

void TBinaryMask::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                           bool value) {
    DrawBrushLine(x1, y1, x2, y2, width, FWidth, FHeight,
                  [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
                      for (int32_t y = top; y < bottom; ++y)
                          std::fill(Row(y) + left, Row(y) + right, value);
                  });
}

void TBinaryMask::LoadBMP(TConstBitmapView picture) {
    ChangeResolution(picture.Width(), picture.Height(), false);
    for (int32_t y = 0; y < FHeight; ++y) {
        const TColor32* source = picture.RowPtr(y);
        uint8_t* cells = Row(y);
        for (int32_t x = 0; x < FWidth; ++x) {
            const TColor32 p = source[x];
            // Over half of 765: grey 127 sums to 381 and is off, grey 128 sums to 384 and is on.
            cells[x] = RedComponent(p) + GreenComponent(p) + BlueComponent(p) > 381;
        }
    }
}

void TBinaryMask::SaveBMP(TBitmapView picture) const {
    const int32_t width = std::min(FWidth, picture.Width());
    const int32_t height = std::min(FHeight, picture.Height());
    for (int32_t y = 0; y < height; ++y) {
        TColor32* target = picture.RowPtr(y);
        const uint8_t* cells = Row(y);
        for (int32_t x = 0; x < width; ++x)
            target[x] = (target[x] & 0xFF000000u) | (cells[x] ? 0x00FFFFFFu : 0u);
    }
}

void TBinaryMask::CopyRectFrom(const TBinaryMask& source, const TRect& rect) {
    if (rect.IsEmpty())
        return;
    // Built apart and moved in, so source may be this very mask.
    TBinaryMask copy;
    copy.ChangeResolution(rect.Width(), rect.Height(), false);
    // Shifting by -rect.Left puts source cell (rect.Left, rect.Top) at (0, 0); parts of rect
    // outside source stay off.
    copy.DrawOnPos(source, -rect.Left, -rect.Top);
    *this = std::move(copy);
}

void TBinaryMask::DrawOnPos(const TBinaryMask& source, int32_t x, int32_t y) {
    // Source at x = -3, width 10: area starts at column 0 and reads source from column 3.
    const TRect area =
        IntersectRect({x, y, x + source.FWidth, y + source.FHeight}, {0, 0, FWidth, FHeight});
    if (area.IsEmpty())
        return;
    for (int32_t row = area.Top; row < area.Bottom; ++row)
        std::copy_n(source.Row(row - y) + (area.Left - x), area.Width(), Row(row) + area.Left);
}
