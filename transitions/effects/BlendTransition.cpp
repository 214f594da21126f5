/*
 * The cross-fade. Initialize sets the frame count from the run's pixel format and, where the
 * general blending loop runs (15- and 16-bit formats, or no MMX), measures EqualPerc, the share of
 * 32-bit words the old and new pictures hold in common. ExecuteFrame then has BlendPictures mix
 * the whole work bitmap at level CurrentFrame with that share. GetPixelFormat drops 32 bits to 24
 * without MMX. GetDelegate hands non-true-colour devices to the fuse dissolve of style 1, or to a
 * cut when no such class can be created.
 */
#include "transitions/effects/BlendTransition.h"

#include <cstring>

#include "transitions/engine/FlickerFreeTransition.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/engine/TransitionRegistry.h"
#include "transitions/pixels/PixelBlend.h"

namespace {

bool IsHighColor(TPixelFormat Format) {
    return Format == pf15bit || Format == pf16bit;
}

// Words that hold the same value at the same place in two blocks of Count words.
int64_t CountEqualWords(const uint8_t* A, const uint8_t* B, int64_t Count) {
    int64_t equal = 0;
    for (int64_t i = 0; i < Count; ++i) {
        uint32_t a, b;
        std::memcpy(&a, A + 4 * i, 4);
        std::memcpy(&b, B + 4 * i, 4);
        equal += a == b;
    }
    return equal;
}

} // namespace

std::unique_ptr<TTransitionEffect> TBlendTransition::NewInstance() const {
    return std::make_unique<TBlendTransition>();
}

TPixelFormat TBlendTransition::GetPixelFormat(const TTETransitionDevice* Device) const {
    const TPixelFormat format = TTimedTransitionEffect::GetPixelFormat(Device);
    return format == pf32bit && !MMXAvailable() ? pf24bit : format;
}

void TBlendTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    const TPixelFormat format = Data.PixelFormat;
    Frames = IsHighColor(format) ? 31 : 254;
    // With MMX outside 15 and 16 bits, EqualPerc is left untouched: 0 on a new instance.
    if (!IsHighColor(format) && MMXAvailable())
        return;
    const TDib* source = Data.SrcBmp();
    const TDib* destination = Data.DstBmp;
    const int64_t bytes =
        int64_t(ScanLineSize(GetBitmapsWidth(Data), format, 32)) * int64_t(Data.Height);
    // An empty block or a missing or short picture gives 0, so the count never reads beyond either
    // picture's bytes.
    if (bytes < 4 || !source || !destination || source->ByteSize() < size_t(bytes) ||
        destination->ByteSize() < size_t(bytes)) {
        EqualPerc = 0;
        return;
    }
    const int64_t words = bytes / 4;
    // Multiplied in 64 bits before the division, which truncates: for example, 37 equal words of
    // 100 give 37.
    EqualPerc = int32_t(CountEqualWords(destination->Bits(), source->Bits(), words) * 100 / words);
}

void TBlendTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                    int32_t) {
    BlendPictures(Data.Bitmap()->View(), Data.DstBmp->View(), Data.SrcBmp()->View(), EqualPerc,
                  CurrentFrame, Data.PixelFormat);
    Data.UpdateRect = {0, 0, Data.Width, Data.Height};
}

TTEInfo TBlendTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0135;
}

std::unique_ptr<TTransitionEffect> TBlendTransition::GetDelegate(const TTETransitionDevice* Device,
                                                                 bool ReturnCopy) const {
    // Without a device, the screen's current format decides.
    const TPixelFormat format = Device ? Device->PixelFormat() : ScreenPixelFormat(false);
    if (IsTrueColor(format))
        return TTimedTransitionEffect::GetDelegate(Device, ReturnCopy);
    // The fuse dissolve is found by name, so the blend does not depend on its module.
    auto fuse = CreateTransition("TFuseTransition");
    if (!fuse) {
        // Blending palette indices would mix colours at random: without the dissolve, a cut.
        auto cut = std::make_unique<TFlickerFreeTransition>();
        cut->Assign(*this);
        return cut;
    }
    fuse->Assign(*this);
    // Assigned first so the time and settings carry over; the style is then set over them.
    fuse->LoadFromStrings({"Style=1"}, "");
    auto delegate = fuse->GetDelegate(Device, false);
    // The fuse's own delegate when it has one, otherwise the fuse itself.
    return delegate ? std::move(delegate) : std::move(fuse);
}
