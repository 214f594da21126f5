/*
 * Reveals the new picture through an 8 x 8 cell pattern. Each ExecuteFrame marks in BrushBmp the
 * cells of the steps reached since the last frame, then copies the destination into just the cells
 * it newly marked. StyleInUse is asked again at Initialize and on each frame, so RandomStyle holds
 * a drawn style until Finalize clears it after the run's last pass.
 */
#include "transitions/effects/FuseTransition.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/util/basics/Random.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionDevice.h"

std::unique_ptr<TTransitionEffect> TFuseTransition::NewInstance() const {
    return std::make_unique<TFuseTransition>();
}

void TFuseTransition::SetStyle(uint16_t Value) {
    // A value equal to the current style changes nothing, and one above KFuseStyleCount is
    // dropped, so FStyle stays within 0 .. KFuseStyleCount.
    if (Value == FStyle || Value > KFuseStyleCount)
        return;
    FStyle = Value;
}

uint16_t TFuseTransition::StyleInUse() {
    uint16_t style = FStyle;
    if (style == 0) {
        if (RandomStyle == 0)
            RandomStyle = uint16_t(GlobalRandom().Random(KFuseStyleCount) + 1);
        style = RandomStyle;
    }
    // Reversed swaps each style with its partner (2 and 3, 4 and 5, up to 12 and 13): an even
    // style adds 1 and an odd one subtracts 1, while style 1 stays.
    if (Reversed() && style > 1)
        style = style % 2 == 0 ? style + 1 : style - 1;
    return style;
}

void TFuseTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    GlobalRandom().Randomize();
    BrushBmp = {};
    const uint16_t style = StyleInUse();
    // The frame count uses the style after the Reversed swap, so reversing 8 gives 9 and still 63
    // frames.
    Frames = style == 1 || style == 8 || style == 9 ? 63 : 7;
}

void TFuseTransition::Finalize(TTETransitionData& Data) {
    BrushBmp = {};
    // In pass 1 of a two-pass run the drawn style is kept, so pass 2 uses the same one.
    if (Data.PassCount == 1 || Data.Pass == 2)
        RandomStyle = 0;
    TTimedTransitionEffect::Finalize(Data);
}

void TFuseTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                   int32_t Step) {
    Data.UpdateRect = {0, 0, Data.Width, Data.Height};
    TDib* work = Data.Bitmap();
    if (!work || !Data.DstBmp)
        return;
    // The work bitmap already shows the new picture in every cell marked before: only the cells
    // of this frame's steps need copying, which gives what copying through the whole pattern
    // gives.
    const uint16_t style = StyleInUse();
    TFuseCells added{};
    // Steps run from the first one not yet drawn up to CurrentFrame. With CurrentFrame 5 and Step
    // 3 they are 3, 4 and 5, so skipped frames are still marked, and step 0 is never asked for.
    for (int32_t c = std::max(1, CurrentFrame - Step + 1); c <= CurrentFrame; ++c) {
        const TFuseCells cells = FuseStepCells(style, c, Data.Frames);
        for (size_t y = 0; y < 8; ++y) {
            // added keeps only cells not already in BrushBmp, so a cell shared by two steps is
            // copied once.
            added[y] |= uint8_t(cells[y] & ~BrushBmp[y]);
            BrushBmp[y] |= cells[y];
        }
    }
    CopyFuseCells(work->View(), Data.DstBmp->View(), added);
}

TTEInfo TFuseTransition::GetInfo(const TTETransitionDevice* Device) const {
    TTEInfo info = TTimedTransitionEffect::GetInfo(Device) | 0x0135;
    if (Device && !Device->UsingThread())
        info |= tiWorkIsSource;
    return info;
}

void TFuseTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* fuse = dynamic_cast<const TFuseTransition*>(&Source))
        SetStyle(fuse->FStyle);
}

void TFuseTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto style = ReadIntValue(List, fmt::format("{}Style", Prefix));
        style && *style >= 0 && *style <= 0xFFFF)
        SetStyle(uint16_t(*style));
}

void TFuseTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                    std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    if (!OmitDefaults || FStyle != 1)
        WriteValue(List, fmt::format("{}Style", Prefix), std::to_string(FStyle));
}

std::unique_ptr<TTransitionEffect>
TFuseTransition::TrueColorDelegate(const TTransitionEffect& Effect,
                                   const TTETransitionDevice* Device, bool ReturnCopy) {
    const TPixelFormat screen = Device ? Device->PixelFormat() : ScreenPixelFormat(false);
    if (IsTrueColor(screen))
        return Effect.TTransitionEffect::GetDelegate(Device, ReturnCopy);
    auto fuse = std::make_unique<TFuseTransition>();
    fuse->Assign(Effect);
    fuse->SetStyle(1);
    // A fuse runs itself (no delegate of its own), but ask as every effect is asked.
    if (auto delegate = fuse->GetDelegate(Device, false))
        return delegate;
    return fuse;
}
