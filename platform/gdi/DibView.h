#pragma once
// The size and format of a device-independent bitmap (TDibInfo) and non-owning views of its
// pixels (TDibView, TConstDibView).
//
// Layout: rows are stored bottom-up, each padded to a multiple of 4 bytes, in one contiguous
// block that starts with the picture's last row; Bits() is the start of that block, so a whole
// picture is ByteSize() bytes from Bits(). Coordinates are counted from the top-left corner as
// everywhere else: Row(0) is the top row, the last row of the block.
//
// A view points into pixels someone else owns (a TDib, a presenter's image); it never outlives
// them, allocates nothing and has no thread-safety of its own. A view may carry a pointer to the
// owner's palette (paletted formats); it is null when the owner has none.

#include "platform/gdi/Palette.h"
#include "platform/gdi/PixelFormat.h"
#include "platform/gr32/BitmapView.h"
#include "platform/gr32/Geometry.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>

struct TDibInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    TPixelFormat Format = pf32bit;

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    // Bytes of one stored row: Width x bits per pixel rounded up to 32 bits; 0 for a format that
    // is not stored or a negative width.
    int64_t Stride() const {
        const int32_t bits = BitsPerPixel(Format);
        if (bits == 0 || Width < 0)
            return 0;
        return (int64_t(Width) * bits + 31) / 32 * 4;
    }
    // Stride x Height, or nothing when the format is not stored, a side is negative or the size
    // is beyond the limits every bitmap obeys (BitmapView.h: sides up to 65536, 2^28 pixels).
    std::optional<size_t> ByteSize() const {
        if (!IsStorable(Format) || Width < 0 || Height < 0 || Width > kMaxBitmapSide ||
            Height > kMaxBitmapSide || int64_t(Width) * Height > kMaxBitmapPixels)
            return std::nullopt;
        return size_t(Stride()) * size_t(Height);
    }
    TRect BoundsRect() const { return {0, 0, Width, Height}; }
    friend bool operator==(const TDibInfo&, const TDibInfo&) = default;
};

template <class TByte> class TBasicDibView {
  public:
    TBasicDibView() = default;
    // bits: the start of the block (the bottom row); stride: bytes between two rows, at least
    // TDibInfo::Stride().
    TBasicDibView(TByte* bits, TDibInfo info, ptrdiff_t stride,
                  const TLogPalette* palette = nullptr)
        : FBits(bits), FInfo(info), FStride(stride), FPalette(palette) {
        assert(info.Width >= 0 && info.Height >= 0 && stride >= info.Stride());
    }
    operator TBasicDibView<const uint8_t>() const { return {FBits, FInfo, FStride, FPalette}; }

    TByte* Bits() const { return FBits; }
    const TDibInfo& Info() const { return FInfo; }
    int32_t Width() const { return FInfo.Width; }
    int32_t Height() const { return FInfo.Height; }
    TPixelFormat Format() const { return FInfo.Format; }
    ptrdiff_t Stride() const { return FStride; }
    size_t ByteSize() const { return size_t(FStride) * size_t(FInfo.Height); }
    const TLogPalette* Palette() const { return FPalette; }
    bool IsEmpty() const { return FBits == nullptr || FInfo.IsEmpty(); }
    TRect BoundsRect() const { return FInfo.BoundsRect(); }

    // Row y counted from the top.
    TByte* Row(int32_t y) const {
        assert(y >= 0 && y < FInfo.Height);
        return FBits + ptrdiff_t(FInfo.Height - 1 - y) * FStride;
    }

  private:
    TByte* FBits = nullptr;
    TDibInfo FInfo;
    ptrdiff_t FStride = 0;
    const TLogPalette* FPalette = nullptr;
};

using TDibView = TBasicDibView<uint8_t>;
using TConstDibView = TBasicDibView<const uint8_t>;
