#include "Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Transform, QuarterTurnsAndMirrorsMoveEachPixelExactly) {
    // 3 x 2:  a b c      turned clockwise (2 x 3):  d a
    //         d e f                                 e b
    //                                               f c
    const TBitmap32 source = Numbered(3, 2);
    auto at = [&](int32_t x, int32_t y) { return source.Pixel(x, y); };
    struct TCase {
        const char* Name;
        std::function<void(TBitmap32&)> Apply;
        int32_t Width, Height;
        std::function<TColor32(int32_t, int32_t)> Expect;
    };
    const TCase cases[] = {
        {"Rotate90", [](TBitmap32& b) { b.Rotate90(); }, 2, 3,
         [&](int32_t x, int32_t y) { return at(y, 1 - x); }},
        {"Rotate270", [](TBitmap32& b) { b.Rotate270(); }, 2, 3,
         [&](int32_t x, int32_t y) { return at(2 - y, x); }},
        {"Rotate180", [](TBitmap32& b) { b.Rotate180(); }, 3, 2,
         [&](int32_t x, int32_t y) { return at(2 - x, 1 - y); }},
        {"FlipHorz", [](TBitmap32& b) { b.FlipHorz(); }, 3, 2,
         [&](int32_t x, int32_t y) { return at(2 - x, y); }},
        {"FlipVert", [](TBitmap32& b) { b.FlipVert(); }, 3, 2,
         [&](int32_t x, int32_t y) { return at(x, 1 - y); }},
    };
    for (const TCase& c : cases) {
        TBitmap32 b = source.Clone();
        b.SetClipRect({1, 0, 2, 1});
        c.Apply(b);
        ASSERT_EQ(b.Width(), c.Width) << c.Name;
        ASSERT_EQ(b.Height(), c.Height) << c.Name;
        EXPECT_EQ(b.ClipRect(), b.BoundsRect()) << c.Name;
        for (int32_t y = 0; y < c.Height; ++y)
            for (int32_t x = 0; x < c.Width; ++x)
                EXPECT_EQ(b.Pixel(x, y), c.Expect(x, y)) << c.Name;
    }
}

// Larger than the tiles of the turning loop, odd sides, so tile edges are crossed.
TEST(Transform, RoundTripsRestoreThePicture) {
    const TBitmap32 source = Noise(77, 41, 4);
    TBitmap32 b = source.Clone();
    b.Rotate90();
    b.Rotate270();
    EXPECT_TRUE(SamePixels(b, source));
    b.Rotate90();
    b.Rotate90();
    TBitmap32 half = source.Clone();
    half.Rotate180();
    EXPECT_TRUE(SamePixels(b, half));
    b.Rotate90();
    b.Rotate90();
    EXPECT_TRUE(SamePixels(b, source));
    b.FlipHorz();
    b.FlipVert();
    EXPECT_TRUE(SamePixels(b, half));
    b.FlipVert();
    b.FlipHorz();
    EXPECT_TRUE(SamePixels(b, source));

    TBitmap32 empty;
    empty.Rotate90();
    empty.FlipVert();
    EXPECT_TRUE(empty.Empty());
}
