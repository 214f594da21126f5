#include "FilterFixtures.h"

#include "core/imaging/filters/FlipCrop.h"

#include <gtest/gtest.h>

namespace {

// The (x, y) a pixel of Coordinates came from.
TPoint Origin(TColor32 p) {
    return {RedComponent(p), GreenComponent(p)};
}

} // namespace

TEST(FlipCrop, FlipsWithinTheClipRectangle) {
    // 6 x 5 bitmap clipped to columns 1..3, rows 0..1. Vertical mirroring reads the rows of the
    // whole bitmap's mirror (4 and 3), horizontal reads the clip's own columns backwards.
    struct TCase {
        bool Horizontal, Vertical;
        TPoint At, From;
    };
    const TCase cases[] = {
        {true, false, {1, 0}, {3, 0}},  {true, false, {3, 1}, {1, 1}},
        {false, true, {1, 0}, {1, 4}},  {false, true, {2, 1}, {2, 3}},
        {true, true, {1, 0}, {3, 4}},   {true, true, {2, 1}, {2, 3}},
        {false, false, {1, 0}, {1, 0}}, {true, true, {0, 0}, {0, 0}}, // outside the clip
        {true, true, {4, 1}, {4, 1}},   {true, true, {1, 2}, {1, 2}},
    };
    for (const TCase& c : cases) {
        TBitmap32 b = Coordinates(6, 5);
        b.SetClipRect({1, 0, 4, 2});
        FlipBitmap(b, c.Horizontal, c.Vertical);
        EXPECT_EQ(Origin(b.Pixel(c.At.X, c.At.Y)), c.From)
            << c.Horizontal << c.Vertical << " at " << c.At.X << "," << c.At.Y;
    }
}

TEST(FlipCrop, DrawToRectCopiesTheRelativePart) {
    const TBitmap32 source = Coordinates(8, 4);
    struct TCase {
        TFloatRect Relative;
        TRect Part;
    };
    const TCase cases[] = {
        {{0.25f, 0.5f, 0.75f, 1.0f}, {2, 2, 6, 4}},
        {{-1.0f, -1.0f, 0.5f, 0.5f}, {0, 0, 4, 2}}, // cut to the source
        {{0.3125f, 0, 1, 1}, {2, 0, 8, 4}},         // 2.5 rounds to even
        {{0.5f, 0.5f, 0.5f, 1.0f}, {0, 0, 0, 0}},   // nothing left
    };
    for (const TCase& c : cases) {
        TBitmap32 target = Filled(3, 3, 0xFFFFFFFF);
        DrawToRect(target, source, c.Relative);
        ASSERT_EQ(target.Width(), c.Part.Width());
        ASSERT_EQ(target.Height(), c.Part.Height());
        for (int32_t y = 0; y < target.Height(); ++y)
            for (int32_t x = 0; x < target.Width(); ++x)
                EXPECT_EQ(target.Pixel(x, y), source.Pixel(c.Part.Left + x, c.Part.Top + y));
    }
}
