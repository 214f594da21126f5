/*
 * Drives the blur run. Initialize sets 2R frames and stores R + 1, the first frame of the new
 * picture, in the run data. Each frame then blurs the picture PictureOfFrame hands back, at a
 * radius that grows on the old picture and shrinks to 0 on the new. The radius changes only
 * through SetRadius, which Assign and LoadFromStrings also use, so it stays within 1 .. 50.
 */
#include "transitions/effects/BlurTransition.h"

#include <fmt/format.h>

#include "transitions/effects/FuseTransition.h"
#include "transitions/effects/PictureFrame.h"

std::unique_ptr<TTransitionEffect> TBlurTransition::NewInstance() const {
    return std::make_unique<TBlurTransition>();
}

void TBlurTransition::SetRadius(int32_t Value) {
    if (Value >= 1 && Value <= KMaxBlurRadius)
        FRadius = uint8_t(Value);
}

TPixelFormat TBlurTransition::GetPixelFormat(const TTETransitionDevice*) const {
    return pf24bit;
}

void TBlurTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    TTimedTransitionEffect::Initialize(Data, Frames);
    // Replaces the count the base class set; with R = 50 the run has 100 frames and the new
    // picture starts at frame 51.
    Frames = 2 * int32_t(FRadius);
    auto custom = std::make_unique<TBlurData>(Data);
    custom->Pass2Frame = int32_t(FRadius) + 1;
    Data.Custom = std::move(custom);
}

void TBlurTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                   int32_t) {
    Data.UpdateRect = {0, 0, Data.Width, Data.Height};
    auto* custom = dynamic_cast<TBlurData*>(Data.Custom.get());
    const auto frame =
        custom ? PictureOfFrame(Data, CurrentFrame, custom->Pass2Frame, pf24bit) : std::nullopt;
    // Without run data of this type or a picture for the frame nothing is drawn, though the whole
    // area is still marked for update.
    if (!frame)
        return;
    // With R = 50, frame 50 blurs the old picture at radius 50, frame 51 the new one at 49, and
    // frame 100 at 0, which is the new picture itself.
    const int32_t radius = frame->OldPicture ? CurrentFrame : 2 * int32_t(FRadius) - CurrentFrame;
    BlurWithWhiteMargin(frame->Work, frame->Picture, radius, custom->Scratch);
}

TTEInfo TBlurTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0115;
}

std::unique_ptr<TTransitionEffect> TBlurTransition::GetDelegate(const TTETransitionDevice* Device,
                                                                bool ReturnCopy) const {
    return TFuseTransition::TrueColorDelegate(*this, Device, ReturnCopy);
}

void TBlurTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* blur = dynamic_cast<const TBlurTransition*>(&Source))
        SetRadius(blur->FRadius);
}

void TBlurTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto radius = ReadIntValue(List, fmt::format("{}Radius", Prefix)))
        SetRadius(*radius);
}

void TBlurTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                    std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    WriteValue(List, fmt::format("{}Radius", Prefix), std::to_string(FRadius));
}
