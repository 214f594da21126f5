// The stretching and smearing loops give what the canvas's nearest-pixel stretch gives, inside both
// bitmaps whatever the rectangle.

#include <gtest/gtest.h>

#include "transitions/motion/MotionPixels.h"
#include "transitions/motion/tests/MotionTestSupport.h"

namespace {

TEST(MotionPixels, SmearsEqualTheCanvasStretchForRandomRectangles) {
    uint32_t seed = 99;
    // A linear congruential generator with a fixed seed, so every run draws the same sizes and
    // rectangles. The shift drops the low bits, which cycle with short periods.
    const auto next = [&](int32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return int32_t((seed >> 8) % uint32_t(range));
    };
    for (const TPixelFormat format : KMotionFormats)
        for (int32_t i = 0; i < 40; ++i) {
            const int32_t w = 1 + next(20);
            const int32_t h = 1 + next(20);
            const TDib source = NoiseDib(w, h, format, seed);
            const TDib start = NoiseDib(w, h, format, seed + 1);
            // Rectangles that reach past the bitmap on any side.
            const TRect area{next(w + 6) - 3, next(h + 6) - 3, next(w + 6) - 3, next(h + 6) - 3};
            // The column and row range from -1 to the size, so an index one past each end is tried
            // too.
            const int32_t column = next(w + 2) - 1;
            const int32_t row = next(h + 2) - 1;
            SCOPED_TRACE(testing::Message()
                         << "bits " << BitsPerPixel(format) << " " << w << "x" << h << " area "
                         << area.Left << "," << area.Top << "," << area.Right << "," << area.Bottom
                         << " column " << column << " row " << row);
            // Both copies start from the same noise, so pixels outside the area, which neither
            // side should touch, must compare equal as well.
            TDib smeared = start.Clone();
            TDib stretched = start.Clone();
            SmearColumn(smeared, area, source.View(), column);
            const TRect visible = IntersectRect(area, {0, 0, w, h});
            // The reference draws only when the area overlaps the bitmap and the column exists.
            // Otherwise the smear must leave the start picture untouched.
            if (!visible.IsEmpty() && column >= 0 && column < w)
                stretched.Canvas().StretchBlt(visible, source.View(),
                                              {column, visible.Top, column + 1, visible.Bottom});
            std::string where;
            EXPECT_TRUE(SamePixels(smeared, stretched, &where)) << "column: " << where;

            // Fresh copies are needed, since the column pass changed both bitmaps.
            smeared = start.Clone();
            stretched = start.Clone();
            SmearRow(smeared, area, source.View(), row);
            if (!visible.IsEmpty() && row >= 0 && row < h)
                stretched.Canvas().StretchBlt(visible, source.View(),
                                              {visible.Left, row, visible.Right, row + 1});
            EXPECT_TRUE(SamePixels(smeared, stretched, &where)) << "row: " << where;

            // A whole picture of another size stretched over the area.
            const TDib picture = NoiseDib(1 + next(30), 1 + next(30), format, seed + 2);
            TDib fast = start.Clone();
            TDib plain = start.Clone();
            StretchPicture(fast, area, picture.View());
            // Unlike the smears, this reference stretches over the unclipped area. So
            // StretchPicture must place source pixels as if the whole area were drawn, and only
            // then clip.
            if (!area.IsEmpty())
                plain.Canvas().StretchBlt(area, picture.View(), picture.BoundsRect());
            EXPECT_TRUE(SamePixels(fast, plain, &where)) << "stretch: " << where;
        }
}

} // namespace
