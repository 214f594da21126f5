#pragma once
// TPixelateTransition: dissolves the old picture into ever larger square blocks of its average
// colours, switches to the new picture at the coarsest block size and refines it back to full
// detail. A run of block size B = min(BoxSize, width, height) has 2B - 1 frames: blocks of
// F + 1 on the old picture up to frame B - 1, then 2B - F on the new one; blocks under 3 are
// drawn as 2 x 2 blocks, and the end of the pass shows the sharp new picture. It renders in
// 24 bits; on screens that are not true-colour a fuse dissolve of style 1 runs instead.
//
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>

#include "transitions/effects/PixelateBlocks.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"

class TPixelateTransition : public TTimedTransitionEffect {
  public:
    std::string_view ClassName() const override { return "TPixelateTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Pixelate"; }
    std::string GetEditor() const override { return "TPixelateTransitionEditor"; }

    // The coarsest block size (50); 0 is ignored.
    uint16_t BoxSize() const { return FBoxSize; }
    void SetBoxSize(uint16_t Value);
    // The block size of the current run.
    int32_t BoxSizeToUse() const { return FBoxSizeToUse; }

    TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const override;
    // Sets the run's block size and frame count.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // 0x031F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    // On a screen that is not true-colour, a fuse dissolve of style 1 with this effect's settings.
    std::unique_ptr<TTransitionEffect> GetDelegate(const TTETransitionDevice* Device,
                                                   bool ReturnCopy) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "BoxSize", always written.
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  private:
    uint16_t FBoxSize = 50;
    int32_t FBoxSizeToUse = 0;
};

// The run data of a pixelate run.
class TPixelateData : public TTECustomData {
  public:
    using TTECustomData::TTECustomData;

    // The first frame of the new picture.
    int32_t Pass2Frame = 0;
    TPixelateScratch Scratch;
};
