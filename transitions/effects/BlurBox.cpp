#include "transitions/effects/BlurBox.h"

#include <cmath>
#include <cstring>

namespace {

// The plain loops below vectorise; on processors with 32-byte vectors they run on those.
#define RR_BLUR_ROWS __attribute__((target_clones("avx2", "default")))

// Column sums as the box moves down a row: Entering's bytes come in, Leaving's go (null: a row
// of the white margin).
RR_BLUR_ROWS void SlideColumns(uint32_t* columns, size_t count, const uint8_t* Entering,
                               const uint8_t* Leaving) {
    constexpr uint32_t white = 255;
    if (Entering && Leaving) {
        for (size_t i = 0; i < count; ++i)
            columns[i] += uint32_t(Entering[i]) - uint32_t(Leaving[i]);
    } else if (Entering) {
        for (size_t i = 0; i < count; ++i)
            columns[i] += uint32_t(Entering[i]) - white;
    } else if (Leaving) {
        for (size_t i = 0; i < count; ++i)
            columns[i] += white - uint32_t(Leaving[i]);
    }
}

typedef uint32_t TU32x4 __attribute__((vector_size(16)));

// Prefix sums of a row of column sums (Pixels x 3 entries) with A margin columns on either side:
// entry i (per channel) is the sum of the first i columns of the widened row. A pixel's three
// sums are added as one vector: its 16-byte load takes the next pixel's first sum along, masked
// off, and its 16-byte store's spare lane is overwritten by the next pixel's store; so both
// arrays keep one spare entry after their last pixel.
void PrefixSums(const uint32_t* Columns, size_t Pixels, int32_t A, uint32_t MarginColumn,
                uint32_t* Prefix) {
    const TU32x4 keep = {~0u, ~0u, ~0u, 0u};
    const TU32x4 margin = {MarginColumn, MarginColumn, MarginColumn, 0};
    TU32x4 sum = {0, 0, 0, 0};
    const auto store = [&] {
        std::memcpy(Prefix, &sum, sizeof sum);
        Prefix += 3;
    };
    store();
    for (int32_t i = 0; i < A; ++i) {
        sum += margin;
        store();
    }
    for (size_t x = 0; x < Pixels; ++x) {
        TU32x4 column;
        std::memcpy(&column, Columns + 3 * x, sizeof column);
        sum += column & keep;
        store();
    }
    for (int32_t i = 0; i < A; ++i) {
        sum += margin;
        store();
    }
}

// Out[i] = (Sums[i + BoxWidth] - Sums[i]) div (2A + 1)^2 for Count bytes.
RR_BLUR_ROWS void BoxAverages(uint8_t* Out, const uint32_t* Sums, size_t BoxWidth, size_t Count,
                              float Reciprocal) {
    for (size_t i = 0; i < Count; ++i)
        Out[i] = uint8_t(int32_t(float(int32_t(Sums[i + BoxWidth] - Sums[i])) * Reciprocal));
}

} // namespace

float BoxReciprocal(int32_t A) {
    const double area = double(2 * A + 1) * double(2 * A + 1);
    return float(1.0 / area * (1.0 + std::ldexp(1.0, -22)));
}

void BlurWithWhiteMargin(TDibView Out, TConstDibView Picture, int32_t A, TBlurScratch& Scratch) {
    const int32_t width = Out.Width();
    const int32_t height = Out.Height();
    const size_t rowBytes = size_t(width) * 3;
    if (A <= 0) {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(Out.Row(y), Picture.Row(y), rowBytes);
        return;
    }
    constexpr uint32_t white = 255;
    const uint32_t side = 2 * uint32_t(A) + 1;
    const float reciprocal = BoxReciprocal(A);

    // Column sums over the rows -A .. A around row 0.
    std::vector<uint32_t>& columns = Scratch.Columns;
    columns.assign(rowBytes + 1, 0);
    uint32_t outside = 0;
    for (int32_t y = -A; y <= A; ++y) {
        if (y >= 0 && y < height) {
            const uint8_t* row = Picture.Row(y);
            for (size_t i = 0; i < rowBytes; ++i)
                columns[i] += row[i];
        } else {
            ++outside;
        }
    }
    for (size_t i = 0; i < rowBytes; ++i)
        columns[i] += white * outside;

    std::vector<uint32_t>& prefix = Scratch.Prefix;
    prefix.resize((size_t(width) + 2 * size_t(A) + 1) * 3 + 1);
    const size_t boxWidth = 3 * size_t(side);
    for (int32_t y = 0; y < height; ++y) {
        PrefixSums(columns.data(), size_t(width), A, white * side, prefix.data());
        BoxAverages(Out.Row(y), prefix.data(), boxWidth, rowBytes, reciprocal);
        if (y + 1 == height)
            break;
        // The box moves down a row: row y - A leaves it, row y + A + 1 enters.
        const int32_t leaving = y - A;
        const int32_t entering = y + A + 1;
        SlideColumns(columns.data(), rowBytes, entering < height ? Picture.Row(entering) : nullptr,
                     leaving >= 0 ? Picture.Row(leaving) : nullptr);
    }
}
