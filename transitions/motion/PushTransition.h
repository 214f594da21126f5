#pragma once
// TPushTransition: the new picture pushes the old one out of the frame; both move together one
// pixel per frame, toward Direction (down by default; right, left, down, up or random).
//
// A frame shows the old picture shifted by the distance travelled and the part of the new one
// that has come in behind it. On a work bitmap the picture already there is scrolled and only
// the stripe that came in is copied.
//
// Threads: as every effect (TransitionEffect.h).

#include "transitions/engine/TransitionEffect.h"
#include "transitions/motion/MotionSurface.h"

class TPushTransition : public TTimedTransitionEffect {
  public:
    TPushTransition();

    std::string_view ClassName() const override { return "TPushTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Push"; }

    // One frame per pixel of travel: width - 1 across, height - 1 up and down.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // The base's word with timing, the work bitmap and the worker added (0x0111).
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;

    // The run scrolls its work bitmap rather than redrawing it.
    bool DoScroll = false;

  protected:
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedDown; }

  private:
    TMotionSurface FSurface;
};
