#pragma once
// Keys, mouse buttons, the shift state of an input event and the mouse cursor shapes, as the forms
// and controls read them.

#include <cstdint>

// Keys as the forms and controls test them; every other key is vkOther.
enum : int {
    vkOther = 0,
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkShift = 16,
    vkControl = 17,
    vkEscape = 27,
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkDelete = 46,
};

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during an input event, and whether a press is the second of a double
// click.
using TShiftState = std::uint16_t;
enum : TShiftState {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

// The shift-state bit of a held button.
constexpr TShiftState ButtonShift(TMouseButton Button) {
    return Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle;
}

enum class TUiCursor : std::uint8_t { Default, HandPoint, Drag };
