#include "core/imaging/overlays/BitmapFinishing.h"

#include "core/imaging/filters/MaskFilters.h"
#include "core/util/basics/Numbers.h"
#include "platform/gr32/DraftResampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The bitmap grown by a on every side: transparent margin, the old pixels copied unchanged at
// (a, a), the draft resampler. False when the larger bitmap cannot be had.
bool Enlarge(TBitmap32& bitmap, int32_t a) {
    // a is at most kMaxBitmapSide, so the sums fit; SetSize refuses what is too large.
    const int32_t width = bitmap.Width() + 2 * a, height = bitmap.Height() + 2 * a;
    TBitmap32 old = std::move(bitmap);
    bitmap.SetDrawMode(old.DrawMode());
    bitmap.SetCombineMode(old.CombineMode());
    bitmap.SetMasterAlpha(old.MasterAlpha());
    if (!bitmap.SetSize(width, height)) {
        bitmap = std::move(old);
        return false;
    }
    old.SetDrawMode(dmOpaque);
    bitmap.Draw(a, a, old);
    bitmap.SetResampler(std::make_unique<TDraftResampler>());
    return true;
}

// source stretched over a new width x height bitmap, copied as it is (alpha included).
TBitmap32 Stretched(const TBitmap32& source, int32_t width, int32_t height) {
    TBitmap32 out;
    out.SetSize(width, height);
    out.Draw(out.BoundsRect(), source.BoundsRect(), source);
    return out;
}

// The frame picture's square, with its mitred corner piece for the top-left corner: the
// triangle above the diagonal continues the top edge, the rest the left edge.
TBitmap32 CornerPiece(const TBitmap32& square) {
    TBitmap32 corner = square.Clone();
    corner.Rotate270();
    for (int32_t y = 0; y < corner.Height(); ++y)
        for (int32_t x = y + 1; x < corner.Width(); ++x)
            corner.Pixel(x, y) = square.Pixel(x, y);
    return corner;
}

} // namespace

void ApplyMaskAlpha(TBitmap32& bitmap, const TBitmap32& mask, bool inverse) {
    if (bitmap.Width() != mask.Width() || bitmap.Height() != mask.Height())
        return;
    // The filters' mask where it only lowers alpha, row by row so the bitmap's clip plays no part.
    for (int32_t y = 0; y < mask.Height(); ++y)
        ApplyMaskRow(bitmap.Row(y).data(), mask.Row(y).data(), mask.Width(), true, inverse);
}

void DrawPictureFrame(TBitmap32& bitmap, const TBitmap32& framePicture, float sizePercent) {
    if (sizePercent < 1 || framePicture.Width() < 1 || framePicture.Height() < 1)
        return;
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    const int64_t a64 = Round((double(w) + double(h)) / 2 / 100 * double(sizePercent));
    if (a64 < 1 || a64 > kMaxBitmapSide)
        return;
    const int32_t a = int32_t(a64);
    if (!Enlarge(bitmap, a))
        return;
    const int32_t outerW = bitmap.Width(), outerH = bitmap.Height();
    const int32_t nx = int32_t(std::ceil(double(w) / a)), ny = int32_t(std::ceil(double(h) / a));
    const double stepX = nx > 0 ? double(w) / nx : 0, stepY = ny > 0 ? double(h) / ny : 0;

    TBitmap32 source = framePicture.Clone();
    source.SetDrawMode(dmOpaque);
    const TBitmap32 square = Stretched(source, a, a);

    TBitmap32 across = Stretched(square, int32_t(Round(stepX)) + 1, a);
    for (int32_t k = 0; k < nx; ++k)
        bitmap.Draw(a + int32_t(Round(k * stepX)), 0, across);
    across.FlipVert();
    for (int32_t k = 0; k < nx; ++k)
        bitmap.Draw(a + int32_t(Round(k * stepX)), outerH - a, across);

    TBitmap32 down = Stretched(square, int32_t(Round(stepY)) + 1, a);
    down.Rotate270();
    for (int32_t k = 0; k < ny; ++k)
        bitmap.Draw(0, a + int32_t(Round(k * stepY)), down);
    down.FlipHorz();
    for (int32_t k = 0; k < ny; ++k)
        bitmap.Draw(outerW - a, a + int32_t(Round(k * stepY)), down);

    TBitmap32 corner = CornerPiece(square);
    bitmap.Draw(0, 0, corner);
    corner.Rotate90();
    bitmap.Draw(outerW - a, 0, corner);
    corner.Rotate90();
    bitmap.Draw(outerW - a, outerH - a, corner);
    corner.Rotate90();
    bitmap.Draw(0, outerH - a, corner);
}

void DrawSolidBorder(TBitmap32& bitmap, TColor32 color, float sizePercent) {
    if (sizePercent < 1)
        return;
    const int32_t half = int32_t((int64_t(bitmap.Width()) + bitmap.Height()) / 2);
    const int64_t a64 = Round(double(half) / 100 * double(sizePercent));
    if (a64 < 1 || a64 > kMaxBitmapSide)
        return;
    const int32_t a = int32_t(a64);
    if (!Enlarge(bitmap, a))
        return;
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    bitmap.ResetClipRect();
    bitmap.FillRect({0, 0, w, a}, color);
    bitmap.FillRect({0, h - a, w, h}, color);
    bitmap.FillRect({0, a, a, h - a}, color);
    bitmap.FillRect({w - a, a, w, h - a}, color);
}

void ImageBcsAdjust(TBitmap32& bitmap, int brightness, int contrast, int saturation) {
    const int64_t kb = Trunc((brightness / 100.0 + 1) * 256);
    const int64_t ks = Trunc((saturation / 100.0 + 1) * 256);
    if (contrast == 100)
        contrast = 99;
    const double f = contrast > 0 ? 1 / std::cos(contrast * std::numbers::pi / 200)
                                  : std::cos(contrast * 0.015708);
    std::array<uint8_t, 256> ct, bt;
    std::array<int64_t, 256> sat;
    for (int i = 0; i < 256; ++i)
        ct[size_t(i)] = uint8_t(std::clamp<int64_t>(Round((i - 170) * f + 170), 0, 255));
    for (int i = 0; i < 256; ++i) {
        // Integer division cuts toward zero, as for negative brightness factors.
        const int64_t j = std::clamp<int64_t>((i * kb + 256 - kb) / 256, 0, 255);
        bt[size_t(i)] = ct[size_t(j)];
        // shr of the 32-bit product: a logical shift.
        sat[size_t(i)] = int64_t(uint32_t(int32_t((i + 1) * ks)) >> 8);
    }
    std::array<int64_t, 766> grey;
    for (int s = 0; s < 766; ++s)
        grey[size_t(s)] = s / 3 - sat[size_t(s / 3)];
    const auto channel = [&](uint8_t v, int64_t g) {
        return bt[size_t(std::clamp<int64_t>(sat[v] + g, 0, 255))];
    };
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (TColor32& c : bitmap.Row(y)) {
            const uint8_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
            const int64_t level = grey[size_t(r + g + b)];
            c = Color32(channel(r, level), channel(g, level), channel(b, level), AlphaComponent(c));
        }
}
