#pragma once
// Rounding canvas coordinates that come from stored projects: any value, however far off, gives
// an integer that the bitmaps' drawing refuses instead of an overflow.

#include "core/util/basics/Numbers.h"

#include <cstdint>

// Round (halves to even) for |value| < 2^30; beyond that, or for NaN, +-2^30.
inline int32_t RoundCoordinate(double value) {
    constexpr double KFar = double(1 << 30);
    if (!(value > -KFar && value < KFar))
        return value > 0 ? (1 << 30) : -(1 << 30);
    return int32_t(Round(value));
}
