/*
 * Runs the bitmap-mask transition and keeps its settings. Initialize fits the stored 8-bit mask to
 * the run's size, inverted when reversed, and sets the frame count. Each frame copies in the new
 * picture's pixels whose mask level the threshold 255 - frame has reached, either at once or, in a
 * smooth run, through the two generated fade routines. The mask is saved as "0" and a bitmap file
 * in hexadecimal, and is read back through the same layout.
 */
#include "transitions/effects/BmpMaskTransition.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fmt/format.h>

#include "transitions/engine/FlickerFreeTransition.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/pixels/MaskCopy.h"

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
    // The pixel data starts after the 14-byte file header, the 40-byte information header and 256
    // four-byte palette entries, at byte 1078.
    const uint32_t offset = 14 + 40 + paletteBytes;
    const uint32_t imageBytes = uint32_t(Mask.ByteSize());
    // Zero-filled, so the fields left unwritten (reserved words, compression, resolution,
    // important colours, each palette entry's fourth byte) stay 0.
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
    const auto get16 = [&](size_t at) {
        return uint32_t(Bytes[at]) | uint32_t(Bytes[at + 1]) << 8;
    };
    const auto get32 = [&](size_t at) { return get16(at) | get16(at + 2) << 16; };
    if (Bytes.size() < 54 || Bytes[0] != 'B' || Bytes[1] != 'M')
        return std::nullopt;
    const uint32_t offset = get32(10);
    const uint32_t headerSize = get32(14);
    const int32_t width = int32_t(get32(18));
    const int32_t height = int32_t(get32(22));
    // Refuses other bit depths, any compression and non-positive sizes; a top-down file's negative
    // height turns non-positive through the int32_t cast and is refused too.
    if (headerSize < 40 || get16(28) != 8 || get32(30) != 0 || width <= 0 || height <= 0)
        return std::nullopt;
    uint32_t colours = get32(46);
    // A count of 0 or above 256 is read as 256 entries.
    if (colours == 0 || colours > 256)
        colours = 256;
    // The palette follows the information header, whose stated size may exceed 40.
    const size_t paletteAt = 14 + size_t(headerSize);
    if (paletteAt + 4 * size_t(colours) > Bytes.size())
        return std::nullopt;
    std::vector<TPaletteEntry> entries(colours);
    // Each file entry holds blue, green, red; the initializer takes them in reverse, red first.
    for (uint32_t i = 0; i < colours; ++i)
        entries[i] = {Bytes[paletteAt + 4 * i + 2], Bytes[paletteAt + 4 * i + 1],
                      Bytes[paletteAt + 4 * i], 0};
    const TLogPalette palette(std::move(entries));
    TDib mask;
    if (!mask.Setup({width, height, pf8bit}, &palette))
        return std::nullopt;
    // Checked after Setup, since only the set-up picture knows its padded size; the pixels are
    // copied whole, so the file's rows must share that padding and order.
    if (offset > Bytes.size() || Bytes.size() - offset < mask.ByteSize())
        return std::nullopt;
    std::memcpy(mask.Bits(), Bytes.data() + offset, mask.ByteSize());
    return mask;
}

// Two upper-case digits per byte, high nibble first: the byte 0x3A gives "3A".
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

// The value of one hexadecimal digit in either case; any other character gives -1, which makes
// LoadFromStrings drop the mask text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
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
    // The copy is checked before FMask changes, so an empty clone, taken as an allocation failure,
    // leaves the old mask in place.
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
    // Width 101 rounds to 104 with either group; width 99 rounds to 100 with 4 and to 104 with 8.
    const int32_t group = SmoothMaskUsable(&Data.Device) || Data.PixelFormat == pf4bit ? 8 : 4;
    return (Data.Width + group - 1) / group * group;
}

