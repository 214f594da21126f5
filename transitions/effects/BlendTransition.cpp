#include "transitions/effects/BlendTransition.h"

#include <algorithm>
#include <cstring>

#include "transitions/engine/FlickerFreeTransition.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/engine/TransitionRegistry.h"

namespace {

bool IsHighColor(TPixelFormat Format) { return Format == pf15bit || Format == pf16bit; }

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

// The mix of old and new at a level, per channel:
//   out = old + floor((new - old) x w / 256) = (old x (256 - w) + new x w) div 256
// (256 x old is a multiple of 256, so the floor moves onto the sum, which fits 16 bits). The
// weight w is the level on the vector path; the general loop weighs levels above 128 one more
// (L + 1), so that its result there equals new + floor((old - new) x (255 - L) / 256). 15- and
// 16-bit channels use w = 8L with levels 0 .. 31.
// FIXME: the transitions' shared pixel routines take this over once they exist.
void BlendBytes(uint8_t* Out, const uint8_t* New, const uint8_t* Old, size_t Count, uint32_t W) {
    const uint32_t keep = 256 - W;
    for (size_t i = 0; i < Count; ++i)
        Out[i] = uint8_t((uint32_t(Old[i]) * keep + uint32_t(New[i]) * W) >> 8);
}

// One 16-bit pixel word; Shift places the 5- or 6-bit green.
template <int GreenBits> uint16_t BlendWord(uint16_t Old, uint16_t New, uint32_t W) {
    constexpr uint32_t greenMask = (1u << GreenBits) - 1;
    const auto mix = [W](uint32_t o, uint32_t n) { return (o * (256 - W) + n * W) >> 8; };
    const uint32_t blue = mix(Old & 31u, New & 31u);
    const uint32_t green = mix((Old >> 5) & greenMask, (New >> 5) & greenMask);
    const uint32_t red = mix((Old >> (5 + GreenBits)) & 31u, (New >> (5 + GreenBits)) & 31u);
    return uint16_t(blue | green << 5 | red << (5 + GreenBits));
}

template <int GreenBits>
void BlendWords(uint8_t* Out, const uint8_t* New, const uint8_t* Old, size_t Count, uint32_t W) {
    for (size_t i = 0; i < Count; ++i) {
        uint16_t o, n;
        std::memcpy(&o, Old + 2 * i, 2);
        std::memcpy(&n, New + 2 * i, 2);
        const uint16_t r = BlendWord<GreenBits>(o, n, W);
        std::memcpy(Out + 2 * i, &r, 2);
    }
}

// Blends the whole blocks of three pictures of one format at Level.
void BlendPictureBlocks(TDibView Output, TConstDibView New, TConstDibView Old, int32_t Level,
                        TPixelFormat Format) {
    const size_t bytes = std::min({Output.ByteSize(), New.ByteSize(), Old.ByteSize()});
    const uint32_t level = uint32_t(std::clamp(Level, 0, 255));
    switch (Format) {
    case pf15bit:
        BlendWords<5>(Output.Bits(), New.Bits(), Old.Bits(), bytes / 2, 8 * std::min(level, 31u));
        break;
    case pf16bit:
        BlendWords<6>(Output.Bits(), New.Bits(), Old.Bits(), bytes / 2, 8 * std::min(level, 31u));
        break;
    default: {
        const bool vectorPath = MMXAvailable() && bytes > 4095;
        const uint32_t weight = !vectorPath && level > 128 ? level + 1 : level;
        BlendBytes(Output.Bits(), New.Bits(), Old.Bits(), bytes, weight);
        break;
    }
    }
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
    if (!IsHighColor(format) && MMXAvailable())
        return;
    const TDib* source = Data.SrcBmp();
    const TDib* destination = Data.DstBmp;
    const int64_t bytes =
        int64_t(ScanLineSize(GetBitmapsWidth(Data), format, 32)) * int64_t(Data.Height);
    if (bytes < 4 || !source || !destination || source->ByteSize() < size_t(bytes) ||
        destination->ByteSize() < size_t(bytes)) {
        EqualPerc = 0;
        return;
    }
    const int64_t words = bytes / 4;
    EqualPerc = int32_t(CountEqualWords(destination->Bits(), source->Bits(), words) * 100 / words);
}

void TBlendTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame, int32_t,
                                    int32_t) {
    // Words the pictures share keep their value at every level, and the work bitmap starts as
    // the old picture: skipping them (EqualPerc) would change nothing, so all are blended.
    BlendPictureBlocks(Data.Bitmap()->View(), Data.DstBmp->View(), Data.SrcBmp()->View(),
                       CurrentFrame, Data.PixelFormat);
    Data.UpdateRect = {0, 0, Data.Width, Data.Height};
}

TTEInfo TBlendTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0135;
}

std::unique_ptr<TTransitionEffect> TBlendTransition::GetDelegate(const TTETransitionDevice* Device,
                                                                 bool ReturnCopy) const {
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
    fuse->LoadFromStrings({"Style=1"}, "");
    auto delegate = fuse->GetDelegate(Device, false);
    return delegate ? std::move(delegate) : std::move(fuse);
}
