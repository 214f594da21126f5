/*
 * Works out which cells each step of a fuse style marks and copies the new picture into them.
 * FuseStepCells runs the style's drawing on a fresh TCellPainter, so the result holds only that
 * step's cells. CopyFuseCells repeats each pattern row down every eighth picture row. It copies
 * pixel by pixel at 8 bits and more, and through a pattern brush below that.
 */
#include "transitions/effects/FusePattern.h"

#include <cstring>
#include <span>

#include "platform/gdi/RasterOp.h"
#include "transitions/pixels/PixelBlend.h"

namespace {

// Entries 1 .. 64 of the spiral order: from the middle outwards, clockwise.
constexpr TPoint KSpiralOrder[64] = {
    {4, 3}, {4, 4}, {3, 4}, {3, 3}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 5},
    {3, 5}, {2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 2},
    {6, 3}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {3, 6}, {2, 6}, {1, 6}, {1, 5}, {1, 4},
    {1, 3}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {7, 1},
    {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {6, 7}, {5, 7}, {4, 7}, {3, 7}, {2, 7},
    {1, 7}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0},
};

// Collects marked cells in a TFuseCells. Every drawing goes through Cell, which drops positions
// outside the 8 x 8 grid, so lines may run off it.
class TCellPainter {
  public:
    void Cell(int32_t X, int32_t Y) {
        if (X >= 0 && X < 8 && Y >= 0 && Y < 8)
            FCells[size_t(Y)] |= uint8_t(0x80u >> X);
    }
    // The 1-based entry of an order of 64 cells; nothing outside 1 .. 64.
    void Entry(std::span<const TPoint, 64> Order, int32_t Index) {
        if (Index >= 1 && Index <= 64)
            Cell(Order[size_t(Index - 1)].X, Order[size_t(Index - 1)].Y);
    }
    void Row(int32_t Y) {
        for (int32_t x = 0; x < 8; ++x)
            Cell(x, Y);
    }
    void Column(int32_t X) {
        for (int32_t y = 0; y < 8; ++y)
            Cell(X, y);
    }
    // Column a from row 0 to row a - 1 and row a from column a down to column 0.
    void Band(int32_t A) {
        // For a = 2 it marks (2, 0) and (2, 1), then (2, 2), (1, 2), (0, 2); a from 0 to 7 covers
        // each of the 64 cells once.
        for (int32_t y = 0; y < A; ++y)
            Cell(A, y);
        for (int32_t x = A; x >= 0; --x)
            Cell(x, A);
    }
    // The pen lines (A - 8, 0)-(A, 8) and (A, 0)-(A + 8, 8).
    void FallingDiagonals(int32_t A) {
        // For a = 3 the first line keeps (0, 5), (1, 6), (2, 7) and the second (3, 0) .. (7, 4).
        // Each a from 1 to 8 marks the 8 cells with x - y equal to a modulo 8, so a = 1 .. 8
        // covers the pattern.
        Diagonal(A - 8, 1);
        Diagonal(A, 1);
    }
    // The pen lines (A + 7, 0)-(A - 1, 8) and (A - 1, 0)-(A - 9, 8).
    void RisingDiagonals(int32_t A) {
        // Each a from 1 to 8 marks 8 cells, a of them on the second line and 8 - a on the first.
        Diagonal(A + 7, -1);
        Diagonal(A - 1, -1);
    }
    const TFuseCells& Cells() const { return FCells; }

  private:
    // A pen line at 45 degrees down the pattern from (X0, 0) to (X0 + 8 Dx, 8), its end point
    // left out: the cells (X0 + k Dx, k) for k = 0 .. 7.
    void Diagonal(int32_t X0, int32_t Dx) {
        for (int32_t k = 0; k < 8; ++k)
            Cell(X0 + k * Dx, k);
    }

    TFuseCells FCells{};
};

