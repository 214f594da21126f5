/*
 * Builds shadows from a bitmap's alpha. BlurAlphaPlane runs three box blurs along rows and columns
 * of one byte plane. AddSoftShadow copies the moved alpha into a plane the size of the result,
 * blurs it, tints it and draws the picture over it. AddInnerShadow blurs the inverted, moved alpha
 * and mixes color into the picture in place.
 */
#include "platform/gr32/Shadows.h"

#include <algorithm>
#include <vector>

namespace {

// One box blur of the given radius along rows (step 1) or columns (step = width) of a plane;
// values beyond the plane count as 0. Sums are kept exact; each result is rounded once.
void BoxBlur(std::span<uint8_t> plane, int32_t width, int32_t height, int32_t radius,
             bool alongRows) {
    if (radius <= 0)
        return;
    const int32_t lines = alongRows ? height : width, length = alongRows ? width : height;
    const ptrdiff_t step = alongRows ? 1 : width, lineStep = alongRows ? width : 1;
    const uint32_t span = uint32_t(2 * radius + 1);
    std::vector<uint8_t> line(static_cast<size_t>(length));
    // Each line is copied into its own buffer first, because results are written back into the
    // plane while the window still needs the values behind them.
    for (int32_t l = 0; l < lines; ++l) {
        uint8_t* p = plane.data() + l * lineStep;
        for (int32_t i = 0; i < length; ++i)
            line[size_t(i)] = p[i * step];
        // The window of i is [i - radius, i + radius]: the sum starts with indices 0..radius-1,
        // and each step adds the value radius ahead and, after writing, drops the one radius
        // behind.
        uint32_t sum = 0;
        for (int32_t i = 0; i < std::min(radius, length); ++i)
            sum += line[size_t(i)];
        for (int32_t i = 0; i < length; ++i) {
            if (i + radius < length)
                sum += line[size_t(i + radius)];
            // The divisor is always the full span, so positions beyond the plane count as 0;
            // adding span / 2 rounds halves up.
            p[i * step] = uint8_t((sum + span / 2) / span);
            if (i - radius >= 0)
                sum -= line[size_t(i - radius)];
        }
    }
}

constexpr int32_t kMaxShift = kMaxBitmapSide;

} // namespace

void BlurAlphaPlane(std::span<uint8_t> plane, int32_t width, int32_t height, int32_t radius) {
    radius = std::clamp(radius, 0, kMaxBitmapSide);
    for (int32_t pass = 0; pass < 3; ++pass) {
        // Splits the radius so the three passes add up to it: radius 7 gives 3, 2, 2, and radius 1
        // gives 1, 0, 0 (BoxBlur skips radius 0).
        const int32_t r = radius / 3 + (pass < radius % 3 ? 1 : 0);
        BoxBlur(plane, width, height, r, true);
        BoxBlur(plane, width, height, r, false);
    }
}

