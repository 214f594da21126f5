/*
 * Mirrors a bitmap's clip rectangle and crops a part of a picture, given relative to its size,
 * into a target bitmap. FlipBitmap first copies every row the clip reads, then writes the clip
 * from that copy, so rows overwritten early are still read unchanged. DrawToRect scales, rounds
 * and cuts the rectangle to the source's bounds before it resizes the target.
 */
#include "core/imaging/filters/FlipCrop.h"

#include "core/util/basics/Numbers.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Rounds a scaled coordinate, kept within a range no bitmap reaches so the conversion is defined.
int32_t RoundCoordinate(double value) {
    // NaN has no order for clamp and no integer value, so it becomes 0.
    if (std::isnan(value))
        return 0;
    return RoundInt(std::clamp(value, -double(1 << 30), double(1 << 30)));
}

} // namespace

void FlipBitmap(TBitmap32& bitmap, bool horizontal, bool vertical) {
    const TRect clip = IntersectRect(bitmap.ClipRect(), bitmap.BoundsRect());
    if ((!horizontal && !vertical) || clip.IsEmpty())
        return;
    // The rows the clip rectangle reads from: its own, or their mirror images.
    const int32_t height = bitmap.Height();
    // Clip rows Top..Bottom-1 read rows height-1-Top down to height-Bottom, so the copied block
    // starts at height - Bottom; for example, height 10 with clip rows 2..5 reads rows 4..7.
    const int32_t firstSource = vertical ? height - clip.Bottom : clip.Top;
    const int32_t width = clip.Width();
    std::vector<TColor32> copy;
    try {
        copy.resize(size_t(width) * size_t(clip.Height()));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int32_t row = 0; row < clip.Height(); ++row)
        std::copy_n(bitmap.Row(firstSource + row).data() + clip.Left, width,
                    copy.data() + size_t(row) * size_t(width));
    for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
        const int32_t sourceY = vertical ? height - 1 - y : y;
        const TColor32* source = copy.data() + size_t(sourceY - firstSource) * size_t(width);
        TColor32* row = bitmap.Row(y).data() + clip.Left;
        if (horizontal)
            std::reverse_copy(source, source + width, row);
        else
            std::copy_n(source, width, row);
    }
}

void DrawToRect(TBitmap32& target, const TBitmap32& source, const TFloatRect& relative) {
    const double width = source.Width();
    const double height = source.Height();
    const TRect scaled = {
        RoundCoordinate(relative.Left * width), RoundCoordinate(relative.Top * height),
        RoundCoordinate(relative.Right * width), RoundCoordinate(relative.Bottom * height)};
    const TRect part = IntersectRect(scaled, source.BoundsRect());
    if (part.IsEmpty()) {
        target.SetSize(0, 0);
        return;
    }
    if (!target.SetSize(part.Width(), part.Height()))
        return;
    target.Draw(0, 0, part, source);
}
