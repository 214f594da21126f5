#pragma once
// The grid of the block transition: how many columns and rows a run uses, where each block lies,
// and in which order the blocks are revealed.
//
// Blocks are numbered 1-based by row and column as the order tables speak of them. An order is
// a function from the reveal index 1..n (n = rows x columns) to a block; the random and spiral
// orders are lists made once per run, the sweeps are computed.
//
// Ownership: a TBlockOrder owns its list. Threads: one run at a time per order; the random
// order draws from the process-wide generator, which guards itself.

#include <cstdint>
#include <vector>

#include "platform/gr32/Geometry.h"

struct TBlockCell {
    int32_t Row = 0; // 1-based
    int32_t Col = 0; // 1-based
    friend bool operator==(const TBlockCell&, const TBlockCell&) = default;
};

// Columns (or rows) of a run: Requested when set, otherwise Extent / BlockSize rounded, at least
// 1; with jigsaw pieces, no more than fit pieces of 15 pixels (but always one); at most Extent.
int32_t BlockCount(int32_t Requested, int32_t BlockSize, int32_t Extent, bool Puzzle);

class TBlockGrid {
  public:
    TBlockGrid() = default;
    TBlockGrid(int32_t Width, int32_t Height, int32_t Cols, int32_t Rows)
        : FWidth(Width), FHeight(Height), FCols(Cols), FRows(Rows) {}

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    int32_t Cols() const { return FCols; }
    int32_t Rows() const { return FRows; }
    int32_t Count() const { return FCols * FRows; }
    // Every block is one pixel.
    bool IsPixel() const { return FCols == FWidth && FRows == FHeight; }

    // The block's rectangle: its edges are the multiples of Width / Cols and Height / Rows,
    // rounded, so neighbours share their edges and the last ones end on the picture's.
    TRect BlockRect(TBlockCell Cell) const;
    // The size of the smaller blocks (the others are one pixel wider or higher).
    int32_t BaseBlockWidth() const { return FWidth / FCols; }
    int32_t BaseBlockHeight() const { return FHeight / FRows; }

  private:
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    int32_t FCols = 1;
    int32_t FRows = 1;
};

// Frames of one pass for n blocks: n - 1 (the last block shows with the pass's end), or
// (n + 1) div 2 - 1 when both ends of the order go at once.
int32_t BlockFrameCount(int32_t Count, bool TwoEnds);

class TBlockOrder {
  public:
    // Style 1..4 and its sub-style (already turned by the reverse setting); Dual takes the order
    // from both ends at once (ignored by style 1). The random order (style 1) reseeds the
    // process-wide generator from the clock and shuffles; the spiral (style 4) is walked here.
    // Throws std::bad_alloc when the list does not fit in memory.
    TBlockOrder(const TBlockGrid& Grid, int32_t Style, int32_t SubStyle, bool Dual);

    // The block revealed at Index (1..n).
    TBlockCell At(uint32_t Index) const;

    int32_t Style() const { return FStyle; }
    bool Dual() const { return FDual; }

  private:
    TBlockGrid FGrid;
    int32_t FStyle;
    int32_t FSubStyle;
    bool FDual;
    // Row-major block numbers (0-based) in reveal order, for the random and spiral orders.
    std::vector<uint32_t> FList;
};

// The reveal order of a spiral: clockwise inwards from the top-left block along the top row,
// or (Mirrored) counter-clockwise inwards from the top-right block; row-major numbers, 0-based.
std::vector<uint32_t> SpiralOrder(int32_t Cols, int32_t Rows, bool Mirrored);
