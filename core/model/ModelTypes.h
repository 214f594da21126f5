#pragma once
// The enumerations of the project model and how a stored enumeration is kept.
//
// A project stores every enumeration as a decimal integer of which the reader keeps the low
// 8 bits. Files from other writers may hold values the enumeration does not have: such a value
// is kept as it was read, so that saving writes it back unchanged, and behaves as the field's
// fallback (the value a missing element gives) wherever the model or its users act on it.

#include <cstdint>

// The mode argument of every project reader and writer; the programs always pass
// smxFileProject.
enum TShowModeXML : uint8_t { smxFileProject = 0, smxTemplate = 1 };

// The object codes of slide objects. 7 has no class.
enum TSlideObjectType : int32_t {
    sotBackground = 1,
    sotImage = 2,
    sotSound = 3,
    sotText = 4,
    sotTheme = 5,
    sotDVDMenu = 6,
    sotEffects = 8,
};

enum TEventEndShow : uint8_t { eesExit, eesReplay, eesConfirmUser };
enum TScreenProportion : uint8_t { sp4_3, sp5_4, sp16_9, sp16_10, sp15_9, sp15_10 };
enum TFillStyle : uint8_t { fsOneColor, fsTwoColor, fsPicture };
enum TPictureStyle : uint8_t { psStretch, psTexture };
enum TResamplerType : uint8_t { rtNearest, rtDraft, rtLinear, rtKernel };
// The animation stage of a photo filter, a rotation or a pan and zoom.
enum TEffectState : uint8_t { esNoDynamic, esPreDynamic, esPostDynamic };
enum TAlignH : uint8_t { aLeft, aRight, aCenter, aJustify };
// How a slide text is filled.
enum TBackground : uint8_t { bgColor, bgGradient, bgTexture };

// The 24 styles of the background gradient, gsCustom (0) .. gsButterfly (23); only the styles
// the model names are listed.
enum TGradientStyle : uint8_t { gsCustom = 0, gsDiagonalRB = 17, gsButterfly = 23 };
inline constexpr int KGradientStyleCount = 24;

// A stored enumeration value: the byte as read, and the value it stands for.
template <class E, int Count, E Fallback> class TStoredEnum {
  public:
    constexpr TStoredEnum(E value = Fallback) : FRaw(static_cast<uint8_t>(value)) {}
    // Keeps the low 8 bits of a stored integer.
    static constexpr TStoredEnum FromStored(int64_t stored) {
        TStoredEnum e;
        e.FRaw = static_cast<uint8_t>(stored);
        return e;
    }

    // The value the model acts on: the fallback when the stored byte lies outside the enumeration.
    constexpr E Value() const { return FRaw < Count ? static_cast<E>(FRaw) : Fallback; }
    constexpr operator E() const { return Value(); }
    // The byte to write back.
    constexpr uint8_t Raw() const { return FRaw; }
    constexpr bool IsValid() const { return FRaw < Count; }

  private:
    uint8_t FRaw;
};

using TFillStyleValue = TStoredEnum<TFillStyle, 3, fsOneColor>;
using TPictureStyleValue = TStoredEnum<TPictureStyle, 2, psStretch>;
