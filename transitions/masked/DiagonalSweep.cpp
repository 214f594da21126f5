/*
 * Computes diagonal line k's end pixels, each end clamped to the picture's edges.
 */
#include "transitions/masked/DiagonalSweep.h"

#include <algorithm>

TPoint TDiagonalLine::PenEnd() const {
    return {X1 + 1, Rising ? Y1 + 1 : Y1 - 1};
}

TDiagonalLine DiagonalLine(bool Rising, int32_t k, int32_t Width, int32_t Height) {
    // Falling, W = 4, H = 3, k = 2: from (0, 1) to (1, 0), so x + y = 1.
    if (!Rising)
        return {std::max(0, k - Height), std::min(k - 1, Height - 1), std::min(k - 1, Width - 1),
                std::max(0, k - Width), false};
    return {std::max(0, k - Height), std::max(0, Height - k), std::min(k - 1, Width - 1),
            std::min(Height - 1, Height - k + Width - 1), true};
}
