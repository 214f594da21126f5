/*
 * Keeps a bitmap's pixel buffer, size, clip rectangle and draw settings consistent. Every size
 * change goes through SetSize, which zeroes the pixels and resets the clip; Assign and Clone build
 * on it by copying settings first and then pixels row by row. A move hands over the buffer and
 * leaves the source empty but still holding a resampler, so Resampler() can dereference without a
 * check. Fills and checked writes stay inside FClipRect, while Clear and ResetAlpha walk the whole
 * buffer.
 */
#include "platform/gr32/Bitmap32.h"

#include "platform/gr32/NearestResampler.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

TBitmap32::TBitmap32() : FResampler(std::make_unique<TNearestResampler>()) {}

TBitmap32::~TBitmap32() = default;

// Delegating to the default constructor gives this object a resampler, which the move assignment
// then swaps out.
TBitmap32::TBitmap32(TBitmap32&& other) : TBitmap32() {
    *this = std::move(other);
}

TBitmap32& TBitmap32::operator=(TBitmap32&& other) {
    if (this == &other)
        return *this;
    FBits = std::move(other.FBits);
    FWidth = std::exchange(other.FWidth, 0);
    FHeight = std::exchange(other.FHeight, 0);
    FClipRect = std::exchange(other.FClipRect, TRect{});
    FDrawMode = other.FDrawMode;
    FCombineMode = other.FCombineMode;
    FMasterAlpha = other.FMasterAlpha;
    // Swapping and then replacing leaves other with a non-null resampler, since Resampler()
    // dereferences it directly.
    std::swap(FResampler, other.FResampler);
    other.FResampler = std::make_unique<TNearestResampler>();
    return *this;
}

TBitmap32 TBitmap32::Clone() const {
    TBitmap32 copy;
    copy.Assign(*this);
    return copy;
}

void TBitmap32::CopySettings(const TBitmap32& source) {
    FDrawMode = source.FDrawMode;
    FCombineMode = source.FCombineMode;
    FMasterAlpha = source.FMasterAlpha;
    FResampler = source.FResampler->Clone();
}

void TBitmap32::Assign(const TBitmap32& source) {
    if (this == &source)
        return;
    CopySettings(source);
    if (!Assign(source.View()))
        return;
    // The clip is copied only after the size is accepted; the source's clip fits the same bounds
    // that SetSize just set.
    FClipRect = source.FClipRect;
}

bool TBitmap32::Assign(TConstBitmapView pixels) {
    // A view of this bitmap's own pixels at the same size would be zeroed by SetSize before the
    // copy, so it is accepted as it stands.
    if (pixels.Bits() == FBits.get() && pixels.Info() == Info())
        return true;
    if (!SetSize(pixels.Width(), pixels.Height()))
        return false;
    for (int32_t y = 0; y < FHeight; ++y)
        std::memcpy(Row(y).data(), pixels.RowPtr(y), size_t(FWidth) * sizeof(TColor32));
    return true;
}

bool TBitmap32::SetSize(int32_t width, int32_t height) {
    const TBitmapInfo info{width, height};
    const std::optional<size_t> bytes = info.ByteSize();
    // Same non-empty size: the buffer is reused and only zeroed, e.g. SetSize(100, 50) twice keeps
    // one 20000-byte allocation.
    if (bytes && !info.IsEmpty() && width == FWidth && height == FHeight) {
        std::memset(FBits.get(), 0, *bytes);
        ResetClipRect();
        return true;
    }
    // The bitmap is emptied first, so a refused size (width -1 or 70000, where ByteSize is empty)
    // or a failed allocation leaves it 0 x 0.
    FBits.reset();
    FWidth = FHeight = 0;
    FClipRect = {};
    if (!bytes)
        return false;
    if (info.IsEmpty())
        return true;
    // Zeroed as it comes: large pictures as fresh pages, not a second pass over memory.
    FBits = NewPixels(*bytes);
    if (!FBits)
        return false;
    FWidth = width;
    FHeight = height;
    ResetClipRect();
    return true;
}

TColor32 TBitmap32::PixelS(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return 0;
    return Pixel(x, y);
}

void TBitmap32::SetPixelS(int32_t x, int32_t y, TColor32 color) {
    // The clip test alone suffices because the clip rectangle always lies within the bounds.
    if (x >= FClipRect.Left && x < FClipRect.Right && y >= FClipRect.Top && y < FClipRect.Bottom)
        Pixel(x, y) = color;
}

void TBitmap32::SetClipRect(const TRect& rect) {
    FClipRect = IntersectRect(rect, BoundsRect());
    // A rectangle disjoint from the bounds collapses to {}, which clips away every later draw and
    // fill.
    if (FClipRect.IsEmpty())
        FClipRect = {};
}

void TBitmap32::SetResampler(std::unique_ptr<TBitmap32Resampler> resampler) {
    if (resampler)
        FResampler = std::move(resampler);
}

void TBitmap32::Clear(TColor32 color) {
    // On an empty bitmap the count is 0 and the null buffer is never touched.
    std::fill_n(FBits.get(), size_t(FWidth) * size_t(FHeight), color);
}

void TBitmap32::ResetAlpha(uint8_t alpha) {
    const TColor32 a = TColor32(alpha) << 24;
    TColor32* p = FBits.get();
    for (size_t i = 0, n = size_t(FWidth) * size_t(FHeight); i < n; ++i)
        p[i] = (p[i] & 0x00FFFFFFu) | a;
}

void TBitmap32::FillRect(const TRect& rect, TColor32 color) {
    const TRect r = IntersectRect(rect, FClipRect);
    if (r.IsEmpty())
        return;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::fill_n(&Pixel(r.Left, y), r.Width(), color);
}

void TBitmap32::FillRectBlend(const TRect& rect, TColor32 color) {
    const TRect r = IntersectRect(rect, FClipRect);
    if (r.IsEmpty())
        return;
    // One row of the colour is the source for every destination row.
    const std::vector<TColor32> line(size_t(r.Width()), color);
    // The draw mode is not consulted; master alpha 255 makes the weight the colour's own alpha,
    // since Div255(a * 255) = a.
    const TCombineRowFn combine = FCombineMode == cmMerge ? MergeRow : BlendRow;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        combine(&Pixel(r.Left, y), line.data(), r.Width(), 255);
}
