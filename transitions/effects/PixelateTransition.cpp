/*
 * Runs the pixelate effect. Initialize picks the block size and frame count and keeps the switch
 * frame and the scratch buffers in the run's custom data. ExecuteFrame derives each frame's block
 * size from its number and draws it, and GetDelegate hands the run to a fuse on screens that are
 * not true-colour.
 */
#include "transitions/effects/PixelateTransition.h"

#include <algorithm>
#include <fmt/format.h>

#include "transitions/effects/FuseTransition.h"
#include "transitions/effects/PictureFrame.h"

std::unique_ptr<TTransitionEffect> TPixelateTransition::NewInstance() const {
    return std::make_unique<TPixelateTransition>();
}

void TPixelateTransition::SetBoxSize(uint16_t Value) {
    if (Value != 0)
        FBoxSize = Value;
}

TPixelFormat TPixelateTransition::GetPixelFormat(const TTETransitionDevice*) const {
    // Always 24 bits, the format ExecuteFrame demands of the work bitmap and both pictures.
    return pf24bit;
}

void TPixelateTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    FBoxSizeToUse = std::min({int32_t(FBoxSize), Data.Width, Data.Height});
    // With B 50 there are 99 frames and Pass2Frame is 50. Frame F below 50 draws blocks of F + 1
    // on the old picture, and from 50 on, blocks of 100 - F on the new one, so frame 99 gives 1. A
    // picture with no width or height gives B 0 and 0 frames.
    Frames = std::max(2 * FBoxSizeToUse - 1, 0);
    auto custom = std::make_unique<TPixelateData>(Data);
    custom->Pass2Frame = Frames / 2 + 1;
    Data.Custom = std::move(custom);
}

void TPixelateTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                       int32_t) {
    Data.UpdateRect = {0, 0, Data.Width, Data.Height};
    // Without the run's TPixelateData, nothing is drawn.
    auto* custom = dynamic_cast<TPixelateData*>(Data.Custom.get());
    const auto frame =
        custom ? PictureOfFrame(Data, CurrentFrame, custom->Pass2Frame, pf24bit) : std::nullopt;
    if (!frame)
        return;
    const int32_t size = frame->OldPicture ? CurrentFrame + 1 : 2 * FBoxSizeToUse - CurrentFrame;
    // Sizes 1 and 2 use the 2 x 2 drawing, since DrawPixelBlocks needs at least 3.
    if (size >= 3)
        DrawPixelBlocks(frame->Work, frame->Picture, size, custom->Scratch);
    else
        DrawPixelPairs(frame->Work, frame->Picture);
}

TTEInfo TPixelateTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0115;
}

std::unique_ptr<TTransitionEffect>
TPixelateTransition::GetDelegate(const TTETransitionDevice* Device, bool ReturnCopy) const {
    return TFuseTransition::TrueColorDelegate(*this, Device, ReturnCopy);
}

void TPixelateTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* pixelate = dynamic_cast<const TPixelateTransition*>(&Source))
        SetBoxSize(pixelate->FBoxSize);
}

void TPixelateTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto size = ReadIntValue(List, fmt::format("{}BoxSize", Prefix));
        size && *size >= 0 && *size <= 0xFFFF)
        SetBoxSize(uint16_t(*size));
}

void TPixelateTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                        std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    WriteValue(List, fmt::format("{}BoxSize", Prefix), std::to_string(FBoxSize));
}
