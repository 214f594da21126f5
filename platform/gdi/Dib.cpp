/*
 * Owns a bitmap's pixel block, palette and canvas. Setup is the one path that allocates: it
 * empties the bitmap and resets the canvas first, then picks the palette and allocates zeroed
 * pixels, so a refused size or failed allocation leaves a 0 x 0 bitmap in the requested format.
 * SetSize and Assign both go through Setup.
 */
#include "platform/gdi/Dib.h"

#include <cstring>
#include <utility>

namespace {

const TLogPalette& DefaultPalette(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return MonochromePalette();
    case pf4bit:
        return SixteenColorPalette();
    default:
        return SystemPalette();
    }
}

// Keeps at most 2^bits entries: a 20-entry palette on a 4-bit bitmap keeps entries 0 to 15.
TLogPalette Trimmed(const TLogPalette& palette, TPixelFormat format) {
    const int32_t limit = 1 << BitsPerPixel(format);
    if (palette.Count() <= limit)
        return palette;
    return TLogPalette({palette.Entries().begin(), palette.Entries().begin() + limit});
}

} // namespace

TDib::TDib(TDib&& other) noexcept {
    *this = std::move(other);
}

TDib& TDib::operator=(TDib&& other) noexcept {
    if (this == &other)
        return *this;
    // The source is left empty with its format kept, the same state a failed Setup leaves.
    FInfo = std::exchange(other.FInfo, TDibInfo{0, 0, other.FInfo.Format});
    FBits = std::move(other.FBits);
    FPalette = std::move(other.FPalette);
    FCanvas = std::move(other.FCanvas);
    // The pixels moved along with the canvas, which still targets them; the source's canvas is
    // unbound from them.
    other.FCanvas.SetTarget({});
    return *this;
}

bool TDib::Setup(TDibInfo info, const TLogPalette* palette) {
    FBits.reset();
    FInfo = {0, 0, info.Format};
    // New pixels start with no clip and no origin offset; pen and brush stay.
    FCanvas.SetTarget({});
    FCanvas.ResetClip();
    FCanvas.SetOriginOffset({});
    if (info.Format == pf1bit)
        FPalette = MonochromePalette();
    else if (IsPaletted(info.Format))
        FPalette = Trimmed(palette && !palette->IsEmpty() ? *palette : DefaultPalette(info.Format),
                           info.Format);
    else
        FPalette = {};
    const std::optional<size_t> size = info.ByteSize();
    if (!size)
        return false;
    if (*size == 0)
        return true;
    // calloc zeroes every pixel. Example: 10 x 3 at 24 bits has a stride of (240 + 31) / 32 * 4 =
    // 32, so 96 bytes.
    FBits.reset(static_cast<uint8_t*>(std::calloc(*size, 1)));
    if (!FBits)
        return false;
    FInfo = info;
    return true;
}

bool TDib::SetSize(int32_t width, int32_t height) {
    const TLogPalette palette = FPalette;
    return Setup({width, height, FInfo.Format}, &palette);
}

void TDib::SetPalette(const TLogPalette& palette) {
    if (FInfo.Format == pf4bit || FInfo.Format == pf8bit)
        FPalette = Trimmed(palette, FInfo.Format);
}

bool TDib::Assign(const TDib& source) {
    if (this == &source)
        return true;
    if (!Setup(source.FInfo, &source.FPalette))
        return false;
    // Setup may have replaced or trimmed the palette; the source's own palette is copied over it.
    FPalette = source.FPalette;
    if (FBits)
        std::memcpy(FBits.get(), source.FBits.get(), ByteSize());
    // The copied canvas would target the source's pixels, so this bitmap's own binding is kept and
    // restored.
    const TDibView target = FCanvas.Target();
    FCanvas = source.FCanvas;
    FCanvas.SetTarget(target);
    return true;
}

TDib TDib::Clone() const {
    TDib copy;
    if (!copy.Assign(*this))
        return TDib();
    return copy;
}

TCanvas& TDib::Canvas() {
    FCanvas.SetTarget(View());
    return FCanvas;
}
