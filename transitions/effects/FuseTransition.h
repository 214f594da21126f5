#pragma once
// TFuseTransition: dissolves into the new picture through an 8 x 8 pattern that fills in step by
// step (by a dither order, by lines, by squares, by a spiral or by diagonals: 13 styles, see
// FusePattern.h). Every marked pattern cell, repeated over the whole picture, shows the new
// picture; what the pattern still lacks after the last frame appears with the end of the pass.
// It only copies whole pixels, so it runs in every pixel format: the blend, pixelate and blur
// transitions hand their runs to a fuse of style 1 on screens that are not true-colour.
//
// Style 0 draws a style at random (from the process-wide generator) once per run; both passes of
// a two-pass run share it. Every run reseeds that generator from the clock, so the program's
// later random choices depend on when a fuse ran.
//
// Threads: as every effect (TransitionEffect.h).

#include <cstdint>

#include "transitions/effects/FusePattern.h"
#include "transitions/engine/TransitionEffect.h"

class TFuseTransition : public TTimedTransitionEffect {
  public:
    std::string_view ClassName() const override { return "TFuseTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Fuse"; }
    std::string GetEditor() const override { return "TFuseTransitionEditor"; }

    int32_t CountOfStyles() const { return KFuseStyleCount; }
    // 1 .. 13, or 0 for a style drawn at random; values above CountOfStyles are ignored.
    uint16_t Style() const { return FStyle; }
    void SetStyle(uint16_t Value);
    // The style a run draws: Style, or the style drawn for style 0 (drawn here when the run has
    // none yet); with Reversed the styles swap in pairs 2-3, 4-5, ... 12-13 (1 stays).
    uint16_t StyleInUse();

    // Reseeds the generator from the clock; 63 frames for styles 1, 8 and 9, 7 for the others.
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    // Forgets the random style after the run's last pass.
    void Finalize(TTETransitionData& Data) override;
    // Marks the cells of every step up to the current frame and copies the new picture into the
    // cells marked since the last frame.
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // 0x033F; with 0x0080 as well (the work bitmap may be the source itself) when the device
    // runs the frames on its own thread.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "Style" (omitted for 1 when leaving out defaults).
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

    // The delegate of an effect that needs true colour: its own on a true-colour screen (Device's,
    // or without one this screen), otherwise a fuse of style 1 given the effect's shared settings
    // (time, passes, two-pass options).
    static std::unique_ptr<TTransitionEffect> TrueColorDelegate(const TTransitionEffect& Effect,
                                                                const TTETransitionDevice* Device,
                                                                bool ReturnCopy);

  private:
    uint16_t FStyle = 1;
    // The style drawn for style 0; 0 while none is drawn.
    uint16_t RandomStyle = 0;
    // The cells marked so far in this pass.
    TFuseCells BrushBmp{};
};
