#include "transitions/effects/BmpMaskTransition.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <fmt/format.h>

#include "transitions/engine/FlickerFreeTransition.h"
#include "transitions/engine/TransitionDevice.h"

namespace {

// Frames a pixel takes to fade in, by smoothing level 1 .. 5.
constexpr std::array<int32_t, 5> KBmpMaskSmoothingSteps = {8, 16, 32, 64, 128};

bool MaskModeAllowed(TFCPictureMode Mode) {
    return Mode == fcpmStretch || Mode == fcpmTile || Mode == fcpmZoom;
}

// The mask as a bitmap file: file header, information header, 256 palette entries, rows
// bottom-up (the layout the picture already has).
std::vector<uint8_t> MaskFileBytes(const TDib& Mask) {
    const TLogPalette& palette = *Mask.Palette();
    const uint32_t paletteBytes = 256 * 4;
    const uint32_t offset = 14 + 40 + paletteBytes;
    const uint32_t imageBytes = uint32_t(Mask.ByteSize());
    std::vector<uint8_t> bytes(offset + imageBytes);
    const auto put16 = [&](size_t at, uint32_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, uint32_t(Mask.Width()));
    put32(22, uint32_t(Mask.Height()));
    put16(26, 1);
    put16(28, 8);
    put32(34, imageBytes);
    put32(46, 256);
    for (int32_t i = 0; i < 256; ++i) {
        const TPaletteEntry entry = palette.Entry(i);
        bytes[54 + 4 * i] = entry.Blue;
        bytes[54 + 4 * i + 1] = entry.Green;
        bytes[54 + 4 * i + 2] = entry.Red;
    }
    std::memcpy(bytes.data() + offset, Mask.Bits(), imageBytes);
    return bytes;
}

// An uncompressed 8-bit bitmap file as a mask; nothing for any other content.
std::optional<TDib> MaskFromFileBytes(std::span<const uint8_t> Bytes) {
    const auto get16 = [&](size_t at) { return uint32_t(Bytes[at]) | uint32_t(Bytes[at + 1]) << 8; };
    const auto get32 = [&](size_t at) { return get16(at) | get16(at + 2) << 16; };
    if (Bytes.size() < 54 || Bytes[0] != 'B' || Bytes[1] != 'M')
        return std::nullopt;
    const uint32_t offset = get32(10);
    const uint32_t headerSize = get32(14);
    const int32_t width = int32_t(get32(18));
    const int32_t height = int32_t(get32(22));
    if (headerSize < 40 || get16(28) != 8 || get32(30) != 0 || width <= 0 || height <= 0)
        return std::nullopt;
    uint32_t colours = get32(46);
    if (colours == 0 || colours > 256)
        colours = 256;
    const size_t paletteAt = 14 + size_t(headerSize);
    if (paletteAt + 4 * size_t(colours) > Bytes.size())
        return std::nullopt;
    std::vector<TPaletteEntry> entries(colours);
    for (uint32_t i = 0; i < colours; ++i)
        entries[i] = {Bytes[paletteAt + 4 * i + 2], Bytes[paletteAt + 4 * i + 1],
                      Bytes[paletteAt + 4 * i], 0};
    const TLogPalette palette(std::move(entries));
    TDib mask;
    if (!mask.Setup({width, height, pf8bit}, &palette))
        return std::nullopt;
    if (offset > Bytes.size() || Bytes.size() - offset < mask.ByteSize())
        return std::nullopt;
    std::memcpy(mask.Bits(), Bytes.data() + offset, mask.ByteSize());
    return mask;
}

std::string HexText(std::span<const uint8_t> Bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(Bytes.size() * 2);
    for (uint8_t b : Bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// FIXME: the transitions' shared mask routines take the two loops below over once they exist.

// Copies the new pixel wherever the mask value m lies in Low .. High. Mask and pictures have the
// same width, so pixel x of row y is the same pixel in all three. Whole pixels are selected
// rather than branched on, which the compiler turns into vector code.
template <size_t Bytes>
void CopyRowRange(uint8_t* To, const uint8_t* From, const uint8_t* Mask, int32_t Width,
                  uint32_t Low, uint32_t High) {
    using TPixel = std::conditional_t<Bytes == 4, uint32_t,
                                      std::conditional_t<Bytes == 2, uint16_t, uint8_t>>;
    for (int32_t x = 0; x < Width; ++x) {
        TPixel to, from;
        std::memcpy(&to, To + size_t(x) * Bytes, Bytes);
        std::memcpy(&from, From + size_t(x) * Bytes, Bytes);
        const bool take = uint32_t(Mask[x]) - Low <= High - Low;
        to = take ? from : to;
        std::memcpy(To + size_t(x) * Bytes, &to, Bytes);
    }
}

void CopyMaskRange(TDibView Work, TConstDibView New, TConstDibView Mask, TPixelFormat Format,
                   int32_t High, int32_t Low) {
    const int32_t width = std::min({Work.Width(), New.Width(), Mask.Width()});
    const int32_t height = std::min({Work.Height(), New.Height(), Mask.Height()});
    if (High < Low || High < 0 || Low > 255)
        return;
    const uint32_t low = uint32_t(std::max(Low, 0));
    const uint32_t high = uint32_t(std::min(High, 255));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* mask = Mask.Row(y);
        const uint8_t* from = New.Row(y);
        uint8_t* to = Work.Row(y);
        switch (Format) {
        case pf4bit:
            for (int32_t x = 0; x < width; ++x)
                if (mask[x] >= low && mask[x] <= high) {
                    const uint8_t nibble = (x & 1) ? 0x0F : 0xF0;
                    to[x >> 1] = uint8_t((to[x >> 1] & ~nibble) | (from[x >> 1] & nibble));
                }
            break;
        case pf8bit: CopyRowRange<1>(to, from, mask, width, low, high); break;
        case pf15bit:
        case pf16bit: CopyRowRange<2>(to, from, mask, width, low, high); break;
        case pf24bit:
            for (int32_t x = 0; x < width; ++x)
                if (mask[x] >= low && mask[x] <= high)
                    std::memcpy(to + size_t(x) * 3, from + size_t(x) * 3, 3);
            break;
        case pf32bit: CopyRowRange<4>(to, from, mask, width, low, high); break;
        default: return;
        }
    }
}

// The smoothing mix of 32-bit pixels at Level: a pixel of mask value m takes the weight
// w = clamp(m - Level, 0, Steps) x 256 / Steps, each channel
//   old + floor((new - old) x w / 256) = (old x (256 - w) + new x w) div 256,
// so it starts to change when Level falls below m and has fully changed Steps levels later. A
// row goes in chunks: the chunk's weights are spread to its bytes first, then the bytes are
// mixed in one loop the compiler turns into vector code (the sums fit 16 bits).
// Weights only grow from frame to frame and the work bitmap starts as the old picture, so a
// chunk whose pixels all still have weight 0, or all had 256 already at PrevLevel, holds its
// result and is skipped.
void ApplyBmpMask(TDibView Work, TConstDibView New, TConstDibView Old, TConstDibView Mask,
                  int32_t Steps, int32_t Level, int32_t PrevLevel) {
    constexpr int32_t KChunk = 256;
    const int32_t width = std::min({Work.Width(), New.Width(), Old.Width(), Mask.Width()});
    const int32_t height = std::min({Work.Height(), New.Height(), Old.Height(), Mask.Height()});
    const int32_t unit = 256 / Steps;
    uint16_t weights[KChunk * 4];
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* mask = Mask.Row(y);
        const uint8_t* from = New.Row(y);
        const uint8_t* old = Old.Row(y);
        uint8_t* to = Work.Row(y);
        for (int32_t x0 = 0; x0 < width; x0 += KChunk) {
            const int32_t count = std::min(KChunk, width - x0);
            uint8_t low = 255, high = 0;
            for (int32_t i = 0; i < count; ++i) {
                low = std::min(low, mask[x0 + i]);
                high = std::max(high, mask[x0 + i]);
            }
            if (int32_t(high) <= Level || int32_t(low) - PrevLevel >= Steps)
                continue;
            for (int32_t i = 0; i < count; ++i) {
                const uint16_t w =
                    uint16_t(std::clamp(int32_t(mask[x0 + i]) - Level, 0, Steps) * unit);
                weights[4 * i] = weights[4 * i + 1] = weights[4 * i + 2] = weights[4 * i + 3] = w;
            }
            const size_t at = size_t(x0) * 4;
            for (int32_t j = 0; j < 4 * count; ++j) {
                const uint16_t w = weights[j];
                to[at + j] = uint8_t(uint16_t(old[at + j] * uint16_t(256 - w) + from[at + j] * w) >> 8);
            }
        }
    }
}

} // namespace

