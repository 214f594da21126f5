/*
 * Draws a 24-bit picture as averaged blocks, one band of A rows at a time. AddBandRows sums each
 * byte column over the band; DrawPixelBlocks adds those sums across each block, divides by the
 * area and fills one band row that is copied into all A rows. DrawPixelPairs handles the 2 x 2
 * case pixel by pixel.
 */
#include "transitions/effects/PixelateBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

// Row t counted from the bottom of the picture.
template <class TView> auto BottomUpRow(const TView& View, int32_t T) {
    // T 0 is the view's last row, so bands are laid from that edge.
    return View.Row(View.Height() - 1 - T);
}

void FillPixels(uint8_t* Row, int32_t From, int32_t Count, const uint32_t Colour[3]) {
    for (int32_t x = From; x < From + Count; ++x) {
        Row[3 * x] = uint8_t(Colour[0]);
        Row[3 * x + 1] = uint8_t(Colour[1]);
        Row[3 * x + 2] = uint8_t(Colour[2]);
    }
}

// The starts of the full strips of A in Length, then of the strip ending at Length.
std::vector<int32_t> StripStarts(int32_t Length, int32_t A) {
    // Needs 1 <= A <= Length. Length 10 and A 3 give 0, 3, 6 and then 7, whose block overlaps the
    // one at 6; Length 9 gives 0, 3 and 6 only.
    std::vector<int32_t> starts;
    for (int32_t start = 0; start + A <= Length; start += A)
        starts.push_back(start);
    if (Length % A > 0)
        starts.push_back(Length - A);
    return starts;
}

// Sums[i] := the sum of byte i of Picture's rows T0 .. T0 + A - 1 (counted from the bottom).
__attribute__((target_clones("avx2", "default"))) void
AddBandRows(uint32_t* Sums, TConstDibView Picture, int32_t T0, int32_t A, size_t RowSize) {
    std::fill(Sums, Sums + RowSize, 0u);
    for (int32_t t = T0; t < T0 + A; ++t) {
        const uint8_t* row = BottomUpRow(Picture, t);
        for (size_t i = 0; i < RowSize; ++i)
            Sums[i] += row[i];
    }
}

} // namespace

void DrawPixelBlocks(TDibView Out, TConstDibView Picture, int32_t A, TPixelateScratch& Scratch) {
    const int32_t width = Out.Width();
    const size_t rowSize = size_t(width) * 3;
    const uint32_t area = uint32_t(A) * uint32_t(A);
    const std::vector<int32_t> columns = StripStarts(width, A);
    Scratch.Sums.resize(rowSize);
    Scratch.Band.resize(rowSize);
    uint32_t* sums = Scratch.Sums.data();
    uint8_t* band = Scratch.Band.data();
    for (const int32_t t0 : StripStarts(Out.Height(), A)) {
        AddBandRows(sums, Picture, t0, A, rowSize);
        for (const int32_t x0 : columns) {
            uint32_t colour[3] = {0, 0, 0};
            for (size_t i = size_t(x0) * 3; i < size_t(x0 + A) * 3; i += 3) {
                colour[0] += sums[i];
                colour[1] += sums[i + 1];
                colour[2] += sums[i + 2];
            }
            // The division truncates: a block of 9 pixels summing 100 in a channel gets 11.
            for (uint32_t& channel : colour)
                channel /= area;
            // Filling in column order lets a later, overlapping block overwrite the columns it
            // shares with the earlier one.
            FillPixels(band, x0, A, colour);
        }
        // The top band may overlap the one below; it is laid later, so its rows stay.
        for (int32_t t = t0; t < t0 + A; ++t)
            std::memcpy(BottomUpRow(Out, t), band, rowSize);
    }
}

void DrawPixelPairs(TDibView Out, TConstDibView Picture) {
    const int32_t width = Out.Width();
    const int32_t height = Out.Height();
    const size_t rowSize = size_t(width) * 3;
    // Fewer than two columns or rows leaves no 2 x 2 block, so the rows are copied unchanged.
    if (width < 2 || height < 2) {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(Out.Row(y), Picture.Row(y), rowSize);
        return;
    }
    std::vector<uint8_t> pair(rowSize);
    for (int32_t t = 0; t + 1 < height; t += 2) {
        const uint8_t* lower = BottomUpRow(Picture, t);
        const uint8_t* upper = BottomUpRow(Picture, t + 1);
        for (int32_t x = 0; x + 1 < width; x += 2) {
            uint32_t colour[3];
            for (int32_t c = 0; c < 3; ++c) {
                const size_t left = size_t(3 * x + c);
                // Shifting by 2 truncates the mean: 10 + 11 + 12 + 13 = 46 gives 11.
                colour[c] =
                    (uint32_t(lower[left]) + lower[left + 3] + upper[left] + upper[left + 3]) >> 2;
            }
            FillPixels(pair.data(), x, 2, colour);
        }
        // With an odd width the last pixel takes the colour of the pixel before it, the right edge
        // of the last block.
        if (width % 2 == 1)
            std::memcpy(pair.data() + rowSize - 3, pair.data() + rowSize - 6, 3);
        std::memcpy(BottomUpRow(Out, t), pair.data(), rowSize);
        std::memcpy(BottomUpRow(Out, t + 1), pair.data(), rowSize);
    }
    // An odd height leaves the top row unpaired; it copies the row already written under it.
    if (height % 2 == 1)
        std::memcpy(BottomUpRow(Out, height - 1), BottomUpRow(Out, height - 2), rowSize);
}
