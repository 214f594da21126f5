/*
 * Sizes the block grid, gives each block its pixel rectangle and maps each reveal index to a
 * block. BlockCount picks the columns or rows, and BlockRect turns a 1-based cell into rounded
 * pixel edges. TBlockOrder picks an order function from kOrders by style and sub-style. The
 * shuffled and spiral orders are built once as lists in the constructor and only read by At. At
 * rewrites the index for dual and backward runs before the lookup, so every order function sees a
 * plain forward 1-based index.
 */
#include "transitions/masked/BlockGrid.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "core/util/basics/Random.h"
#include "transitions/masked/ShapeMath.h"

namespace {

// Jigsaw pieces narrower than this would lose their knobs.
constexpr int32_t kMinPieceSize = 15;

// Built anew for each At call; List refers to the order's FList, which stays empty for the swept
// styles, so only FromList reads it.
struct TOrderContext {
    int32_t Cols;
    int32_t Rows;
    const std::vector<uint32_t>& List;
};

using TOrderFn = TBlockCell (*)(const TOrderContext&, uint32_t);

TBlockCell RowsFromTop(const TOrderContext& c, uint32_t i) {
    // Row-major from the top: with 4 columns, index 6 gives row (6-1)/4+1 = 2 and column (6-1)%4+1
    // = 2.
    return {int32_t((i - 1) / uint32_t(c.Cols)) + 1, int32_t((i - 1) % uint32_t(c.Cols)) + 1};
}
TBlockCell RowsFromBottom(const TOrderContext& c, uint32_t i) {
    return {c.Rows - int32_t((i - 1) / uint32_t(c.Cols)), int32_t((i - 1) % uint32_t(c.Cols)) + 1};
}
TBlockCell ColsFromLeft(const TOrderContext& c, uint32_t i) {
    return {int32_t((i - 1) % uint32_t(c.Rows)) + 1, int32_t((i - 1) / uint32_t(c.Rows)) + 1};
}
TBlockCell ColsFromRight(const TOrderContext& c, uint32_t i) {
    return {int32_t((i - 1) % uint32_t(c.Rows)) + 1, c.Cols - int32_t((i - 1) / uint32_t(c.Rows))};
}
// Odd rows left to right, even rows right to left.
TBlockCell ZigzagRows(const TOrderContext& c, uint32_t i) {
    const int32_t row = int32_t((i - 1) / uint32_t(c.Cols)) + 1;
    const int32_t k = int32_t((i - 1) % uint32_t(c.Cols));
    // With 4 columns, index 6 gives row 2 and k = 1; row 2 is even, so the column is 4 - 1 = 3.
    return {row, (row & 1) ? k + 1 : c.Cols - k};
}
// Odd columns top to bottom, even columns bottom to top.
TBlockCell ZigzagCols(const TOrderContext& c, uint32_t i) {
    const int32_t col = int32_t((i - 1) / uint32_t(c.Rows)) + 1;
    const int32_t k = int32_t((i - 1) % uint32_t(c.Rows));
    return {(col & 1) ? k + 1 : c.Rows - k, col};
}
TBlockCell FromList(const TOrderContext& c, uint32_t i) {
    // List entries are 0-based row-major numbers: with 4 columns, entry 6 is row 2, column 3.
    const uint32_t cell = c.List[i - 1];
    return {int32_t(cell / uint32_t(c.Cols)) + 1, int32_t(cell % uint32_t(c.Cols)) + 1};
}

struct TOrderEntry {
    TOrderFn Fn;
    // The order runs from its other end (the even sub-styles).
    bool Backwards;
};

// [style - 1][sub-style - 1]; style 1 has one sub-style, styles 3 and 4 four.
constexpr TOrderEntry kOrders[4][8] = {
    {{FromList, false}},
    {{RowsFromTop, false},
     {RowsFromTop, true},
     {RowsFromBottom, false},
     {RowsFromBottom, true},
     {ColsFromLeft, false},
     {ColsFromLeft, true},
     {ColsFromRight, false},
     {ColsFromRight, true}},
    {{ZigzagRows, false}, {ZigzagRows, true}, {ZigzagCols, false}, {ZigzagCols, true}},
    {{FromList, false}, {FromList, true}, {FromList, false}, {FromList, true}},
};
// The constructor clamps sub-styles to these counts, so At only reads the filled entries of
// kOrders.
constexpr int32_t kSubStyles[4] = {1, 8, 4, 4};

} // namespace

