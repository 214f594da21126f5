#pragma once
// The size of a 32-bit picture and non-owning views of its pixels.
//
// TBitmapInfo is a plain value: a width and a height in pixels of the one pixel format of this
// library (TColor32, four bytes, rows top-down). It knows the limits every bitmap obeys and
// computes the byte size without overflow.
//
// TBitmapView / TConstBitmapView point into pixels someone else owns (a TBitmap32, a decoder's
// buffer, a received message). A view never outlives those pixels; it does no allocation and has
// no thread-safety of its own.

#include "platform/gr32/Color32.h"
#include "platform/gr32/Geometry.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Bigger pictures than this are refused: no side beyond 65536 pixels, no more than 2^28 pixels
// (1 GiB). Decoders apply their own, smaller budgets before they get here.
constexpr int32_t kMaxBitmapSide = 1 << 16;
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 28;

struct TBitmapInfo {
    int32_t Width = 0;
    int32_t Height = 0;

    static constexpr size_t BytesPerPixel = sizeof(TColor32);

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    // Width * Height * 4, or nothing when a side is negative or the size is beyond the limits.
    std::optional<size_t> ByteSize() const {
        if (Width < 0 || Height < 0 || Width > kMaxBitmapSide || Height > kMaxBitmapSide)
            return std::nullopt;
        const int64_t pixels = int64_t(Width) * int64_t(Height);
        if (pixels > kMaxBitmapPixels)
            return std::nullopt;
        return size_t(pixels) * BytesPerPixel;
    }
    friend bool operator==(const TBitmapInfo&, const TBitmapInfo&) = default;
};

// Stride is the distance between the starts of two rows, in pixels (not bytes).
template <class TPixel> class TBasicBitmapView {
  public:
    TBasicBitmapView() = default;
    TBasicBitmapView(TPixel* bits, int32_t width, int32_t height, ptrdiff_t stride)
        : FBits(bits), FWidth(width), FHeight(height), FStride(stride) {
        assert(width >= 0 && height >= 0 && stride >= width);
    }
    // A mutable view converts to a read-only one.
    operator TBasicBitmapView<const TPixel>() const { return {FBits, FWidth, FHeight, FStride}; }

    TPixel* Bits() const { return FBits; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    ptrdiff_t Stride() const { return FStride; }
    TBitmapInfo Info() const { return {FWidth, FHeight}; }
    bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
    TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }

    TPixel* RowPtr(int32_t y) const {
        assert(y >= 0 && y < FHeight);
        return FBits + ptrdiff_t(y) * FStride;
    }
    std::span<TPixel> Row(int32_t y) const { return {RowPtr(y), size_t(FWidth)}; }
    TPixel& At(int32_t x, int32_t y) const {
        assert(x >= 0 && x < FWidth);
        return RowPtr(y)[x];
    }
    // The part of this view inside r (cut to the view's bounds).
    TBasicBitmapView Sub(const TRect& r) const {
        const TRect c = IntersectRect(r, BoundsRect());
        if (c.IsEmpty())
            return {};
        return {FBits + ptrdiff_t(c.Top) * FStride + c.Left, c.Width(), c.Height(), FStride};
    }

  private:
    TPixel* FBits = nullptr;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    ptrdiff_t FStride = 0;
};

using TBitmapView = TBasicBitmapView<TColor32>;
using TConstBitmapView = TBasicBitmapView<const TColor32>;
