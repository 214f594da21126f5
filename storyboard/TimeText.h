#pragma once
// Times as the storyboard writes them: seconds in fixed notation, two decimals when the
// milliseconds are not a multiple of 100, else one, with "." as the decimal separator.

#include <cstdint>
#include <string>

// Rounded (halves away from zero) to Precision significant digits where that leaves fewer
// decimals; from Precision digits before the decimal point on, in exponent notation.
std::string TimeText(std::int64_t Milliseconds, int Precision = 4);
