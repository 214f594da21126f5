#pragma once
// The cut: the new picture replaces the old one in one frame (the device's end-of-pass copy shows
// it). The device also runs it in place of an effect that is disabled.

#include "transitions/engine/TransitionEffect.h"

class TFlickerFreeTransition : public TTransitionEffect {
  public:
    std::string_view ClassName() const override { return "TFlickerFreeTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Flicker free cut"; }
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData&, int32_t, int32_t, int32_t) override {}
    // 0x0102, or 0x0100 when Fake.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Assign(const TTransitionEffect& Source) override;

    bool Fake = false;
};
