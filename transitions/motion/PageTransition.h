#pragma once
// TPageTransition: the old picture turns over like the page of a book. The page lifts at one
// edge, folds back over itself and is carried across, uncovering the new picture; the folded
// flap shows the page's back, mirrored. In 3-D runs the fold is a curl, a quarter cylinder whose
// front is lit and whose back is shaded (PageArc.h); otherwise it is a sharp crease. Covering
// (Uncover off, or Reversed) runs the motion backwards in time with the new picture as the page,
// laid down over the old one from the other side.
//
// Geometry: in travel coordinates (Travel.h) toward TgtDir, the direction the page moves in,
// every part is a range of whole lines. At V (the frame, or N - F + 1 when covering) the page
// lies flat from V on; before V it curls up (the front of the curl, arc rows from V backwards),
// turns over (the back of the curl, laid over the start of the front) and trails a flat flap
// from V to 2V - 2 x ArcPixelCount. Before the curl the other picture lies flat.
//
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>

#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"
#include "transitions/motion/MotionSurface.h"
#include "transitions/motion/PageArc.h"

// A page's state during a pass (the run data's Custom).
class TPageData : public TTECustomData {
  public:
    using TTECustomData::TTECustomData;

    TPageArc Arc;
    // The page (the old picture when uncovering, the new one when covering) and the page
    // mirrored along the travel.
    const TDib* Bmp = nullptr;
    TDib BmpReversed;
    // The direction the page moves in, the travel length and the extent across it.
    TTEEffectDirection Direction = tedDown;
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Radius = 0;
    bool Uncovering = true;
    // The flap drawn in the last frame is scrolled along rather than drawn again.
    bool DoScroll = true;
    // Travel lines of the flap drawn in the last frame (clipped to the picture) and the
    // unclipped end it had; the edge up to which (uncovering: from 0) or from which (covering:
    // to the far edge) the other picture lies flat.
    int32_t FlapStart = 0;
    int32_t FlapEnd = 0;
    int32_t FlapFarEnd = 0;
    int32_t StaticEdge = 0;
};

class TPageTransition : public TTimedTransitionEffect {
  public:
    // Left; right, left, down, up or random.
    TPageTransition();

    std::string_view ClassName() const override { return "TPageTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Page"; }
    std::string GetEditor() const override { return "TPageTransitionEditor"; }

    // The largest curl radius in pixels (150).
    uint8_t Size() const { return FSize; }
    void SetSize(uint8_t Value) { FSize = Value; }
    // The old picture is turned away (True) rather than the new one laid down.
    bool Uncover() const { return FUncover; }
    void SetUncover(bool Value) { FUncover = Value; }
    // Curl the page (True).
    bool Use3D() const { return FUse3D; }
    void SetUse3D(bool Value) { FUse3D = Value; }

    // Whether a run on the device curls the page: the vector loops, Use3D and true colour.
    bool Is3D(const TTETransitionDevice* Device) const;
    // 32 bits for a curled page (Size above 0); the device's otherwise.
    TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const override;
    // Curl radius min(Size, travel div 3) in 3-D runs, 0 otherwise; travel + arc rows - 1
    // frames.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // The base's word with timing, the work bitmap and the worker added (0x0111).
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "Size", "Uncover", "Use3D" after the timed keys; with OmitDefaults Size only when not 150
    // and each flag only when False.
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  protected:
    std::optional<TTEEffectDirection> SavedDirectionDefault() const override { return tedLeft; }

  private:
    uint8_t FSize = 150;
    bool FUncover = true;
    bool FUse3D = true;
    TMotionSurface FSurface;
};
