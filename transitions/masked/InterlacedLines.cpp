#include "transitions/masked/InterlacedLines.h"

#include <algorithm>

namespace {

struct TCombContext {
    int32_t Extent; // lines across the picture
    int32_t IndexAux;
    int32_t Pass1Limit;
};

using TLineFn = int32_t (*)(const TCombContext&, int32_t);

// Odd lines from the far end inwards, even lines from the near end: the combs pass each other.
int32_t BothCombs(const TCombContext& c, int32_t j) {
    return (j & 1) ? c.IndexAux - j + 1 : j - 2;
}
int32_t EvenDownThenOddUp(const TCombContext& c, int32_t j) {
    return j <= c.Pass1Limit ? 2 * j - 2 : c.IndexAux - 2 * (j - c.Pass1Limit - 1);
}
int32_t OddUpThenEvenDown(const TCombContext& c, int32_t j) {
    return j <= c.Pass1Limit ? c.IndexAux - 2 * j + 2 : 2 * (j - c.Pass1Limit - 1);
}
int32_t EvenDownThenOddDown(const TCombContext& c, int32_t j) {
    return j <= c.Pass1Limit ? 2 * j - 2 : 2 * (j - c.Pass1Limit - 1) + 1;
}
int32_t OddUpThenEvenUp(const TCombContext& c, int32_t j) {
    const int32_t evens = (c.Extent + 1) / 2;
    return j <= c.Pass1Limit ? c.IndexAux - 2 * j + 2 : 2 * (evens - (j - c.Pass1Limit));
}

struct TSubStyle {
    bool Rows;
    TLineFn Line;
    // The first comb is the larger one when the line count is odd.
    bool LargerFirst;
};

// Style 1 sub-styles 1..10.
constexpr TSubStyle kSubStyles[10] = {
    {true, BothCombs, false},           {false, BothCombs, false},
    {true, EvenDownThenOddUp, true},    {true, OddUpThenEvenDown, false},
    {false, EvenDownThenOddUp, true},   {false, OddUpThenEvenDown, false},
    {true, EvenDownThenOddDown, true},  {true, OddUpThenEvenUp, false},
    {false, EvenDownThenOddDown, true}, {false, OddUpThenEvenUp, false},
};

int32_t LastOddBelow(int32_t n) {
    return ((n - 1) & 1) ? n - 1 : n - 2;
}

} // namespace

TInterlacedLayout::TInterlacedLayout(int32_t Style, int32_t SubStyle, int32_t Width, int32_t Height)
    : FStyle(std::clamp(Style, 1, 2)), FSubStyle(std::clamp(SubStyle, 1, 10)), FWidth(Width),
      FHeight(Height), FRows(FStyle == 1 && kSubStyles[FSubStyle - 1].Rows) {
    if (FStyle == 2) {
        FIndexAux = (std::min(Width, Height) - 1) / 4 * 2 + 2;
        return;
    }
    const int32_t extent = FRows ? Height : Width;
    FIndexAux = LastOddBelow(extent);
    if (FSubStyle >= 3)
        FPass1Limit = extent / 2 + ((extent & 1) && kSubStyles[FSubStyle - 1].LargerFirst ? 1 : 0);
}

int32_t TInterlacedLayout::FrameCount(bool Smooth) const {
    if (FStyle == 2) {
        const int32_t m = std::min(FWidth, FHeight);
        return Smooth ? (m + 3) / 4 : (m + 1) / 2;
    }
    const int32_t extent = FRows ? FHeight : FWidth;
    return Smooth && FSubStyle <= 2 ? extent / 2 : extent;
}

TInterlacedLine TInterlacedLayout::Line(int32_t j) const {
    const TCombContext context{FRows ? FHeight : FWidth, FIndexAux, FPass1Limit};
    return {FRows, kSubStyles[FSubStyle - 1].Line(context, j)};
}

TLineBand TInterlacedLayout::Unchanged(int32_t PrevFrame, int32_t Frame) const {
    const int32_t extent = FRows ? FHeight : FWidth;
    // The first and last frame of each parity the call handles, 0 for none.
    const auto first = [&](int32_t parity) {
        const int32_t j = (PrevFrame + 1) % 2 == parity ? PrevFrame + 1 : PrevFrame + 2;
        return j <= Frame ? j : 0;
    };
    const auto last = [&](int32_t parity) {
        const int32_t j = Frame % 2 == parity ? Frame : Frame - 1;
        return j > PrevFrame ? j : 0;
    };
    const int32_t lastEven = last(0), lastOdd = last(1), firstEven = first(0), firstOdd = first(1);
    const TLineBand between{lastEven > 0 ? lastEven - 1 : 0,
                            lastOdd > 0 ? FIndexAux - lastOdd : extent};
    // Behind both combs only what they crossed before this call's first lines stays: a call of
    // several lines (a smooth window, or a late frame) changes its older lines too.
    const TLineBand crossed{firstOdd > 0 ? FIndexAux - firstOdd + 2 : 0,
                            firstEven > 0 ? firstEven - 3 : extent};
    return crossed.End - crossed.Start > between.End - between.Start ? crossed : between;
}

int32_t TInterlacedLayout::Inset(int32_t j) const {
    return (j & 1) ? j - 1 : FIndexAux - j + 1;
}