int32_t BlockCount(int32_t Requested, int32_t BlockSize, int32_t Extent, bool Puzzle) {
    // A Requested below 1 ends at 1 through the max below, and a BlockSize below 1 counts as 1.
    // Puzzle example: Extent 100 with 10 requested gives 10 < 15, so the count falls to 100 / 15 =
    // 6.
    int32_t count =
        Requested != 0 ? Requested : int32_t(RoundRatio(Extent, std::max(BlockSize, 1)));
    count = std::max(count, 1);
    // A picture smaller than one piece still gets one.
    if (Puzzle && Extent / count < kMinPieceSize)
        count = std::max(Extent / kMinPieceSize, 1);
    // Never more blocks than pixels; an Extent of 0 or less still yields 1.
    return std::max(std::min(count, Extent), 1);
}

TRect TBlockGrid::BlockRect(TBlockCell Cell) const {
    // Outer edges are exact, inner ones the rounded multiple in 64 bits. Width 10 in 3 columns
    // gives edges 0, 3, 7, 10: blocks of 3, 4 and 3 pixels.
    auto edge = [](int32_t extent, int32_t parts, int32_t k) {
        if (k <= 0)
            return 0;
        if (k >= parts)
            return extent;
        return int32_t(RoundRatio(int64_t(extent) * k, parts));
    };
    return {edge(FWidth, FCols, Cell.Col - 1), edge(FHeight, FRows, Cell.Row - 1),
            edge(FWidth, FCols, Cell.Col), edge(FHeight, FRows, Cell.Row)};
}

int32_t BlockFrameCount(int32_t Count, bool TwoEnds) {
    // Example: 10 blocks give 9 frames, or 4 with both ends; 9 blocks give 8 or 4.
    return TwoEnds ? (Count + 1) / 2 - 1 : Count - 1;
}

std::vector<uint32_t> SpiralOrder(int32_t Cols, int32_t Rows, bool Mirrored) {
    std::vector<uint32_t> order;
    order.reserve(size_t(Cols) * size_t(Rows));
    auto add = [&](int32_t row, int32_t col) {
        const int32_t c = Mirrored ? Cols - 1 - col : col;
        order.push_back(uint32_t(row) * uint32_t(Cols) + uint32_t(c));
    };
    int32_t top = 0, bottom = Rows - 1, left = 0, right = Cols - 1;
    while (top <= bottom && left <= right) {
        for (int32_t c = left; c <= right; ++c)
            add(top, c);
        ++top;
        for (int32_t r = top; r <= bottom; ++r)
            add(r, right);
        --right;
        // These checks stop a ring that has collapsed to one row or column from being walked
        // twice. With 3 columns and 2 rows the order is 0, 1, 2, 5, 4, 3; mirrored, 2, 1, 0, 3, 4,
        // 5.
        if (top <= bottom) {
            for (int32_t c = right; c >= left; --c)
                add(bottom, c);
            --bottom;
        }
        if (left <= right) {
            for (int32_t r = bottom; r >= top; --r)
                add(r, left);
            ++left;
        }
    }
    return order;
}

TBlockOrder::TBlockOrder(const TBlockGrid& Grid, int32_t Style, int32_t SubStyle, bool Dual)
    : FGrid(Grid), FStyle(std::clamp(Style, 1, 4)),
      FSubStyle(std::clamp(SubStyle, 1, kSubStyles[FStyle - 1])), FDual(Dual && FStyle != 1) {
    const int32_t n = Grid.Count();
    if (FStyle == 1) {
        // A new shuffle every run, independent of what was drawn before.
        TSharedRandom& random = GlobalRandom();
        random.Randomize();
        FList.resize(size_t(n));
        std::iota(FList.begin(), FList.end(), 0u);
        // Starting from the identity 0..n-1 and only swapping keeps the list a permutation of
        // every block.
        for (int32_t i = 0; i < n; ++i)
            std::swap(FList[size_t(i)], FList[size_t(random.Random(n))]);
    } else if (FStyle == 4) {
        // Sub-styles 3 and 4 use the mirrored spiral; 2 and 4 are the backward entries.
        FList = SpiralOrder(Grid.Cols(), Grid.Rows(), FSubStyle >= 3);
    }
}

TBlockCell TBlockOrder::At(uint32_t Index) const {
    const uint32_t n = uint32_t(FGrid.Count());
    assert(Index >= 1 && Index <= n);
    const TOrderEntry& entry = kOrders[FStyle - 1][FSubStyle - 1];
    bool backwards = entry.Backwards;
    if (FDual) {
        // Both ends alternately: 1, n, 2, n - 1, ...
        Index = (Index & 1) ? Index / 2 + 1 : n - Index / 2 + 1;
        // The sweeps come out the same from either end.
        if (FStyle == 2 || FStyle == 3)
            backwards = false;
    }
    if (backwards)
        Index = n - Index + 1;
    return entry.Fn({FGrid.Cols(), FGrid.Rows(), FList}, Index);
}