void TBmpMaskTransition::Initialize(TTETransitionData& Data, int32_t& Frames) {
    if (!FMask || FMask->Format() != pf8bit)
        throw ETransitionEffectError(KMaskNot8Bits);
    Frames = 254;
    auto custom = std::make_unique<TBmpMaskData>(Data);
    custom->IsSmooth = SmoothMaskUsable(&Data.Device);
    if (custom->IsSmooth) {
        // SmoothMaskUsable requires a level above 0, so the index is 0 .. 4; level 3 gives 32
        // steps and 254 + 31 = 285 frames.
        const int32_t steps = KBmpMaskSmoothingSteps[size_t(FSmoothingLevel) - 1];
        Frames += steps - 1;
        custom->SubtractProc = BuildBmpMaskProc(steps, false);
        custom->AddProc = BuildBmpMaskProc(steps, true);
    }
    // An existing run bitmap sets the width, so mask and picture rows line up; otherwise the
    // padded width from GetBitmapsWidth is used.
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
    // In the smooth run's extra frames the threshold falls below 0 (level 3, frame 285: -30).
    // Otherwise each frame copies only the band of levels between the previous and current
    // thresholds.
    if (custom.IsSmooth)
        ApplyBmpMaskProc(custom.SubtractProc, custom.AddProc, Data.Bitmap()->View(),
                         Data.UnUpdateRect, Data.UpdateRect, 255 - CurrentFrame,
                         custom.MaskBmp.View(), Data.SrcBmp()->View(), Data.DstBmp->View());
    else
        CopyMaskRange(Data.Bitmap()->View(), Data.DstBmp->View(), custom.MaskBmp.View(),
                      255 - PrevFrame, 255 - CurrentFrame);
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
        // Goes through the setters, so the mask is cloned and values the setters refuse are
        // dropped.
        SetMask(mask->Mask());
        SetMaskMode(mask->FMaskMode);
        SetSmoothingLevel(mask->FSmoothingLevel);
    }
}

void TBmpMaskTransition::LoadFromStrings(const TTEStrings& List, std::string_view Prefix) {
    TTimedTransitionEffect::LoadFromStrings(List, Prefix);
    if (const auto mode = ReadValue(List, fmt::format("{}MaskMode", Prefix)))
        SetMaskMode(PictureModeFromName(*mode));
    // Negative values are ignored, and large ones clamp before narrowing: 65539 becomes 65535,
    // which the setter refuses, instead of wrapping to 3.
    if (const auto level = ReadIntValue(List, fmt::format("{}SmoothingLevel", Prefix));
        level && *level >= 0)
        SetSmoothingLevel(uint16_t(std::min<int32_t>(*level, 0xFFFF)));
    if (const auto text = ReadValue(List, fmt::format("{}Mask", Prefix))) {
        std::vector<uint8_t> bytes;
        // The leading "0" is skipped unread and an odd trailing digit is dropped: "0ABC" gives
        // count 1, the byte 0xAB.
        const size_t count = text->empty() ? 0 : (text->size() - 1) / 2;
        bytes.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const int high = HexDigit((*text)[1 + 2 * i]);
            const int low = HexDigit((*text)[2 + 2 * i]);
            // A bad digit abandons the mask text and keeps the old mask; the mode and level read
            // above stay applied.
            if (high < 0 || low < 0)
                return;
            bytes.push_back(uint8_t(high << 4 | low));
        }
        // Bytes that do not parse keep the old mask, except that no bytes at all (the text "0" or
        // an empty text) clears it.
        if (auto mask = MaskFromFileBytes(bytes))
            FMask = std::move(*mask);
        else if (bytes.empty())
            FMask.reset();
    }
}

void TBmpMaskTransition::SaveToStrings(TTEStrings& List, bool OmitDefaults,
                                       std::string_view Prefix) const {
    TTimedTransitionEffect::SaveToStrings(List, OmitDefaults, Prefix);
    // With OmitDefaults only values that differ from the defaults are written; without it every
    // key is, and a missing mask is written as "0".
    if (!OmitDefaults || FMaskMode != fcpmStretch)
        WriteValue(List, fmt::format("{}MaskMode", Prefix), PictureModeName(FMaskMode));
    if (!OmitDefaults || FSmoothingLevel != 0)
        WriteValue(List, fmt::format("{}SmoothingLevel", Prefix), std::to_string(FSmoothingLevel));
    if (!OmitDefaults || FMask)
        WriteValue(List, fmt::format("{}Mask", Prefix),
                   fmt::format("0{}", FMask ? HexText(MaskFileBytes(*FMask)) : std::string()));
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
