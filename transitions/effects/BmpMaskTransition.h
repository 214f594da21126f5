#pragma once
// TBmpMaskTransition: reveals the new picture in the order of an 8-bit grey mask: the brightest
// mask pixels change first, the darkest last (a pixel of level m at frame 255 - m). With a
// smoothing level each pixel fades in over 8 .. 128 frames instead of switching at once; that
// needs a true-colour screen and runs in 32 bits. Reversed swaps the order. An empty mask makes
// the run a cut.

#include <cstdint>
#include <optional>
#include <span>

#include "transitions/engine/PicturePlacement.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"
#include "transitions/pixels/MaskCopy.h"

inline constexpr const char* KMaskNot8Bits = "Transition mask should have 8 bits per pixel";

class TBmpMaskTransition : public TTimedTransitionEffect {
  public:
    static constexpr uint16_t MaxSmoothingLevel = 5;

    std::string_view ClassName() const override { return "TBmpMaskTransition"; }
    std::unique_ptr<TTransitionEffect> NewInstance() const override;
    std::string Description() const override { return "Bitmap mask"; }
    std::string GetEditor() const override { return "TBmpMaskTransitionEditor"; }

    // The mask (copied); none or an empty picture empties it. A picture that is not 8-bit
    // throws ETransitionEffectError KMaskNot8Bits and keeps the old mask.
    const TDib* Mask() const { return FMask ? &*FMask : nullptr; }
    void SetMask(const TDib* Value);
    // Stretch, Tile or Zoom; other modes are ignored.
    TFCPictureMode MaskMode() const { return FMaskMode; }
    void SetMaskMode(TFCPictureMode Value);
    // 0 .. MaxSmoothingLevel; other values are ignored.
    uint16_t SmoothingLevel() const { return FSmoothingLevel; }
    void SetSmoothingLevel(uint16_t Value);

    // Smoothing runs: the vector loops exist, a level is set and the device is true-colour.
    bool SmoothMaskUsable(const TTETransitionDevice* Device) const;
    TPixelFormat GetPixelFormat(const TTETransitionDevice* Device) const override;
    // The run's width rounded up to 8 (smooth, or 4-bit) or 4 pixels, so mask and picture rows
    // hold whole groups.
    int32_t GetBitmapsWidth(const TTETransitionData& Data) const override;
    void Initialize(TTETransitionData& Data, int32_t& Frames) override;
    void ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t PrevFrame,
                      int32_t Step) override;
    // 0x073F.
    TTEInfo GetInfo(const TTETransitionDevice* Device) const override;
    // With an empty mask, a cut assigned from this effect.
    std::unique_ptr<TTransitionEffect> GetDelegate(const TTETransitionDevice* Device,
                                                   bool ReturnCopy) const override;
    void Assign(const TTransitionEffect& Source) override;
    // "MaskMode" (by name, omitted for Stretch), "SmoothingLevel" (omitted for 0) and "Mask":
    // "0" and the mask as an 8-bit bitmap file in hexadecimal (omitted when empty).
    void LoadFromStrings(const TTEStrings& List, std::string_view Prefix) override;
    void SaveToStrings(TTEStrings& List, bool OmitDefaults, std::string_view Prefix) const override;

  private:
    std::optional<TDib> FMask;
    TFCPictureMode FMaskMode = fcpmStretch;
    uint16_t FSmoothingLevel = 0;
};

// The run data of a mask run: the mask fitted to the run and whether the run is smooth.
class TBmpMaskData : public TTECustomData {
  public:
    using TTECustomData::TTECustomData;

    bool IsSmooth = false;
    // The two smoothing routines of a smooth run (for levels from 255 down to 0, and below).
    TBmpMaskProc SubtractProc;
    TBmpMaskProc AddProc;
    TDib MaskBmp;
};

// A mask picture of grey levels (rows top-down, Width bytes each): 8 bits with the grey palette.
// Empty when the sizes do not match the levels or are refused.
TDib GreyMaskPicture(int32_t Width, int32_t Height, std::span<const uint8_t> Levels);
