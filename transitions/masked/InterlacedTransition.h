#pragma once
// TInterlacedTransition: the new picture shows one line at a time in an interlaced order, the
// even and the odd rows (or columns) as two combs (style 1), or as one-pixel rectangle outlines
// alternately from the border inwards and from the centre outwards (style 2)
// (InterlacedLines.h).
// Threads: as every effect (TransitionEffect.h).

#include <optional>

#include "transitions/masked/InterlacedLines.h"
#include "transitions/masked/MaskShapeTransition.h"

class TInterlacedTransition : public TMaskShapeTransition {
  public:
    TInterlacedTransition();

    std::string_view ClassName() const override { return "TInterlacedTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Interlaced"; }

    uint16_t CountOfSubStyles(uint16_t Style) const override;
    uint16_t ReversedStyle(uint16_t Style, uint16_t SubStyle) const override;
    // 0x033F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;

  protected:
    int32_t CalcTotalFrames(TTETransitionData& Data) override;
    void DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                    int32_t PrevFrame, int32_t Step) override;
    // The outlines are copied frame by frame from a mask that holds only the frame's own.
    bool ClearsMask(const TTETransitionDevice*) const override {
        return FLayout && FLayout->Style() == 2;
    }

  private:
    void DrawOutline(TCanvas& Canvas, int32_t Inset, int32_t Width, int32_t Height) const;

    // The run's lines (from CalcTotalFrames).
    std::optional<TInterlacedLayout> FLayout;
};