std::unique_ptr<TTransitionEffect> TBmpMaskTransition::NewInstance() const {
    return std::make_unique<TBmpMaskTransition>();
}

void TBmpMaskTransition::SetMask(const TDib* Value) {
    if (!Value || Value->Empty()) {
        FMask.reset();
        return;
    }
    if (Value->Format() != pf8bit)
        throw ETransitionEffectError(KMaskNot8Bits);
    TDib copy = Value->Clone();
    if (copy.Empty())
        throw std::bad_alloc();
    FMask = std::move(copy);
}

void TBmpMaskTransition::SetMaskMode(TFCPictureMode Value) {
    if (MaskModeAllowed(Value))
        FMaskMode = Value;
}

void TBmpMaskTransition::SetSmoothingLevel(uint16_t Value) {
    if (Value <= MaxSmoothingLevel)
        FSmoothingLevel = Value;
}

bool TBmpMaskTransition::SmoothMaskUsable(const TTETransitionDevice* Device) const {
    const TPixelFormat format = Device ? Device->PixelFormat() : ScreenPixelFormat(false);
    return MMXAvailable() && FSmoothingLevel > 0 && IsTrueColor(format);
}

TPixelFormat TBmpMaskTransition::GetPixelFormat(const TTETransitionDevice* Device) const {
    if (SmoothMaskUsable(Device))
        return pf32bit;
    return TTimedTransitionEffect::GetPixelFormat(Device);
}

