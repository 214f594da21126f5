#pragma once
// The jigsaw pieces of the block transition: 1-bit masks, black where the piece is, for blocks
// of w x h pixels with knobs of E pixels. A V piece (blocks whose row + column is even) has
// knobs above and below and notches left and right; an H piece the same turned by a quarter, so
// every knob falls into a neighbour's notch. Each comes in four sizes, (w, h), (w + 1, h),
// (w, h + 1) and (w + 1, h + 1), as block sizes round.
//
// Ownership: values. Threads: one run at a time.

#include <array>
#include <cstdint>

#include "platform/gdi/Dib.h"

class TPuzzlePieces {
  public:
    TPuzzlePieces() = default;
    // Throws std::bad_alloc when a mask cannot be made.
    TPuzzlePieces(int32_t BlockWidth, int32_t BlockHeight, int32_t Knob);

    int32_t Knob() const { return FKnob; }
    // The piece for a block of the given size: V pieces (Horizontal false) are E taller than
    // the block on each side, H pieces E wider.
    const TDib& Piece(bool Horizontal, int32_t Width, int32_t Height) const;

  private:
    int32_t FBlockWidth = 0;
    int32_t FBlockHeight = 0;
    int32_t FKnob = 0;
    std::array<TDib, 4> FV;
    std::array<TDib, 4> FH;
};
