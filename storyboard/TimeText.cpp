/*
 * Formats a millisecond count as seconds text. The rounding is done in integer units of 10^-kept
 * seconds, then the sign, the whole part and the zero-padded fraction are joined. When there are
 * more integer digits than Precision, the value goes through fmt's exponent format instead.
 */
#include "storyboard/TimeText.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace {

// Zero counts as no digits, so a time under one second has no integer part to weigh against
// Precision.
int DigitCount(std::int64_t Value) {
    int digits = 0;
    for (; Value > 0; Value /= 10)
        ++digits;
    return digits;
}

std::int64_t Power10(int Exponent) {
    std::int64_t value = 1;
    while (Exponent-- > 0)
        value *= 10;
    return value;
}

} // namespace

std::string TimeText(std::int64_t Milliseconds, int Precision) {
    const int decimals = Milliseconds % 100 != 0 ? 2 : 1;
    // The milliseconds are exact decimals, so the rounding works on integers.
    const std::int64_t magnitude = std::llabs(Milliseconds);
    const int integerDigits = DigitCount(magnitude / 1000);
    if (integerDigits > Precision)
        return fmt::format("{:.{}E}", Milliseconds / 1000.0, std::max(Precision - 1, 0));
    const int kept = std::min(decimals, Precision - integerDigits);
    const std::int64_t unit = Power10(3 - kept);
    // E.g. 12345 ms at Precision 3: two integer digits leave kept 1, unit 100, scaled (12345 + 50)
    // / 100 = 123, giving "12.3" and then one zero for "12.30".
    const std::int64_t scaled = (magnitude + unit / 2) / unit; // in 10^-kept seconds
    const std::int64_t whole = scaled / Power10(kept);
    std::string text = fmt::format("{}{}.", Milliseconds < 0 ? "-" : "", whole);
    const std::string fraction = std::to_string(scaled % Power10(kept));
    text += std::string(size_t(kept) - std::min(fraction.size(), size_t(kept)), '0');
    if (kept > 0)
        text += fraction;
    return text + std::string(size_t(decimals - kept), '0');
}
