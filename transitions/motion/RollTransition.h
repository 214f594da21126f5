#pragma once
// TRollTransition: a picture rolls up like a sheet of paper, or unrolls. A roll Size pixels wide
// travels across the picture showing the mirrored back of the sheet, shaded as a cylinder in 3-D
// runs (bright in the middle, dark at its edges). Unrolling (the default) the roll carries the
// new picture and lays it down over the old one; rolling, the old picture rolls itself up and
// uncovers the new one. Reversed turns both the direction and Unroll round.
//
// 3-D runs need the vector loops, Use3D, a roll at all and a true-colour device; the others draw
// the roll unshaded.
//
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>
#include <vector>

#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"
#include "transitions/motion/MotionSurface.h"

// The light offsets across a roll of Width pixels (edges -110, the middle +110), one a pixel.
std::vector<int8_t> RollLightMap(int32_t Width);

// A roll's state during a pass (the run data's Custom).
class TRollData : public TTECustomData {
  public:
    using TTECustomData::TTECustomData;

    // One brightness offset per pixel across the roll, for a roll LightMapSize wide (3-D only).
    std::vector<int8_t> LightMap;
    int32_t LightMapSize = 0;
    // The rolling picture mirrored across the travel, and the shaded roll of one frame; both
    // 32-bit.
    TDib ReversedBmp;
    TDib RollBmp;
    // Picture rectangles: the strip the frame uncovered and where the roll stands.
    TRect RVisible;
    TRect RRoll;
    // The same in travel coordinates: the end of the uncovered part, the roll's two ends.
    int32_t VisibleEnd = 0;
    int32_t RollStart = 0;
    int32_t RollEnd = 0;
};

class TRollTransition : public TTimedTransitionEffect {
  public:
    // Down; right, left, down, up or random.
    TRollTransition();

    std::string_view ClassName() const override { return "TRollTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Roll"; }
    std::string GetEditor() const override { return "TRollTransitionEditor"; }

    // The roll's width in pixels (60).
    int32_t Size() const { return FSize; }
    void SetSize(int32_t Value) { FSize = Value; }
    // Shade the roll (True).
    bool Use3D() const { return FUse3D; }
    void SetUse3D(bool Value) { FUse3D = Value; }
    // The roll lays the new picture down (True) rather than rolling the old one up.
    bool Unroll() const { return FUnroll; }
    void SetUnroll(bool Value) { FUnroll = Value; }

    // Whether a run on the device shades the roll.
    bool Is3D(const TTETransitionDevice& Device) const;

    // One frame per pixel of travel: width - 1 across, height - 1 up and down.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // The base's word with timing, the work bitmap and the worker added (0x0111).
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "Size", "Unroll", "Use3D" after the timed keys; with OmitDefaults Size only when not 60
    // and each flag only when False.
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  protected:
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedDown; }

  private:
    void DrawRoll(TTETransitionData& Data, TRollData& Roll, int32_t Width, int32_t SourceStart);

    int32_t FSize = 60;
    bool FUse3D = true;
    bool FUnroll = true;
    // Set per run.
    bool FRun3D = false;
    bool FRunUnrolls = true;
    TMotionSurface FSurface;
};
