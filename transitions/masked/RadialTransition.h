#pragma once
// TRadialTransition: the new picture shows like the hands of a clock: one, two or four rays turn
// about a centre point (the picture's centre, the middle of an edge or a corner), and the wedge
// each sweeps in a frame is revealed (RadialRays.h).
// Threads: as every effect (TransitionEffect.h).

#include <optional>

#include "transitions/masked/MaskShapeTransition.h"
#include "transitions/masked/RadialRays.h"

class TRadialTransition : public TMaskShapeTransition {
  public:
    TRadialTransition();

    std::string_view ClassName() const override { return "TRadialTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Radial"; }

    uint16_t CountOfSubStyles(uint16_t Style) const override;
    // Every sub-style pairs with its neighbour: 1-2, 3-4, ...
    uint16_t ReversedStyle(uint16_t Style, uint16_t SubStyle) const override;
    // 0x037F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;

  protected:
    int32_t CalcTotalFrames(TTETransitionData& Data) override;
    void DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                    int32_t PrevFrame, int32_t Step) override;
    bool ClearsMask(const TTETransitionDevice* Device) const override {
        return !UsesSmoothing(Device);
    }
    // A wedge drawn again (rays overlap, or run on past their sweep) changes nothing that was
    // already drawn.
    bool SwapsGreyMasks() const override { return true; }

  private:
    // The run's rays (from CalcTotalFrames).
    std::optional<TRadialPlan> FPlan;
};
