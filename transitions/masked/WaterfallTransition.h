#pragma once
// TWaterfallTransition: the new picture runs in as streams from one edge, one per pixel column
// (down and up) or row (right and left), each advancing by a random 0 to 3 pixels per frame like
// water down a wall. Streams draw from the process-wide generator without reseeding it.
// Threads: as every effect (TransitionEffect.h).

#include <vector>

#include "transitions/masked/MaskShapeTransition.h"

class TWaterfallTransition : public TMaskShapeTransition {
  public:
    // Down; right, left, down, up and random are allowed.
    TWaterfallTransition();

    std::string_view ClassName() const override { return "TWaterfallTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Waterfall"; }
    std::string GetEditor() const override { return "TTransitionEffectEditor"; }

    // Never: the streams always use the 1-bit mask.
    bool UsesSmoothing(const TTETransitionDevice*) const override { return false; }
    // 0x033F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Finalize(TTETransitionData& Data) override;
    // The timed effect's settings and the direction: the waterfall has no styles to keep.
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override {
        TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    }
    void SaveToStrings(TTEStrings& List, bool OmitDefaults,
                       std::string_view Prefix) const override {
        TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    }

  protected:
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedDown; }
    int32_t CalcTotalFrames(TTETransitionData& Data) override;
    void DrawShapes(TDib& Mask, int32_t Frame, bool SetRects, bool Draw, TTETransitionData& Data,
                    int32_t PrevFrame, int32_t Step) override;

  private:
    // Each stream's length so far (from Initialize to Finalize).
    std::vector<int32_t> FLengths;
};
