#pragma once
// TDib: an owned device-independent bitmap of any stored format (DibView.h gives the layout),
// with its palette and its canvas.
//
// Ownership: the bitmap owns its pixels, its palette (a value) and one canvas whose pen, brush,
// origin and clip persist between calls; Canvas() binds that canvas to the current pixels each
// time it is asked for. Move-only; Assign and Clone copy explicitly. Views and the canvas's
// binding are invalidated by Setup, SetSize, Assign, moves and destruction.
// Threads: none of its own; one thread at a time per bitmap.
// Failure: a size that is refused (negative, beyond the limits of DibView.h) or memory that
// cannot be had leaves the bitmap empty (0 x 0, format kept) and returns false.
// Palettes: a 1-bit bitmap is black and white; 4- and 8-bit bitmaps get the palette they are
// given, else the 16-colour or the system palette; true-colour bitmaps keep no palette.

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DibView.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

class TDib {
  public:
    TDib() = default;
    TDib(TDib&& other) noexcept;
    TDib& operator=(TDib&& other) noexcept;
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;

    // Size, format and palette at once; the pixels are all 0 afterwards (index 0, black). The
    // canvas loses its clip and origin offset and keeps its pen and brush.
    [[nodiscard]] bool Setup(TDibInfo info, const TLogPalette* palette = nullptr);
    // A new size in the current format and palette, pixels all 0.
    [[nodiscard]] bool SetSize(int32_t width, int32_t height);
    // Replaces the palette of a 4- or 8-bit bitmap (entries beyond 2^bits are dropped); ignored
    // for other formats. The pixels keep their indices.
    void SetPalette(const TLogPalette& palette);
    // Pixels, palette and canvas settings of another bitmap.
    [[nodiscard]] bool Assign(const TDib& source);
    // An empty bitmap when there is no memory for the copy.
    TDib Clone() const;

    const TDibInfo& Info() const { return FInfo; }
    int32_t Width() const { return FInfo.Width; }
    int32_t Height() const { return FInfo.Height; }
    TPixelFormat Format() const { return FInfo.Format; }
    bool Empty() const { return FBits == nullptr; }
    ptrdiff_t Stride() const { return ptrdiff_t(FInfo.Stride()); }
    size_t ByteSize() const { return FBits ? size_t(Stride()) * size_t(FInfo.Height) : 0; }
    TRect BoundsRect() const { return FInfo.BoundsRect(); }
    // The palette of a paletted bitmap, null otherwise.
    const TLogPalette* Palette() const { return IsPaletted(FInfo.Format) ? &FPalette : nullptr; }

    // The start of the pixel block (the bottom row); null when empty.
    uint8_t* Bits() { return FBits.get(); }
    const uint8_t* Bits() const { return FBits.get(); }
    TDibView View() { return {FBits.get(), ViewInfo(), Stride(), Palette()}; }
    TConstDibView View() const { return {FBits.get(), ViewInfo(), Stride(), Palette()}; }
    operator TConstDibView() const { return View(); }
    uint8_t* Row(int32_t y) { return View().Row(y); }
    const uint8_t* Row(int32_t y) const { return View().Row(y); }

    TCanvas& Canvas();

  private:
    struct TFree {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    TDibInfo ViewInfo() const { return FBits ? FInfo : TDibInfo{0, 0, FInfo.Format}; }

    TDibInfo FInfo{0, 0, pf32bit};
    std::unique_ptr<uint8_t, TFree> FBits;
    TLogPalette FPalette;
    TCanvas FCanvas;
};