template <size_t Bytes>
void CopyMarkedRow(uint8_t* Work, const uint8_t* New, int32_t Width, uint8_t Bits) {
    // A fully marked row is one block copy.
    if (Bits == 0xFF) {
        std::memcpy(Work, New, size_t(Width) * Bytes);
        return;
    }
    int32_t columns[8];
    int32_t count = 0;
    // Marked columns are listed left to right, so the first one past Width ends the last, partial
    // group. With Width 20 and Bits 0x81 it copies x = 0, 7, 8, 15, 16, and 23 stops it.
    for (int32_t x = 0; x < 8; ++x)
        if (Bits & (0x80u >> x))
            columns[count++] = x;
    for (int32_t x0 = 0; x0 < Width; x0 += 8)
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x = x0 + columns[i];
            if (x >= Width)
                break;
            std::memcpy(Work + size_t(x) * Bytes, New + size_t(x) * Bytes, Bytes);
        }
}

template <size_t Bytes>
void CopyMarkedPixels(TDibView Work, TConstDibView New, const TFuseCells& Cells) {
    const int32_t width = Work.Width();
    // Pattern row r applies to picture rows r, r + 8, r + 16 and on; rows with no marked cell are
    // skipped.
    for (int32_t row = 0; row < 8; ++row) {
        const uint8_t bits = Cells[size_t(row)];
        if (bits == 0)
            continue;
        for (int32_t y = row; y < Work.Height(); y += 8)
            CopyMarkedRow<Bytes>(Work.Row(y), New.Row(y), width, bits);
    }
}

} // namespace

TFuseCells FuseStepCells(int32_t Style, int32_t Step, int32_t Frames) {
    // What step c of a pass of n frames draws, by style; the odd styles from 3 on run their even
    // partner's drawing backwards.
    using TStep = void (*)(TCellPainter&, int32_t c, int32_t n);
    static const TStep styles[KFuseStyleCount] = {
        [](TCellPainter& p, int32_t c, int32_t) { p.Entry(DitherOrder, c); },
        [](TCellPainter& p, int32_t c, int32_t) { p.Row(c - 1); },
        [](TCellPainter& p, int32_t c, int32_t n) { p.Row(n - c + 1); },
        [](TCellPainter& p, int32_t c, int32_t) { p.Column(c - 1); },
        [](TCellPainter& p, int32_t c, int32_t n) { p.Column(n - c + 1); },
        [](TCellPainter& p, int32_t c, int32_t) { p.Band(c - 1); },
        [](TCellPainter& p, int32_t c, int32_t n) { p.Band(n - c + 1); },
        [](TCellPainter& p, int32_t c, int32_t) { p.Entry(KSpiralOrder, c); },
        [](TCellPainter& p, int32_t c, int32_t n) { p.Entry(KSpiralOrder, n - c + 2); },
        [](TCellPainter& p, int32_t c, int32_t) { p.FallingDiagonals(c); },
        [](TCellPainter& p, int32_t c, int32_t n) { p.FallingDiagonals(n - c + 2); },
        [](TCellPainter& p, int32_t c, int32_t) { p.RisingDiagonals(c); },
        [](TCellPainter& p, int32_t c, int32_t n) { p.RisingDiagonals(n - c + 2); },
    };
    TCellPainter paint;
    if (Style >= 1 && Style <= KFuseStyleCount)
        styles[Style - 1](paint, Step, Frames);
    return paint.Cells();
}

TMonoPattern FuseBrushPattern(const TFuseCells& Marked) {
    TMonoPattern pattern;
    for (size_t y = 0; y < 8; ++y)
        pattern[y] = uint8_t(~Marked[y]);
    return pattern;
}

void CopyFuseCells(TDibView Work, TConstDibView New, const TFuseCells& Cells) {
    // An empty work picture, or pictures that differ in size or format, leave Work unchanged.
    if (Work.IsEmpty() || New.Info() != Work.Info())
        return;
    switch (BitsPerPixel(Work.Format())) {
    case 8:
        CopyMarkedPixels<1>(Work, New, Cells);
        return;
    case 16:
        CopyMarkedPixels<2>(Work, New, Cells);
        return;
    case 24:
        CopyMarkedPixels<3>(Work, New, Cells);
        return;
    case 32:
        CopyMarkedPixels<4>(Work, New, Cells);
        return;
    default: {
        TCanvas canvas(Work);
        canvas.Brush.Style = bsPattern;
        canvas.Brush.Pattern = FuseBrushPattern(Cells);
        canvas.BitBlt(0, 0, Work.Width(), Work.Height(), New, 0, 0, ropSrcWherePatternBlack);
        return;
    }
    }
}