bool AddSoftShadow(TBitmap32& bitmap, int32_t radius, int32_t offsetX, int32_t offsetY,
                   TColor32 color, int32_t intensity, bool grow) {
    if (bitmap.Empty())
        return false;
    radius = std::clamp(radius, 0, kMaxBitmapSide);
    offsetX = std::clamp(offsetX, -kMaxShift, kMaxShift);
    offsetY = std::clamp(offsetY, -kMaxShift, kMaxShift);
    intensity = std::clamp(intensity, 0, 100);
    const int64_t w = bitmap.Width(), h = bitmap.Height();
    // The picture's place and the shadow's in the result.
    int64_t pictureX = 0, pictureY = 0, width = w, height = h;
    if (grow) {
        // Makes room for the shadow on the left and top. For example, radius 5, offsetX 2 and w
        // 100 give pictureX 3, shadowX 5 and width max(103, 110) = 110, so the blur has exactly 5
        // pixels on each side of the shadow.
        pictureX = std::max<int64_t>(0, radius - offsetX);
        pictureY = std::max<int64_t>(0, radius - offsetY);
        width = std::max(pictureX + w, pictureX + offsetX + w + radius);
        height = std::max(pictureY + h, pictureY + offsetY + h + radius);
    }
    const int64_t shadowX = pictureX + offsetX, shadowY = pictureY + offsetY;
    TBitmap32 result;
    // The size is checked in 64 bits before the int32 conversions, and result is only swapped in
    // after this succeeds, so a failure leaves the bitmap as it was.
    if (width > kMaxBitmapSide || height > kMaxBitmapSide ||
        !result.SetSize(int32_t(width), int32_t(height)))
        return false;

    std::vector<uint8_t> alpha(size_t(width) * size_t(height), 0);
    // Clips the shadow's copy to the plane, which matters without grow or when the offset pushes
    // the shape out.
    for (int64_t y = std::max<int64_t>(0, -shadowY); y < h && shadowY + y < height; ++y)
        for (int64_t x = std::max<int64_t>(0, -shadowX); x < w && shadowX + x < width; ++x)
            alpha[size_t((shadowY + y) * width + shadowX + x)] =
                AlphaComponent(bitmap.Pixel(int32_t(x), int32_t(y)));
    BlurAlphaPlane(alpha, int32_t(width), int32_t(height), radius);
    for (int32_t y = 0; y < result.Height(); ++y) {
        TColor32* row = result.Row(y).data();
        const uint8_t* a = alpha.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < result.Width(); ++x)
            row[x] = SetAlpha(color, uint8_t((a[x] * intensity + 50) / 100));
    }

    // The picture over its shadow, straight-alpha "over"; the bitmap keeps its settings.
    TBitmap32 picture = std::move(bitmap);
    bitmap = std::move(result);
    bitmap.SetDrawMode(picture.DrawMode());
    bitmap.SetCombineMode(picture.CombineMode());
    bitmap.SetMasterAlpha(picture.MasterAlpha());
    bitmap.SetResampler(picture.Resampler().Clone());
    // These settings make the draw a plain blend of the picture over the shadow, whatever modes
    // the caller's bitmap used.
    picture.SetDrawMode(dmBlend);
    picture.SetCombineMode(cmMerge);
    picture.SetMasterAlpha(255);
    bitmap.Draw(int32_t(pictureX), int32_t(pictureY), picture);
    return true;
}

bool AddInnerShadow(TBitmap32& bitmap, int32_t radius, int32_t offsetX, int32_t offsetY,
                    TColor32 color) {
    if (bitmap.Empty())
        return false;
    radius = std::clamp(radius, 0, kMaxBitmapSide);
    offsetX = std::clamp(offsetX, -kMaxShift, kMaxShift);
    offsetY = std::clamp(offsetY, -kMaxShift, kMaxShift);
    // The plane reaches one radius beyond the bitmap, so the outside there blurs inwards.
    const int64_t pad = radius;
    const int64_t width = bitmap.Width() + 2 * pad, height = bitmap.Height() + 2 * pad;
    // The sides are capped at kMaxBitmapSide + 1 so they fit in int32, and the size check still
    // fails when a side is too large.
    if (!TBitmapInfo{int32_t(std::min<int64_t>(width, kMaxBitmapSide + 1)),
                     int32_t(std::min<int64_t>(height, kMaxBitmapSide + 1))}
             .ByteSize())
        return false;
    // Plane pixels the moved bitmap does not cover stay 255: fully outside the shape.
    std::vector<uint8_t> outside(size_t(width) * size_t(height), 255);
    for (int64_t py = 0; py < height; ++py)
        for (int64_t px = 0; px < width; ++px) {
            const int64_t x = px - pad - offsetX, y = py - pad - offsetY;
            if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height())
                outside[size_t(py * width + px)] =
                    uint8_t(255 - AlphaComponent(bitmap.Pixel(int32_t(x), int32_t(y))));
        }
    BlurAlphaPlane(outside, int32_t(width), int32_t(height), radius);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        // A bitmap pixel sits pad = radius cells inside the plane, and the blur reaches exactly
        // radius, so the zeros beyond the plane never reach it.
        const uint8_t* shade = outside.data() + size_t((y + pad) * width + pad);
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            TColor32& p = bitmap.Pixel(x, y);
            // The shade is weighted by the pixel's own alpha, so transparent pixels get no shadow.
            // Skipping s = 0 leaves those pixels exactly as they were.
            const uint32_t s = Div255(shade[x] * uint32_t(AlphaComponent(p)));
            if (s == 0)
                continue;
            auto mix = [s](uint32_t from, uint32_t to) {
                // Mixes linearly by s / 255: s = 255 gives color's channel, and s = 0 gives the
                // pixel's.
                return uint8_t(Div255(from * (255 - s) + to * s));
            };
            p = Color32(mix(RedComponent(p), RedComponent(color)),
                        mix(GreenComponent(p), GreenComponent(color)),
                        mix(BlueComponent(p), BlueComponent(color)), AlphaComponent(p));
        }
    }
    return true;
}
