/*
 * Maps effect directions to their display names and back, and to their opposite direction, with
 * the name table indexed by the enumeration's value.
 */
#include "transitions/engine/TransitionTypes.h"

#include <array>

namespace {

// Entry n is the name of direction value n, so the order must match the TTEEffectDirection
// enumeration; the array size ties it to KDirectionCount.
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
    // Values of KDirectionCount or more, which the uint8_t enumeration can hold, give an empty
    // view instead of reading past the array.
    return direction < KDirectionCount ? KDirectionNames[direction] : std::string_view{};
}

TTEEffectDirection DirectionFromName(std::string_view text) {
    // Text that matches no entry, including a different case such as "right", yields tedNone.
    for (int i = 0; i < KDirectionCount; ++i)
        if (KDirectionNames[i] == text)
            return TTEEffectDirection(i);
    return tedNone;
}

TTEEffectDirection OppositeDirection(TTEEffectDirection direction) {
    switch (direction) {
    case tedRight:
        return tedLeft;
    case tedLeft:
        return tedRight;
    case tedDown:
        return tedUp;
    case tedUp:
        return tedDown;
    case tedDownRight:
        return tedUpLeft;
    case tedUpLeft:
        return tedDownRight;
    case tedDownLeft:
        return tedUpRight;
    case tedUpRight:
        return tedDownLeft;
    case tedIn:
        return tedOut;
    case tedOut:
        return tedIn;
    // tedNone, tedRandom and any value outside the enumeration come back unchanged.
    default:
        return direction;
    }
}

std::string_view BooleanText(bool value) {
    return value ? "True" : "False";
}
