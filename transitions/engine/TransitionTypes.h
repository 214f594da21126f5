#pragma once
// The small types every transition shares: directions and their names, the pass settings, the
// capability word an effect answers, the engine's error and its window messages.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/win/Messages.h"

enum TTEEffectDirection : uint8_t {
    tedNone,
    tedRight,
    tedLeft,
    tedDown,
    tedUp,
    tedDownRight,
    tedDownLeft,
    tedUpRight,
    tedUpLeft,
    tedIn,
    tedOut,
    tedRandom,
};
inline constexpr int KDirectionCount = 12;

// A set of directions, bit n for value n.
class TTEEffectDirections {
  public:
    constexpr TTEEffectDirections() = default;
    constexpr TTEEffectDirections(std::initializer_list<TTEEffectDirection> values) {
        for (TTEEffectDirection value : values)
            Include(value);
    }
    constexpr void Include(TTEEffectDirection value) { FBits |= Bit(value); }
    constexpr bool Contains(TTEEffectDirection value) const { return (FBits & Bit(value)) != 0; }
    constexpr uint16_t Bits() const { return FBits; }
    friend constexpr bool operator==(TTEEffectDirections, TTEEffectDirections) = default;

  private:
    static constexpr uint16_t Bit(TTEEffectDirection value) {
        return value < KDirectionCount ? uint16_t(1u << value) : 0;
    }
    uint16_t FBits = 0;
};

// "Right", "Left", ... "Random"; empty for tedNone and for values outside the enumeration.
std::string_view DirectionName(TTEEffectDirection direction);
// The first direction whose name equals text exactly, else tedNone.
TTEEffectDirection DirectionFromName(std::string_view text);
// Right/Left, Down/Up, DownRight/UpLeft, DownLeft/UpRight, In/Out swap; None and Random stay.
TTEEffectDirection OppositeDirection(TTEEffectDirection direction);

enum TTEPassSettingType : uint8_t { teOnePass, teTwoPasses, tePaletteDependent };

// The capability word of an effect (GetInfo): how the device runs it.
using TTEInfo = uint16_t;
// The frame loop may keep to the effect's time.
inline constexpr TTEInfo tiTimed = 0x0001;
// Declared by most effects, read by nothing.
inline constexpr TTEInfo tiDeclared2 = 0x0002;
// The effect can draw without a separate work bitmap when the run is not threaded.
inline constexpr TTEInfo tiDrawsWithoutWork = 0x0004;
// The work bitmap starts each pass as a copy of the pass's source picture.
inline constexpr TTEInfo tiSeedFromSource = 0x0008;
// The effect draws into a work bitmap that the device presents.
inline constexpr TTEInfo tiUsesWork = 0x0010;
// Declared by most effects, read by nothing.
inline constexpr TTEInfo tiDeclared20 = 0x0020;
// The effect lists its changed areas as dirty rectangles.
inline constexpr TTEInfo tiDirtyRects = 0x0040;
// The work bitmap may be the pass's source picture itself.
inline constexpr TTEInfo tiWorkIsSource = 0x0080;
// The effect may run on the worker thread.
inline constexpr TTEInfo tiThreadSafe = 0x0100;
// Two passes are allowed.
inline constexpr TTEInfo tiTwoPasses = 0x0200;
// Declared by the bitmap mask effect, read by nothing.
inline constexpr TTEInfo tiDeclared400 = 0x0400;

// Colours as the engine's settings hold them: 0x00BBGGRR; clNone marks "the control's colour".
using TTEColor = int32_t;
inline constexpr TTEColor clTENone = 0x1FFFFFFF;
inline constexpr TTEColor clTEBlack = 0;

// The worker's end message to the picture control, and the list's rename notice.
inline constexpr UINT CM_TRANSITIONDONE = 0xB216;
inline constexpr UINT CM_TRANSITIONRENAMED = 0xB215;

// Every error the engine raises, with its fixed English text.
class ETransitionEffectError : public std::runtime_error {
  public:
    explicit ETransitionEffectError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* KTransitionNotAssigned = "Device's transition is not assigned";
inline constexpr const char* KDeviceNotThreadSafe = "Device is not thread safe";
inline constexpr const char* KTransitionNotThreadSafe = "Transition is not thread safe";
inline constexpr const char* KTransitionBusy = "Transition is busy";

// "False" or "True", as the effects write their flags.
std::string_view BooleanText(bool value);
