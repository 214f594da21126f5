#pragma once
// TDiagonalTransition: the new picture shows one diagonal line of pixels per frame, swept from a
// corner to the opposite one (style 1), or by two sweeps from opposite corners that meet on the
// middle diagonal or start there and move apart (style 2) (DiagonalSweep.h).
// Threads: as every effect (TransitionEffect.h).

#include "transitions/masked/MaskShapeTransition.h"

class TDiagonalTransition : public TMaskShapeTransition {
  public:
    TDiagonalTransition();

    std::string_view ClassName() const override { return "TDiagonalTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Diagonal"; }

    uint16_t CountOfSubStyles(uint16_t Style) const override;
    uint16_t ReversedStyle(uint16_t Style, uint16_t SubStyle) const override;
    // Only the single sweep (style 1) fades its lines in.
    bool UsesSmoothing(const TTETransitionDevice* Device) const override;
    // 0x037F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;

  protected:
    int32_t CalcTotalFrames(TTETransitionData& Data) override;
    void DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                    int32_t PrevFrame, int32_t Step) override;
    // The 1-bit mask holds only the frame's own lines.
    bool ClearsMask(const TTETransitionDevice* Device) const override {
        return !UsesSmoothing(Device);
    }
};
