#pragma once
// Rounding as the stored formats and the drawing arithmetic expect it: Round goes to the nearest
// integer with halves to even, Trunc and integer division cut toward zero.

#include <cmath>
#include <cstdint>

inline int64_t Round(double value) {
    // nearbyint follows the current rounding mode, which this program never changes from
    // round-to-nearest-even.
    return static_cast<int64_t>(std::nearbyint(value));
}

inline int RoundInt(double value) { return static_cast<int>(std::nearbyint(value)); }

inline int64_t Trunc(double value) { return static_cast<int64_t>(std::trunc(value)); }
