#pragma once
// Rounding as the stored formats and the drawing arithmetic expect it: Round goes to the nearest
// integer with halves to even, Trunc and integer division cut toward zero.
//
// Every conversion here saturates: a value beyond the result's range gives the nearest end of
// that range and NaN gives 0. Numbers read from a project may be anything, and a conversion of
// such a value must still give an integer that later sums can work with.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

template <class TInteger> TInteger SaturatingCast(double value) {
    // The lowest value is a power of two, exact in a double; the highest is one less than its
    // negation, which is where the range ends.
    constexpr double low = static_cast<double>(std::numeric_limits<TInteger>::min());
    if (std::isnan(value))
        return 0;
    if (value <= low)
        return std::numeric_limits<TInteger>::min();
    if (value >= -low)
        return std::numeric_limits<TInteger>::max();
    return static_cast<TInteger>(value);
}

inline int64_t Round(double value) {
    // nearbyint follows the current rounding mode, which this program never changes from
    // round-to-nearest-even.
    return SaturatingCast<int64_t>(std::nearbyint(value));
}

inline int RoundInt(double value) {
    return SaturatingCast<int32_t>(std::nearbyint(value));
}

inline int64_t Trunc(double value) {
    return SaturatingCast<int64_t>(std::trunc(value));
}

// A 64-bit result stored in a 32-bit field, held at the field's ends.
inline int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Sums and differences of 64-bit values read from a project (track cut points, fade lengths),
// held at the ends of the range instead of wrapping.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

inline int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t difference;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}