int32_t TBmpMaskTransition::GetBitmapsWidth(const TTETransitionData& Data) const {
    const int32_t group =
        SmoothMaskUsable(&Data.Device) || Data.PixelFormat == pf4bit ? 8 : 4;
    return (Data.Width + group - 1) / group * group;
}

void TBmpMaskTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    if (!FMask || FMask->Format() != pf8bit)
        throw ETransitionEffectError(KMaskNot8Bits);
    Frames = 254;
    auto custom = std::make_unique<TBmpMaskData>(Data);
    custom->IsSmooth = SmoothMaskUsable(&Data.Device);
    if (custom->IsSmooth) {
        custom->SmoothSteps = KBmpMaskSmoothingSteps[size_t(FSmoothingLevel) - 1];
        Frames += custom->SmoothSteps - 1;
    }
    const int32_t width = Data.Bitmap() ? Data.Bitmap()->Width() : GetBitmapsWidth(Data);
    if (!custom->MaskBmp.Setup({width, Data.Height, pf8bit}, FMask->Palette()))
        throw std::bad_alloc();
    const TRect whole{0, 0, width, Data.Height};
    // Reversed draws the mask inverted (m becomes 255 - m): the order of the reveal turns round.
    DrawPictureMode(*FMask, FMaskMode, 0, whole, whole, whole, custom->MaskBmp,
                    Reversed() ? NOTSRCCOPY : SRCCOPY);
    Data.Custom = std::move(custom);
}

