// The shadow's blur is three box blurs in a row on the alpha plane, their radii adding up to
// the shadow radius: close to a Gaussian, linear in the picture size whatever the radius, and
// zero beyond the radius, so the bitmap grows by exactly what the shadow needs.

#include "core/imaging/SoftShadow.h"

#include <algorithm>
#include <vector>

namespace {

// One box blur of the given radius along rows (step 1) or columns (step = width) of a plane;
// values beyond the plane count as 0. Sums are kept exact; each result is rounded once.
void BoxBlur(std::vector<uint8_t>& plane, int32_t width, int32_t height, int32_t radius,
             bool alongRows) {
    if (radius <= 0)
        return;
    const int32_t lines = alongRows ? height : width, length = alongRows ? width : height;
    const ptrdiff_t step = alongRows ? 1 : width, lineStep = alongRows ? width : 1;
    const uint32_t span = uint32_t(2 * radius + 1);
    std::vector<uint8_t> line(static_cast<size_t>(length));
    for (int32_t l = 0; l < lines; ++l) {
        uint8_t* p = plane.data() + l * lineStep;
        for (int32_t i = 0; i < length; ++i)
            line[size_t(i)] = p[i * step];
        uint32_t sum = 0;
        for (int32_t i = 0; i < std::min(radius, length); ++i)
            sum += line[size_t(i)];
        for (int32_t i = 0; i < length; ++i) {
            if (i + radius < length)
                sum += line[size_t(i + radius)];
            p[i * step] = uint8_t((sum + span / 2) / span);
            if (i - radius >= 0)
                sum -= line[size_t(i - radius)];
        }
    }
}

} // namespace

void AddSoftShadow32(TBitmap32& bitmap, TColor32 color, int32_t offset, int32_t radius) {
    if (offset == 0 || bitmap.Empty())
        return;
    radius = std::clamp(radius, 0, kMaxBitmapSide);
    offset = std::clamp(offset, -kMaxBitmapSide, kMaxBitmapSide);
    // The picture's place and the shadow's in the grown bitmap.
    const int32_t pictureAt = std::max(0, radius - offset);
    const int32_t shadowAt = pictureAt + offset;
    const int32_t width = std::max(pictureAt + bitmap.Width(), shadowAt + bitmap.Width() + radius);
    const int32_t height =
        std::max(pictureAt + bitmap.Height(), shadowAt + bitmap.Height() + radius);
    TBitmap32 result;
    if (!result.SetSize(width, height))
        return;

    std::vector<uint8_t> alpha(size_t(width) * size_t(height), 0);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            alpha[size_t(shadowAt + y) * size_t(width) + size_t(shadowAt + x)] =
                AlphaComponent(bitmap.Pixel(x, y));
    for (int32_t pass = 0; pass < 3; ++pass) {
        const int32_t r = radius / 3 + (pass < radius % 3 ? 1 : 0);
        BoxBlur(alpha, width, height, r, true);
        BoxBlur(alpha, width, height, r, false);
    }
    for (int32_t y = 0; y < height; ++y) {
        TColor32* row = result.Row(y).data();
        for (int32_t x = 0; x < width; ++x)
            row[x] = SetAlpha(color, alpha[size_t(y) * size_t(width) + size_t(x)]);
    }

    // The picture over its shadow, straight-alpha "over"; the bitmap keeps its settings.
    TBitmap32 picture = std::move(bitmap);
    bitmap = std::move(result);
    bitmap.SetDrawMode(picture.DrawMode());
    bitmap.SetCombineMode(picture.CombineMode());
    bitmap.SetMasterAlpha(picture.MasterAlpha());
    bitmap.SetResampler(picture.Resampler().Clone());
    picture.SetDrawMode(dmBlend);
    picture.SetCombineMode(cmMerge);
    picture.SetMasterAlpha(255);
    bitmap.Draw(pictureAt, pictureAt, picture);
}
