#pragma once
// TImageEffect: one photo filter of the effects chain (EffectsManager.h), with its enabled flag,
// its animation stage and its settings, stored as one element of a settings document.
//
// Stages: a slide's photo is painted twice, once with the filters of stages esNoDynamic and
// esPostDynamic (the picture the slide starts with) and once with esNoDynamic and esPreDynamic
// (the picture it ends with); the player fades from the first to the second. So a static filter
// shows throughout, a post filter fades out and a pre filter fades in.
//
// Stored form of a filter: an element named by its class name (ClassName) under the chain's
// "Effects" element, holding "E" (enabled, Boolean) and "D" (the stage number) first, then the
// filter's own values. Children are found without regard to letter case; a missing or unreadable
// child gives the reader's default, and integers beyond the 32-bit range stop at its ends. A stage
// number outside the enumeration is kept as read (and written back) and acts as esNoDynamic.
//
// Ownership: a filter owns its settings and pictures. One thread at a time per filter; nothing
// throws but std::bad_alloc.

#include "core/model/ModelTypes.h"
#include "core/model/ProjectFile.h"
#include "platform/gr32/Bitmap32.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// A small set of enumeration values (at most 8), bit v for value v.
template <class E> class TEnumSet {
  public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> values) {
        for (E value : values)
            Include(value);
    }
    constexpr void Include(E value) { FBits |= Bit(value); }
    constexpr bool Contains(E value) const { return (FBits & Bit(value)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint8_t Bits() const { return FBits; }
    friend constexpr bool operator==(TEnumSet, TEnumSet) = default;

  private:
    static constexpr uint8_t Bit(E value) { return uint8_t(1u << uint8_t(value)); }
    uint8_t FBits = 0;
};

// A set of animation stages.
using TEffectStates = TEnumSet<TEffectState>;
// What LayerPhoto shows: the slide's start.
inline constexpr TEffectStates KPostStages{esNoDynamic, esPostDynamic};
// What LayerPhotoPre shows: the slide's end.
inline constexpr TEffectStates KPreStages{esNoDynamic, esPreDynamic};

// A filter's stage as stored; values outside the enumeration act as esNoDynamic.
using TFilterStage = TStoredEnum<TEffectState, 3, esNoDynamic>;

class TImageEffect {
  public:
    // Name "Unkown", disabled, stage esNoDynamic.
    TImageEffect();
    virtual ~TImageEffect() = default;
    TImageEffect(const TImageEffect&) = delete;
    TImageEffect& operator=(const TImageEffect&) = delete;

    std::string Name; // display name; no screen of the players shows it
    bool Enabled = false;
    TFilterStage Data = esNoDynamic;

    // The class name, which names the filter's stored element.
    virtual std::string_view ClassName() const = 0;

    // Takes effect's settings. With none, the filter is disabled. A filter copies only from one
    // of its own class; neither Enabled (except where a filter says so) nor Data is copied.
    virtual void CopyFrom(const TImageEffect* effect);
    // Prepares for painting photos of imageSize (both sides >= 1).
    virtual void Init(TPoint imageSize) = 0;
    // Paints bitmap in place (the pixel filters work on its clip rectangle).
    virtual void OnPaint32(TBitmap32& bitmap) = 0;
    // Adds the filter's element under root (a new document root when root is null).
    virtual void SaveToXML(TProjectFile& file, TElementDocXML* root) const = 0;
    // Reads the first element of exactly the class name under root; without one nothing changes.
    virtual void LoadFromXML(TProjectFile& file, const TElementDocXML* root) = 0;

  protected:
    // The filter's element with E and D written, ready for the filter's own values.
    TElementDocXML* SaveHeader(TProjectFile& file, TElementDocXML* root) const;
    // The filter's element after E and D were read from it, or null when there is none.
    const TElementDocXML* LoadHeader(TProjectFile& file, const TElementDocXML* root);
};
