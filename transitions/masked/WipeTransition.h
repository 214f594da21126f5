#pragma once
// TWipeTransition: uncovers the new picture by moving an edge across the old one. The four
// straight directions push a band of BandWidth pixels ahead of the edge in which old and new
// pixels mix: a dither that repeats on every run (its generator is seeded with a fixed value,
// so everything drawn from the process-wide generator after a run's start repeats too), or, with
// SmoothBand on a true-colour screen, a grey ramp rendered in 32 bits. The corner directions grow
// a rectangle from a corner; In closes a frame toward the centre, Out opens one from it.
//
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>

#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"

class TWipeTransition : public TTimedTransitionEffect {
  public:
    // Right; every direction but None is allowed.
    TWipeTransition();

    std::string_view ClassName() const override { return "TWipeTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Wipe"; }
    std::string GetEditor() const override { return "TWipeTransitionEditor"; }

    // Pixels of the mixing band ahead of the edge (50); 0 gives a hard edge.
    uint16_t BandWidth() const { return FBandWidth; }
    void SetBandWidth(uint16_t Value) { FBandWidth = Value; }
    // The band is a smooth grey ramp rather than a dither (where the screen allows).
    bool SmoothBand() const { return FSmoothBand; }
    void SetSmoothBand(bool Value) { FSmoothBand = Value; }

    // The smooth band is in effect: asked for, a band at all, the vector loops and a true-colour
    // device (the screen's format without a device).
    bool IsSmoothBand(const TTETransitionDevice* Device) const;
    // The band of a run: BandWidth cut to the run's width (left and right) or height (down and
    // up), or uncut without run data; 0 for the other directions.
    int32_t EffectiveBandWidth(const TTETransitionData* Data) const;

    TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const override;
    int32_t GetBitmapsWidth(const TTETransitionData& Data) const override;
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // 0x0333; on a device, with a band, 0x033F (the work bitmap starts as the old picture).
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "BandWidth" (omitted at 50) and "SmoothBand" (omitted when False; read as True when it
    // says "True" in any case).
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  protected:
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedRight; }

  private:
    uint16_t FBandWidth = 50;
    bool FSmoothBand = false;
};
