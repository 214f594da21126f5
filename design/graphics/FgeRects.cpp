/*
 * Comparison, ratio and rounding helpers for float rectangles; the rounding ones clamp to ±1e9
 * before converting to int32.
 */
#include "design/graphics/FgeRects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/util/basics/Numbers.h"

bool FgeSameRect(const TFloatRect& A, const TFloatRect& B) {
    // Bitwise comparison: 0.0 and -0.0 differ, and a NaN equals an identical NaN.
    return std::memcmp(&A, &B, sizeof A) == 0;
}

TFloatPoint FgeSizeProp(TFloatPoint Size) {
    return {Size.Y == 0 ? 1 : Size.X / Size.Y, Size.X == 0 ? 1 : Size.Y / Size.X};
}

TRect FgeRoundRect(const TFloatRect& R) {
    auto whole = [](double v) {
        return int32_t(std::clamp<int64_t>(Round(v), -1000000000, 1000000000));
    };
    return {whole(R.Left), whole(R.Top), whole(R.Right), whole(R.Bottom)};
}

TRect FgeRoundInward(const TFloatRect& R) {
    auto whole = [](double v) { return int32_t(std::clamp(v, -1e9, 1e9)); };
    // Inward: left and top round up, right and bottom round down, so 0.5 .. 9.5 becomes 1 .. 9.
    return {whole(std::ceil(R.Left)), whole(std::ceil(R.Top)), whole(std::floor(R.Right)),
            whole(std::floor(R.Bottom))};
}
