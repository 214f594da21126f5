#pragma once
// TBlendTransition: the cross-fade. Every frame is the whole picture mixed from the old picture
// toward the new one at a level equal to the frame number (254 frames, or 31 on 15- and 16-bit
// screens); the end of the pass then shows the new picture exactly. On paletted screens the run
// is handed to the fuse dissolve of style 1.

#include "transitions/engine/TransitionEffect.h"

class TBlendTransition : public TTimedTransitionEffect {
  public:
    std::string_view ClassName() const override { return "TBlendTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Alpha blend"; }
    // The device's format, but 24 bits in place of 32 on processors without the vector loop.
    TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const override;
    // 254 frames (31 at 15 and 16 bits); counts the words the pictures share where the general
    // blending loop runs.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // 0x033F: timed, work bitmap seeded from the source, thread-safe, two passes allowed.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    // On a paletted device, a fuse transition of style 1 assigned from this one.
    std::unique_ptr<TTransitionEffect> GetDelegate(const TTETransitionDevice* Device,
                                                   bool ReturnCopy) const override;

    // The percentage of 32-bit words the old and the new picture have in common.
    int32_t EqualPerc = 0;
};
