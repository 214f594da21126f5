#pragma once
// TEffectsManager: the photo-effects chain of one picture: the eight photo filters, always in this
// order (the order they are created, stored and applied in):
//   0 TAutoLevelsEffect  1 TBCSEffect  2 THSLEffect  3 TMosaicEffect  4 TVignetteEffect
//   5 TOldPhotoEffect    6 TGrayScaleEffect  7 TNegativeEffect
// and the user overlays that travel with them (carried, never drawn by the players).
//
// The chain's stored form is the photo-effect string (TEffectsObject::EffectsValues): a settings
// document
//   <?xml version="1.0" encoding="UTF-16"?><Settings><Effects>
//     <TAutoLevelsEffect>...</TAutoLevelsEffect> ... <TNegativeEffect>...</TNegativeEffect>
//     [<TVideoWaterMarksAndTexts>...</TVideoWaterMarksAndTexts>]
//   </Effects></Settings>
// without whitespace, in which every "<" is then written "&#60;" and every ">" "&#62;". It is
// empty when no filter is enabled. Reading follows the chain's order, never the text's; elements
// and children of other names are ignored.
//
// A chain lives for one photo: created, loaded from the string, prepared for the photo's size,
// painted once or twice, saved back (which normalises the string), freed.
//
// Linking the chain in makes it the reader that the project model asks about photo-effect strings
// (PhotoEffectFlags.h): whether a filter is enabled, whether an enabled one is animated.
//
// Ownership: the chain owns its filters and its overlays. One thread at a time per chain; nothing
// throws but std::bad_alloc. Unreadable text leaves the filters read before it, or none enabled.

#include "core/imaging/effects/ImageEffect.h"
#include "core/imaging/overlays/VideoWaterMarksAndTexts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TActiveEffect : uint8_t { aeCrop, aeLayers, aeBCSH, aeEffects };
// Only aeLayers and aeEffects are ever reported.
using TActiveEffects = TEnumSet<TActiveEffect>;

class TEffectsManager {
  public:
    // The eight filters with their defaults, no overlays, an empty EffectRect.
    TEffectsManager();
    ~TEffectsManager();
    TEffectsManager(const TEffectsManager&) = delete;
    TEffectsManager& operator=(const TEffectsManager&) = delete;

    int EffectsCount() const { return int(FEffects.size()); }
    // The filter at index, or null when index is out of range.
    TImageEffect* Effect(int index) const;
    // The index of the first filter whose class name is exactly className, or -1.
    int FindEffect(std::string_view className) const;
    // That filter, or null.
    TImageEffect* FindEffectByName(std::string_view className) const;

    TVideoWaterMarksAndTexts& Layers() { return *FLayers; }
    const TVideoWaterMarksAndTexts& Layers() const { return *FLayers; }
    // When not empty, the part of a painted bitmap the filters work on.
    const TRect& EffectRect() const { return FEffectRect; }
    void SetEffectRect(const TRect& rect) { FEffectRect = rect; }

    // aeLayers when there are overlays, aeEffects when any filter is enabled.
    TActiveEffects IsActive() const;

    // Prepares every filter for photos of imageSize, in chain order. False, preparing nothing,
    // when a side is below 1.
    bool Prepare(TPoint imageSize);
    // Paints bitmap with every enabled filter, in chain order, whose stage is in stages (every
    // enabled filter when stages is empty). A non-empty EffectRect becomes the bitmap's clip
    // rectangle first. With isOutput and overlays, then the overlay layers built for them
    // (Layers().CreateLayers) are drawn over it; the players never ask for that. True when any
    // filter painted or the overlays were drawn.
    bool OnPaint(TBitmap32& bitmap, TEffectStates stages, bool isOutput);

    // Frees the filters: the chain is empty afterwards.
    void Clear();
    // With none: every filter disabled and no overlays. Otherwise each filter takes the settings
    // and Enabled of the source's filter of its class (not its stage) and moves to that filter's
    // position; then the overlays are copied.
    void CopyFrom(const TEffectsManager* manager);

    // Adds Effects under root (a new document root when root is null) with every filter's
    // element, then the overlays' when there are any.
    void SaveToXML(TProjectFile& file, TElementDocXML* root) const;
    // CopyFrom(none), then reads the filters and the overlays from root's child Effects, when
    // there is one.
    void LoadFromXML(TProjectFile& file, const TElementDocXML* root);

    // The photo-effect string; empty when no filter is enabled, even with overlays.
    std::string SaveToString() const;
    // Reads a photo-effect string; an empty or unreadable one leaves every filter disabled.
    void LoadFromString(std::string_view text);

  private:
    std::vector<std::unique_ptr<TImageEffect>> FEffects;
    std::unique_ptr<TVideoWaterMarksAndTexts> FLayers;
    TRect FEffectRect;
};

// The files a photo-effect string names: the overlay pictures of its vignette and old photo
// (MaskEffectFiles: not the stock ones), which the composition reads, and those of its overlay
// layers (TVideoWaterMarksAndTexts::PictureFiles), which it carries but never draws. As stored.
struct TPhotoEffectFiles {
    std::vector<std::string> Filters;
    std::vector<std::string> Layers;
};
TPhotoEffectFiles PhotoEffectFiles(std::string_view effectsValues);
