#pragma once
// TMaskedTransition: the base of the effects whose frames are shapes (block, circle, diagonal,
// interlaced, radial, waterfall). A descendant computes its frame count (CalcTotalFrames) and
// draws, for a range of frames, the shapes that become visible into a mask (DrawMask); the base
// turns the mask into pixels of the new picture in the work bitmap.
//
// Without smoothing the mask has 1 bit a pixel (0: take the new picture) and a shape is copied in
// at once. With smoothing (a SmoothingLevel, the vector loops and a true-colour device) the mask
// is 8-bit grey and each shape fades in over Levels frames: the newest shape is drawn at MaxLevel
// and every older one StepLevel lower each frame, down to 0 (the new picture); the run renders in
// 32 bits and has Levels - 1 more frames.
//
// Writing a descendant: set CountOfStyles in the constructor; implement CalcTotalFrames and
// DrawMask (draw with the mask canvas's current pen and brush; with SetRects, narrow
// Data.UpdateRect to what the shapes cover, or list them in Data.DirtyRects); override the
// optional answers (UsesMask2, ClearsMask, InvertsMask, SwapsGreyMasks, CountOfSubStyles,
// ReversedStyle) as the effect needs.
//
// Threads: as every effect, the delegate copy runs on the worker.

#include <array>
#include <cstdint>
#include <optional>

#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"
#include "transitions/pixels/MaskCopy.h"

class TMaskedTransition : public TTimedTransitionEffect {
  public:
    static constexpr uint16_t MaxSmoothingLevel = 7;
    // The grey step between two shapes by smoothing level 1 .. 7.
    static constexpr std::array<int32_t, 7> MaskSmoothingSteps = {31, 16, 8, 4, 3, 2, 1};

    // Style 1 .. CountOfStyles, 0 for a random style each run; setting a new one also sets the
    // sub-style to 1 (0 for the random style). Other values are ignored.
    uint16_t Style() const { return FStyle; }
    void SetStyle(uint16_t Value);
    // 1 .. CountOfSubStyles(Style), 0 for random; other values are ignored.
    uint16_t SubStyle() const { return FSubStyle; }
    void SetSubStyle(uint16_t Value);
    // 0 .. 7; other values are ignored.
    uint16_t SmoothingLevel() const { return FSmoothingLevel; }
    void SetSmoothingLevel(uint16_t Value);
    uint16_t CountOfStyles() const { return FCountOfStyles; }

    // The style of this run: Style, or for 0 one drawn once per run (both passes share it).
    uint16_t StyleInUse();
    // The sub-style of this run (drawn once for 0), through ReversedStyle when Reversed.
    uint16_t SubStyleInUse();

    // The sub-style that runs when Reversed is set; unchanged in the base.
    virtual uint16_t ReversedStyle(uint16_t Style, uint16_t SubStyle) const;
    // The frame count of a run without smoothing.
    virtual int32_t CalcTotalFrames(TTETransitionData& Data) = 0;
    // Draws the shapes of frames PrevFrame + 1 .. Frame (Step of them) into Mask with its
    // canvas's pen and brush when Draw is set; with SetRects narrows Data.UpdateRect (the whole
    // picture before the call) to them and may set Data.UnUpdateRect or list Data.DirtyRects.
    virtual void DrawMask(TDib& Mask, int32_t Frame, bool SetRects, bool Draw,
                          TTETransitionData& Data, int32_t PrevFrame, int32_t Step) = 0;
    // A second 1-bit mask so that only newly covered pixels are copied.
    virtual bool UsesMask2() const { return false; }
    // The 1-bit mask's update area is made white again after each frame's copy.
    virtual bool ClearsMask(const TTETransitionDevice*) const { return false; }
    // The drawn shape is what stays covered.
    virtual bool InvertsMask() const { return false; }
    // Smooth runs keep two grey masks, exchanged each frame, and walk the levels downward.
    virtual bool SwapsGreyMasks() const { return false; }
    // Smoothing is in effect: a level, the vector loops and a true-colour device.
    virtual bool UsesSmoothing(const TTETransitionDevice* Device) const;
    // 1 for a style other than 0, 0 for style 0.
    virtual uint16_t CountOfSubStyles(uint16_t Style) const;

    // The run width rounded up to 8 (smooth) or 32 pixels, so mask rows hold whole groups.
    int32_t GetBitmapsWidth(const TTETransitionData& Data) const override;
    TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const override;
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void Finalize(TTETransitionData& Data) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // The inherited word with 0x0035: 0x023F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    std::string GetEditor() const override { return "TMaskedTransitionEditor"; }
    void Assign(const TTransitionEffect& Source) override;
    // "Style", "SubStyle" (omitted when 1) and "SmoothingLevel" (omitted when 0).
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  protected:
    // Descendants set their number of styles in their constructors.
    void SetCountOfStyles(uint16_t Value) { FCountOfStyles = Value; }

    // The grey scheme of a smooth run.
    bool IsSmooth = false;
    int32_t StepLevel = 0;
    int32_t Levels = 0;
    int32_t MaxLevel = 0;
    int32_t MinLevel = 0;
    int32_t TotalFramesNoSmooth = 0;

  private:
    void MaskedFrame(TTETransitionData& Data, int32_t Frame, bool SetRects, bool Draw, bool NoCopy,
                     TDib* Mask2, TDib& Mask, int32_t PrevFrame, int32_t Step);
    void SmoothMaskedFrame(TTETransitionData& Data, int32_t Current, int32_t Previous,
                           int32_t Step);
    void DrawMaskAtLevel(TTETransitionData& Data, int32_t Level, int32_t Frame, int32_t Count);
    void ReleaseMasks();

    uint16_t FStyle = 1;
    uint16_t FSubStyle = 1;
    uint16_t RandomStyle = 0;
    uint16_t RandomSubStyle = 0;
    uint16_t FSmoothingLevel = 0;
    uint16_t FCountOfStyles = 1;
    std::optional<TDib> Frame1bppMaskBmp;
    std::optional<TDib> Frame1bppMaskBmp2;
    std::optional<TDib> Frame8bppMaskBmp;
    std::optional<TDib> Frame8bppMaskBmp2;
    // The grey-mask mixing routine of a smooth run.
    TMaskRampProc FRampProc;
};
