#include "transitions/masked/PuzzlePieces.h"

#include <cstring>
#include <new>

namespace {

// Draws a V piece of Width x Height (the bitmap's size, knobs included) into Piece, or, turned
// by a quarter, an H piece whose bitmap is Height x Width.
void DrawPiece(TDib& Piece, int32_t Width, int32_t Height, int32_t E, bool Turned) {
    if (!Piece.Setup({Turned ? Height : Width, Turned ? Width : Height, pf1bit}))
        throw std::bad_alloc();
    std::memset(Piece.Bits(), 0xFF, Piece.ByteSize());
    TCanvas& canvas = Piece.Canvas();
    auto turn = [&](TRect r) { return Turned ? TRect{r.Top, r.Left, r.Bottom, r.Right} : r; };
    auto paint = [&](TColor color) {
        canvas.Pen.Color = color;
        canvas.Brush.Color = color;
    };
    const int32_t kx = (Width - E) / 2, ky = (Height - E) / 2, half = E / 2;
    paint(clBlack);
    canvas.FillRect(turn({0, E, Width, Height - E}));
    // The knobs above and below.
    canvas.Ellipse(turn({kx, 0, kx + E, E}));
    canvas.FillRect(turn({kx, half, kx + E, E}));
    canvas.Ellipse(turn({kx, Height - E, kx + E, Height}));
    canvas.FillRect(turn({kx, Height - E, kx + E, Height - half}));
    // The notches left and right.
    paint(clWhite);
    canvas.Ellipse(turn({0, ky, E, ky + E}));
    canvas.FillRect(turn({0, ky, half, ky + E}));
    canvas.Ellipse(turn({Width - E, ky, Width, ky + E}));
    canvas.FillRect(turn({Width - half, ky, Width, ky + E}));
}

} // namespace

TPuzzlePieces::TPuzzlePieces(int32_t BlockWidth, int32_t BlockHeight, int32_t Knob)
    : FBlockWidth(BlockWidth), FBlockHeight(BlockHeight), FKnob(Knob) {
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t w = BlockWidth + (k & 1), h = BlockHeight + (k >> 1);
        DrawPiece(FV[size_t(k)], w, h + 2 * Knob, Knob, false);
        // The H piece is the V piece of the turned block.
        DrawPiece(FH[size_t(k)], h, w + 2 * Knob, Knob, true);
    }
}

const TDib& TPuzzlePieces::Piece(bool Horizontal, int32_t Width, int32_t Height) const {
    const size_t k = size_t((Width != FBlockWidth ? 1 : 0) + (Height != FBlockHeight ? 2 : 0));
    return Horizontal ? FH[k] : FV[k];
}
