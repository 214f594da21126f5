#pragma once
// TBlurTransition: blurs the old picture with a growing box blur, switches to the new picture
// while it is blurred and sharpens it back to full detail. A run of radius R has 2R frames:
// radius F on the old picture up to frame R, then 2R - F on the new one, down to the sharp new
// picture at frame 2R. Near the edges the box reaches into white, so blurred edges lighten
// (BlurBox.h). It renders in 24 bits; on screens that are not true-colour a fuse dissolve of
// style 1 runs instead.
//
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>

#include "transitions/effects/BlurBox.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"

class TBlurTransition : public TTimedTransitionEffect {
  public:
    std::string_view ClassName() const override { return "TBlurTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Blur"; }
    std::string GetEditor() const override { return "TBlurTransitionEditor"; }

    // The largest radius (50); values outside 1 .. 50 are ignored.
    uint8_t Radius() const { return FRadius; }
    void SetRadius(int32_t Value);

    TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const override;
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // 0x031F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    // On a screen that is not true-colour, a fuse dissolve of style 1 with this effect's settings.
    std::unique_ptr<TTransitionEffect> GetDelegate(const TTETransitionDevice* Device,
                                                   bool ReturnCopy) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "Radius" (through the setter), always written.
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  private:
    uint8_t FRadius = 50;
};

// The run data of a blur run.
class TBlurData : public TTECustomData {
  public:
    using TTECustomData::TTECustomData;

    // The first frame of the new picture.
    int32_t Pass2Frame = 0;
    TBlurScratch Scratch;
};
