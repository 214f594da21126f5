/*
 * Pixel kernels for layer effects on TBitmap32: framing bands, inset frames, reflections, edge
 * extension, and soft and inner shadows. A transparency t becomes alpha 255 - t. Each kernel that
 * draws with Draw or FillRectBlend saves the clip rectangle, resets it and restores it afterwards,
 * so the caller's clip neither limits the effect nor is lost. The shadow kernels size their spread
 * from the bitmap and pass the work to the Shadows library.
 */
#include "design/graphics/effects/EffectKernels.h"

#include <algorithm>
#include <cmath>

#include "platform/gr32/Shadows.h"

namespace {

TColor32 WithTransparency(TColor32 color, int32_t t) {
    // t = 55 gives alpha 200; t outside 0 .. 255 is clamped, so a negative t is opaque.
    return SetAlpha(color, uint8_t(std::clamp(255 - t, 0, 255)));
}

int32_t RoundToInt(double v) {
    return int32_t(std::clamp(std::nearbyint(v), -1e9, 1e9));
}

} // namespace

void FgeDrawBands(TBitmap32& bitmap, const TRect& inner, const TRect& widths, TColor32 color,
                  int32_t t) {
    const TColor32 c = WithTransparency(color, t);
    const TRect keep = bitmap.ClipRect();
    bitmap.ResetClipRect();
    // The top and bottom bands span the full outer width, corners included; the side bands cover
    // only the inner height, so no corner is blended twice.
    const int32_t left = inner.Left - widths.Left, right = inner.Right + widths.Right;
    bitmap.FillRectBlend({left, inner.Top - widths.Top, right, inner.Top}, c);
    bitmap.FillRectBlend({left, inner.Top, inner.Left, inner.Bottom}, c);
    bitmap.FillRectBlend({inner.Right, inner.Top, right, inner.Bottom}, c);
    bitmap.FillRectBlend({left, inner.Bottom, right, inner.Bottom + widths.Bottom}, c);
    bitmap.SetClipRect(keep);
}

void FgeDrawInsetFrame(TBitmap32& bitmap, const TFloatRect& insets, TColor32 color, int32_t t) {
    if (bitmap.Empty())
        return;
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    // Insets are fractions of the shorter side: a 200 x 100 bitmap with Left 0.1 keeps 10 pixels
    // of frame on the left.
    const double s = std::min(w, h);
    // The picture is copied first because the bitmap is then filled with the frame colour and the
    // copy is drawn, scaled, into the inset rectangle.
    const TBitmap32 copy = bitmap.Clone();
    bitmap.Clear(WithTransparency(color, t));
    const TRect keep = bitmap.ClipRect();
    bitmap.ResetClipRect();
    bitmap.Draw({RoundToInt(insets.Left * s), RoundToInt(insets.Top * s),
                 w - RoundToInt(insets.Right * s), h - RoundToInt(insets.Bottom * s)},
                copy.BoundsRect(), copy);
    bitmap.SetClipRect(keep);
}

void FgeReflectRows(TBitmap32& bitmap, const TRect& rect, double start, double fade, double depth,
                    double offset) {
    const int32_t n = std::min(rect.Bottom - rect.Top, RoundToInt(depth));
    const int32_t shift = RoundToInt(offset);
    const int32_t left = rect.Left, right = std::min(rect.Right, bitmap.Width());
    if (n <= 0 || left < 0 || left >= right)
        return;
    for (int32_t k = 0; k < n; ++k) {
        // Row k below the bottom edge mirrors row k above it: with Bottom 100 and shift 0, row 99
        // stays in place and row 98 goes to row 100.
        const int32_t from = rect.Bottom - 1 - k;
        const int64_t to = int64_t(rect.Bottom) - 1 + shift + k;
        if (from < rect.Top || from < 0 || from >= bitmap.Height() || to < 0 ||
            to >= bitmap.Height())
            continue;
        // The alpha taken off grows with k: start 0.2, fade 0.5 and k 25 of n 50 give 64 + 51 =
        // 115.
        const int32_t g = RoundToInt(fade * k / n * 255) + RoundToInt(start * 255);
        const TColor32* source = bitmap.Row(from).data();
        TColor32* target = bitmap.Row(int32_t(to)).data();
        for (int32_t x = left; x < right; ++x) {
            const TColor32 p = source[x];
            target[x] = SetAlpha(p, uint8_t(std::clamp(int32_t(AlphaComponent(p)) - g, 0, 255)));
        }
    }
}

