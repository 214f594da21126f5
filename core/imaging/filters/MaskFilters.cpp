// Mask and overlay. The second picture contributes only its luminance
// L = (R * 61 + G * 174 + B * 21) shr 8; inverted, 255 - L.
//
// Mask: alpha := v, or alpha := min(alpha, v) when only lower values may replace it.
//
// Overlay: with the colour's alpha A and t the (possibly inverted) luminance, the blend weight is
// w = clamp(A - t, 0, 255) = max(A - t, 0); then BlendPixel's rule per pixel (the pixel itself
// for w = 0, the colour for w = 255, the truncated two-product mix otherwise). The weight varies
// per pixel, so the choice between those three is data, not a mode: it is made per pixel.

#include "core/imaging/filters/MaskFilters.h"

#include "core/imaging/filters/ColorFilters.h"

#include <algorithm>

namespace {

template <bool KeepLower, bool Inverse>
void MaskRow(TColor32* dst, const TColor32* mask, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        uint32_t v = Luminance32(mask[x]);
        if constexpr (Inverse)
            v = 255 - v;
        if constexpr (KeepLower)
            v = std::min<uint32_t>(v, AlphaComponent(dst[x]));
        dst[x] = SetAlpha(dst[x], uint8_t(v));
    }
}

template <bool Inverse>
void OverlayRow(TColor32* dst, const TColor32* overlay, int32_t width, TColor32 color) {
    for (int32_t x = 0; x < width; ++x) {
        int32_t t = Luminance32(overlay[x]);
        if constexpr (Inverse)
            t = 255 - t;
        BlendPixel(dst[x], color, t);
    }
}

// Calls rowFn(first row, second row, width) over the shared area.
template <class TRowFn>
void ForEachPairedRow(TBitmap32& first, const TBitmap32& second, TRowFn rowFn) {
    const TRect c1 = first.ClipRect();
    const TRect c2 = second.ClipRect();
    const TRect shifted = {c2.Left + c1.Left, c2.Top + c1.Top, c2.Right + c1.Left,
                           c2.Bottom + c1.Top};
    const TRect area = IntersectRect(shifted, c1);
    if (area.IsEmpty())
        return;
    for (int32_t j = 0; j < area.Height(); ++j)
        rowFn(first.Row(area.Top + j).data() + area.Left, second.Row(j).data(), area.Width());
}

} // namespace

void ApplyMaskRow(TColor32* dst, const TColor32* mask, int32_t width, bool keepLower,
                  bool inverse) {
    using TRow = void (*)(TColor32*, const TColor32*, int32_t);
    static constexpr TRow rows[2][2] = {{MaskRow<false, false>, MaskRow<false, true>},
                                        {MaskRow<true, false>, MaskRow<true, true>}};
    rows[keepLower][inverse](dst, mask, width);
}

void ApplyOverlayRow(TColor32* dst, const TColor32* overlay, int32_t width, TColor32 color,
                     bool inverse) {
    if (inverse)
        OverlayRow<true>(dst, overlay, width, color);
    else
        OverlayRow<false>(dst, overlay, width, color);
}

void ApplyMask(TBitmap32& bitmap, const TBitmap32& mask, bool keepLower, bool inverse) {
    ForEachPairedRow(bitmap, mask, [&](TColor32* row, const TColor32* second, int32_t width) {
        ApplyMaskRow(row, second, width, keepLower, inverse);
    });
}

void ApplyOverlay(TBitmap32& bitmap, const TBitmap32& overlay, TColor32 color, uint8_t mode) {
    ForEachPairedRow(bitmap, overlay, [&](TColor32* row, const TColor32* second, int32_t width) {
        ApplyOverlayRow(row, second, width, color, mode != 1);
    });
}
