#pragma once
// The fuse dissolve's 8 x 8 pattern: which cells each step of a style marks, and the copy of the
// new picture into the marked cells of the work bitmap.
//
// The pattern tiles a picture from its top-left corner: cell (x, y) stands for every pixel
// (x + 8i, y + 8j). A marked (black) cell shows the new picture; an unmarked (white) one keeps
// what the work bitmap holds.
//
// Stateless: any thread.

#include <array>
#include <cstdint>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DibView.h"

// Row y of the pattern is byte y; bit (0x80 >> x) is cell (x, y), set where it is marked.
using TFuseCells = std::array<uint8_t, 8>;

inline constexpr int32_t KFuseStyleCount = 13;

// The cells step Step of Style (1 .. 13) marks in a pass of Frames frames:
//   1      entry Step of the dither order
//   2, 3   row Step - 1 (from the top), row Frames - Step + 1 (from the bottom)
//   4, 5   column Step - 1 (from the left), column Frames - Step + 1 (from the right)
//   6, 7   the L-shaped band a (column a above row a, and row a from column a to 0) for
//          a = Step - 1, and a = Frames - Step + 1: a square growing from the top-left corner,
//          and the same bands from the outside in
//   8, 9   entry Step, and entry Frames - Step + 2, of the spiral order
//   10, 11 the falling diagonals drawn as pen lines (a - 8, 0)-(a, 8) and (a, 0)-(a + 8, 8) for
//          a = Step, and a = Frames - Step + 2
//   12, 13 the rising diagonals (a + 7, 0)-(a - 1, 8) and (a - 1, 0)-(a - 9, 8), a as for 10, 11
// Cells outside the pattern are left out; other styles and steps mark nothing.
TFuseCells FuseStepCells(int32_t Style, int32_t Step, int32_t Frames);

// The pattern as a brush pattern (TMonoPattern: 0 black where marked, 1 white elsewhere).
TMonoPattern FuseBrushPattern(const TFuseCells& Marked);

// Work := New wherever the cell of the pixel is marked in Cells; other pixels keep theirs. The
// two pictures share size and format; formats of 8 bits and more copy only the marked pixels,
// smaller ones go through the canvas with the pattern as brush (raster operation 0xAC0744).
void CopyFuseCells(TDibView Work, TConstDibView New, const TFuseCells& Cells);
