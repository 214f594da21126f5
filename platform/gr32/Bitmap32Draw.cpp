// Drawing one bitmap onto another: clipping, then one row loop (unscaled) or the source's
// resampler (stretched). The combine loop is chosen once per draw.

#include "platform/gr32/Bitmap32.h"

#include <cmath>

namespace {

// With sides of at most 65536, sums such as x + part.Left of values within this bound stay inside
// int32.
constexpr int32_t kMaxCoordinate = 1 << 29;

bool Sane(const TRect& r) {
    auto ok = [](int32_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
    return ok(r.Left) && ok(r.Top) && ok(r.Right) && ok(r.Bottom);
}

// Rounds to nearest, ties to even in the default rounding mode: offset 3 at factor 1.5 gives
// origin + 4.
int32_t Scaled(int32_t origin, int32_t offset, double factor) {
    return origin + int32_t(std::nearbyint(offset * factor));
}

// destRect cut to the part that shows sourcePart of sourceRect.
TRect CutInProportion(const TRect& destRect, const TRect& sourceRect, const TRect& sourcePart) {
    // sourceRect is not empty here; e.g. a dest width of 200 over a source width of 100 gives kx
    // 2, so a part starting 10 pixels in starts 20 pixels into destRect.
    const double kx = double(destRect.Width()) / sourceRect.Width();
    const double ky = double(destRect.Height()) / sourceRect.Height();
    return {Scaled(destRect.Left, sourcePart.Left - sourceRect.Left, kx),
            Scaled(destRect.Top, sourcePart.Top - sourceRect.Top, ky),
            Scaled(destRect.Left, sourcePart.Right - sourceRect.Left, kx),
            Scaled(destRect.Top, sourcePart.Bottom - sourceRect.Top, ky)};
}

} // namespace

void TBitmap32::DrawUnscaled(const TRect& dest, int32_t sourceX, int32_t sourceY,
                             const TBitmap32& source) {
    const TRowCombiner combine =
        SelectRowCombiner(source.FDrawMode, source.FCombineMode, source.FMasterAlpha);
    const TConstBitmapView from = source.View();
    for (int32_t y = dest.Top; y < dest.Bottom; ++y)
        combine(&Pixel(dest.Left, y), from.RowPtr(sourceY + y - dest.Top) + sourceX, dest.Width());
}

void TBitmap32::Draw(int32_t x, int32_t y, const TBitmap32& source) {
    Draw(x, y, source.BoundsRect(), source);
}

void TBitmap32::Draw(int32_t x, int32_t y, const TRect& sourceRect, const TBitmap32& source) {
    // Drawing from itself would read rows already overwritten, so the source is a full copy.
    if (&source == this) {
        const TBitmap32 copy = Clone();
        Draw(x, y, sourceRect, copy);
        return;
    }
    const TRect part = IntersectRect(sourceRect, source.BoundsRect());
    if (part.IsEmpty() || !Sane({x, y, x, y}) || !Sane(sourceRect))
        return;
    // The destination shifts by however much the source was cut: sourceRect.Left -5 with x = 10
    // gives part.Left 0 and left 15.
    const int32_t left = x + part.Left - sourceRect.Left;
    const int32_t top = y + part.Top - sourceRect.Top;
    const TRect dest =
        IntersectRect({left, top, left + part.Width(), top + part.Height()}, FClipRect);
    if (dest.IsEmpty())
        return;
    // Source offsets follow the clip: raising dest.Left from 15 to 20 advances the source column
    // by 5.
    DrawUnscaled(dest, part.Left + dest.Left - left, part.Top + dest.Top - top, source);
}

void TBitmap32::Draw(const TRect& destRect, const TRect& sourceRect, const TBitmap32& source) {
    if (&source == this) {
        const TBitmap32 copy = Clone();
        Draw(destRect, sourceRect, copy);
        return;
    }
    if (destRect.IsEmpty() || sourceRect.IsEmpty() || !Sane(destRect) || !Sane(sourceRect))
        return;
    const TRect part = IntersectRect(sourceRect, source.BoundsRect());
    if (part.IsEmpty())
        return;
    // Only a cut sourceRect needs its destination shrunk in proportion; an uncut one keeps
    // destRect exactly, free of rounding.
    const TRect dest = part == sourceRect ? destRect : CutInProportion(destRect, sourceRect, part);
    const TRect clip = IntersectRect(dest, FClipRect);
    // A tiny part under strong shrinking can round to an empty dest.
    if (dest.IsEmpty() || clip.IsEmpty())
        return;
    // When sizes match, clip offsets map one to one into part, so the resampler is skipped.
    if (dest.Width() == part.Width() && dest.Height() == part.Height()) {
        DrawUnscaled(clip, part.Left + clip.Left - dest.Left, part.Top + clip.Top - dest.Top,
                     source);
        return;
    }
    // clip lies inside dest and FClipRect, and part inside source, as Resample requires.
    source.Resampler().Resample(
        View(), dest, clip, source.View(), part,
        SelectRowCombiner(source.FDrawMode, source.FCombineMode, source.FMasterAlpha));
}
