#pragma once
// TCircleTransition: the new picture shows through a circle that grows from a centre point until
// it covers the picture, or outside a circle that shrinks onto its centre. Style 1 centres it on
// the picture, style 2 on a corner, style 3 on the middle of an edge (CircleShape.h).
// Threads: as every effect (TransitionEffect.h).

#include "transitions/masked/CircleShape.h"
#include "transitions/masked/MaskShapeTransition.h"

class TCircleTransition : public TMaskShapeTransition {
  public:
    TCircleTransition();

    std::string_view ClassName() const override { return "TCircleTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Circle"; }

    // Style 1: growing and shrinking; styles 2 and 3: four centres growing, then the same
    // shrinking.
    uint16_t CountOfSubStyles(uint16_t Style) const override;
    // A growing circle becomes the shrinking one of the same centre.
    uint16_t ReversedStyle(uint16_t Style, uint16_t SubStyle) const override;
    // 0x033F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;

  protected:
    int32_t CalcTotalFrames(TTETransitionData& Data) override;
    void DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                    int32_t PrevFrame, int32_t Step) override;
    bool UsesMask2() const override { return true; }
    // The shrinking circle is the part still hidden.
    bool InvertsMask() const override { return FShape.Shrinking; }
    bool SwapsGreyMasks() const override { return !FShape.Shrinking; }

  private:
    // The run's circle (from CalcTotalFrames).
    TCircleShape FShape;
    int32_t FStyle = 1;
};