void TBmpMaskTransition::ExecuteFrame(TTETransitionData& Data, int32_t CurrentFrame,
                                      int32_t PrevFrame, int32_t) {
    auto& custom = static_cast<TBmpMaskData&>(*Data.Custom);
    Data.UpdateRect = {0, 0, Data.Width, Data.Height};
    Data.UnUpdateRect = {};
    if (custom.IsSmooth)
        ApplyBmpMask(Data.Bitmap()->View(), Data.DstBmp->View(), Data.SrcBmp()->View(),
                     custom.MaskBmp.View(), custom.SmoothSteps, 255 - CurrentFrame,
                     255 - PrevFrame);
    else
        CopyMaskRange(Data.Bitmap()->View(), Data.DstBmp->View(), custom.MaskBmp.View(),
                      Data.PixelFormat, 255 - PrevFrame, 255 - CurrentFrame);
}

TTEInfo TBmpMaskTransition::GetInfo(const TTETransitionDevice* Device) const {
    return TTimedTransitionEffect::GetInfo(Device) | 0x0535;
}

std::unique_ptr<TTransitionEffect>
TBmpMaskTransition::GetDelegate(const TTETransitionDevice* Device, bool ReturnCopy) const {
    if (!FMask) {
        auto cut = std::make_unique<TFlickerFreeTransition>();
        cut->Assign(*this);
        return cut;
    }
    return TTimedTransitionEffect::GetDelegate(Device, ReturnCopy);
}

void TBmpMaskTransition::Assign(const TTransitionEffect& Source) {
    TTimedTransitionEffect::Assign(Source);
    if (const auto* mask = dynamic_cast<const TBmpMaskTransition*>(&Source)) {
        SetMask(mask->Mask());
        SetMaskMode(mask->FMaskMode);
        SetSmoothingLevel(mask->FSmoothingLevel);
    }
}

void TBmpMaskTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto mode = ReadValue(List, fmt::format("{}MaskMode", Prefix)))
        SetMaskMode(PictureModeFromName(*mode));
    if (const auto level = ReadIntValue(List, fmt::format("{}SmoothingLevel", Prefix));
        level && *level >= 0)
        SetSmoothingLevel(uint16_t(std::min<int32_t>(*level, 0xFFFF)));
    if (const auto text = ReadValue(List, fmt::format("{}Mask", Prefix))) {
        std::vector<uint8_t> bytes;
        const size_t count = text->empty() ? 0 : (text->size() - 1) / 2;
        bytes.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const int high = HexDigit((*text)[1 + 2 * i]);
            const int low = HexDigit((*text)[2 + 2 * i]);
            if (high < 0 || low < 0)
                return;
            bytes.push_back(uint8_t(high << 4 | low));
        }
        if (auto mask = MaskFromFileBytes(bytes))
            FMask = std::move(*mask);
        else if (bytes.empty())
            FMask.reset();
    }
}

void TBmpMaskTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                       std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    if (!OmitDefaults || FMaskMode != fcpmStretch)
        WriteValue(List, fmt::format("{}MaskMode", Prefix), PictureModeName(FMaskMode));
    if (!OmitDefaults || FSmoothingLevel != 0)
        WriteValue(List, fmt::format("{}SmoothingLevel", Prefix), std::to_string(FSmoothingLevel));
    if (!OmitDefaults || FMask)
        WriteValue(List, fmt::format("{}Mask", Prefix),
                   FMask ? "0" + HexText(MaskFileBytes(*FMask)) : std::string("0"));
}

TDib GreyMaskPicture(int32_t Width, int32_t Height, std::span<const uint8_t> Levels) {
    TDib mask;
    if (Width <= 0 || Height <= 0 || Levels.size() != size_t(Width) * size_t(Height) ||
        !mask.Setup({Width, Height, pf8bit}, &GreyPalette()))
        return {};
    for (int32_t y = 0; y < Height; ++y)
        std::memcpy(mask.Row(y), Levels.data() + size_t(y) * size_t(Width), size_t(Width));
    return mask;
}
