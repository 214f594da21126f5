#pragma once
// TSlideTransition: the new picture slides in over the old one, or the old picture slides out
// and uncovers the new one, in ten directions (four edges, four corners, into and out of the
// centre). Either picture may be elastic: the incoming one stretched into the part it has
// reached (ElasticDst), the outgoing one squeezed into the part it still holds (ElasticSrc).
// Reversed mirrors the run in time: the direction turns round and the two pictures swap roles.
// The combination picks one of 46 rendering modes (SlideModes.h).
//
// Rigid parts are scrolled on a work bitmap, and only what came into view is copied.
//
// Threads: as every effect (TransitionEffect.h).

#include "transitions/engine/TransitionEffect.h"
#include "transitions/motion/MotionSurface.h"

class TSlideTransition : public TTimedTransitionEffect {
  public:
    // Down; every direction but None.
    TSlideTransition();

    std::string_view ClassName() const override { return "TSlideTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Slide"; }
    std::string GetEditor() const override { return "TSlideTransitionEditor"; }

    // The old picture is squeezed into the part it still holds.
    bool ElasticSrc() const { return FElasticSrc; }
    void SetElasticSrc(bool Value) { FElasticSrc = Value; }
    // The new picture is stretched into the part it has reached.
    bool ElasticDst() const { return FElasticDst; }
    void SetElasticDst(bool Value) { FElasticDst = Value; }
    // The old picture moves out instead of the new one moving in.
    bool SlideOut() const { return FSlideOut; }
    void SetSlideOut(bool Value) { FSlideOut = Value; }

    // The rendering mode these settings give for the run's direction; 0 for none.
    int32_t ModeInUse() const;

    // Chooses the mode; the frame count is one per pixel of travel: height - 1 down and up,
    // width - 1 across, the larger side - 1 diagonally, half the larger side - 1 for the centre.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // The base's word with timing, the work bitmap and the worker added (0x0111).
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "ElasticDst", "ElasticSrc", "SlideOut" after the timed keys, as "True" / "False"; with
    // OmitDefaults each only when True.
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

    // The run's mode (1 .. 46), its whole picture and whether it scrolls its work bitmap.
    int32_t Mode = 0;
    TRect ClipR;
    bool DoScroll = false;

  protected:
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedDown; }

  private:
    bool FElasticSrc = false;
    bool FElasticDst = false;
    bool FSlideOut = false;
    TMotionSurface FSurface;
};