void FgeReflectBitmap(TBitmap32& bitmap, double start, double fade, double depth, double offset) {
    if (bitmap.Empty())
        return;
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    // The work bitmap is taller by h * (depth + offset): h 100, depth 0.5 and offset 0.1 give 60
    // extra rows. A negative or oversized sum, or a failed allocation, leaves the bitmap
    // untouched.
    const int64_t extra = RoundToInt(h * depth + h * offset);
    TBitmap32 work;
    if (extra < 0 || extra > kMaxBitmapSide || !work.SetSize(w, int32_t(h + extra)))
        return;
    for (int32_t y = 0; y < h; ++y)
        std::copy(bitmap.Row(y).begin(), bitmap.Row(y).end(), work.Row(y).begin());
    FgeReflectRows(work, {0, 0, w, h}, start, fade, h * depth, h * offset);
    // The taller result is drawn back squeezed into the original bounds, with the work bitmap
    // carrying the source's resampler, draw and combine modes, and master alpha.
    work.SetResampler(bitmap.Resampler().Clone());
    work.SetDrawMode(bitmap.DrawMode());
    work.SetCombineMode(bitmap.CombineMode());
    work.SetMasterAlpha(bitmap.MasterAlpha());
    bitmap.Clear(0);
    const TRect keep = bitmap.ClipRect();
    bitmap.ResetClipRect();
    bitmap.Draw(bitmap.BoundsRect(), work.BoundsRect(), work);
    bitmap.SetClipRect(keep);
}

void FgeExtendEdges(TBitmap32& bitmap, const TRect& outer, const TRect& inner) {
    const TRect in = IntersectRect(inner, bitmap.BoundsRect());
    const TRect out = IntersectRect(outer, bitmap.BoundsRect());
    if (in.IsEmpty() || out.IsEmpty())
        return;
    // One row of out from a row of in: its end pixels outward, its own pixels across in.
    auto fill = [&](int32_t y, int32_t sourceRow) {
        TColor32* row = bitmap.Row(y).data();
        const TColor32* from = bitmap.Row(sourceRow).data();
        const TColor32 first = from[in.Left], last = from[in.Right - 1];
        // The max and min keep each fill range empty rather than reversed when in lies outside out
        // on that side.
        std::fill(row + out.Left, row + std::max(out.Left, std::min(in.Left, out.Right)), first);
        std::fill(row + std::min(out.Right, std::max(in.Right, out.Left)), row + out.Right, last);
        if (y != sourceRow) {
            const int32_t l = std::max(in.Left, out.Left), r = std::min(in.Right, out.Right);
            if (l < r)
                std::copy(from + l, from + r, row + l);
        }
    };
    for (int32_t y = out.Top; y < out.Bottom; ++y)
        fill(y, std::clamp(y, in.Top, in.Bottom - 1));
}

namespace {

struct TShadowSize {
    int32_t OffsetX, OffsetY, Reach;
};

TShadowSize ShadowSize(const TBitmap32& bitmap, TFloatPoint offset, bool adapt, float radius) {
    // With adapt, offsets and radius scale by the shorter side: 200 x 100 with radius 0.05 gives r
    // 5 and a reach of trunc(7.5) = 7.
    const double k = adapt ? std::min(bitmap.Width(), bitmap.Height()) : 1;
    const int32_t r = RoundToInt(double(radius) * k);
    return {RoundToInt(double(offset.X) * k), RoundToInt(double(offset.Y) * k),
            int32_t(std::clamp(std::trunc(r * 1.5), 0.0, double(kMaxBitmapSide)))};
}

void RaiseAlpha(TBitmap32& bitmap) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (TColor32& p : bitmap.Row(y))
            p = SetAlpha(p, uint8_t(std::min(255, AlphaComponent(p) + 1)));
}

} // namespace

void FgeSoftShadow(TBitmap32& bitmap, TColor32 color, TFloatPoint offset, bool adapt,
                   float transparency, float radius) {
    if (bitmap.Empty())
        return;
    const TShadowSize s = ShadowSize(bitmap, offset, adapt, radius);
    // A transparency of 0.3 gives intensity 70; values outside 0 .. 1 clamp to an intensity of 100
    // or 0.
    const int32_t intensity =
        100 - int32_t(std::clamp(std::trunc(transparency * 100.0), 0.0, 100.0));
    // Alpha is raised by one, capped at 255, only when the library call reports success.
    if (AddSoftShadow(bitmap, s.Reach, s.OffsetX, s.OffsetY, color, intensity, adapt))
        RaiseAlpha(bitmap);
}

void FgeInnerShadow(TBitmap32& bitmap, TColor32 color, TFloatPoint offset, bool adapt,
                    float radius) {
    if (bitmap.Empty())
        return;
    const TShadowSize s = ShadowSize(bitmap, offset, adapt, radius);
    if (AddInnerShadow(bitmap, s.Reach, s.OffsetX, s.OffsetY, color))
        RaiseAlpha(bitmap);
}
