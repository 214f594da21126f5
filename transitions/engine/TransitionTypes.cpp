#include "transitions/engine/TransitionTypes.h"

#include <array>

namespace {

constexpr std::array<std::string_view, KDirectionCount> KDirectionNames = {"",
                                                                           "Right",
                                                                           "Left",
                                                                           "Down",
                                                                           "Up",
                                                                           "Down and right",
                                                                           "Down and left",
                                                                           "Up and right",
                                                                           "Up and left",
                                                                           "In",
                                                                           "Out",
                                                                           "Random"};

} // namespace

std::string_view DirectionName(TTEEffectDirection direction) {
    return direction < KDirectionCount ? KDirectionNames[direction] : std::string_view{};
}

TTEEffectDirection DirectionFromName(std::string_view text) {
    for (int i = 0; i < KDirectionCount; ++i)
        if (KDirectionNames[i] == text)
            return TTEEffectDirection(i);
    return tedNone;
}

std::string_view BooleanText(bool value) {
    return value ? "True" : "False";
}
