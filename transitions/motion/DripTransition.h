#pragma once
// TDripTransition: the new picture is revealed from one edge, one line per frame, while the part
// not yet revealed shows a single line of the new picture smeared across it, as if the picture
// dripped from its edge. Direction says where the reveal starts: right from the right edge
// (moving left), left from the left edge, down from the bottom (moving up), up from the top.
// The player runs it with a random direction.
//
// Threads: as every effect (TransitionEffect.h).

#include "transitions/engine/TransitionEffect.h"
#include "transitions/motion/MotionSurface.h"

class TDripTransition : public TTimedTransitionEffect {
  public:
    // Left; right, left, down, up or random.
    TDripTransition();

    std::string_view ClassName() const override { return "TDripTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Drip"; }

    // One frame per line: width - 1 across, height - 1 up and down.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // The base's word with 0x0131 added and 0x0008 removed (every frame draws every pixel);
    // for down and up also 0x0004.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;

    // The band revealed in the current frame and the part not yet revealed.
    TRect R;
    TRect RemainingRect;

  protected:
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedLeft; }

  private:
    TMotionSurface FSurface;
};
