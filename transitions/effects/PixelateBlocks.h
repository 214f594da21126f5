#pragma once
// The pixelate transition's pictures: a 24-bit picture drawn as square blocks of its average
// colours.
//
// Blocks are laid from the bottom-left corner: with the picture C pixels wide and R high, C div A
// full blocks per band and, when columns remain, one more block over the last A columns
// (overlapping its neighbour); R div A full bands from the bottom and, when rows remain, one more
// band over the top A rows. Each block is, per channel (blue, green, red), the sum of its A x A
// pixels div (A x A); where blocks overlap, the one laid later shows.
//
// A band's sums come from one pass over its rows: column sums over the band, then the sums of
// those across each block. A frame thus reads the picture once and writes it once, whatever the
// block size, and the sums are exact, as a summed-area table of the whole picture would give them,
// without the 12 bytes a pixel such a table takes.
//
// Stateless apart from the caller's scratch space; any thread.

#include <cstdint>
#include <vector>

#include "platform/gdi/DibView.h"

// Room the block drawing reuses from frame to frame: a band's column sums and its row of blocks.
struct TPixelateScratch {
    std::vector<uint32_t> Sums;
    std::vector<uint8_t> Band;
};

// Out (24 bits) as blocks of A x A of Picture (24 bits, Out's size), 3 <= A <= min(width,
// height).
void DrawPixelBlocks(TDibView Out, TConstDibView Picture, int32_t A, TPixelateScratch& Scratch);

// Out as 2 x 2 blocks of Picture (both 24 bits, one size), each the sum of its four pixels
// shifted right by 2: pairs of rows from the bottom and pairs of columns from the left; an odd
// last column repeats the last block's colour and an odd top row the row below. A picture
// narrower or lower than 2 pixels has no such blocks and is copied as it is.
void DrawPixelPairs(TDibView Out, TConstDibView Picture);
