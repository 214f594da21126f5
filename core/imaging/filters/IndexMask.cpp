/*
 * Keeps one label per cell in a row-major vector; negative sizes become 0, which keeps the cell
 * count non-negative.
 */
#include "core/imaging/filters/IndexMask.h"

#include <algorithm>

void TIndexMask::ChangeResolution(int32_t width, int32_t height, int32_t label) {
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
    FCells.assign(size_t(FWidth) * size_t(FHeight), label);
}

void TIndexMask::Clear(int32_t label) {
    std::fill(FCells.begin(), FCells.end(), label);
}
