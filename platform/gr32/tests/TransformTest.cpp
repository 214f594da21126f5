/*
 * Checks the exact quarter turns and mirrors of a bitmap, and drawing through affine and
 * projective maps with Transform. The exact operations are compared pixel by pixel with
 * hand-derived positions or with their own round trips. The mapped tests build a map with
 * RotationAbout or FromQuad and shift it by the corner of TransformedBounds so the result starts
 * at the origin. They then draw into a bitmap of that size and compare it with an exact turn, a
 * Draw stretch or single pixels.
 */
#include "platform/gr32/Transform.h"
#include "platform/gr32/LinearResampler.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

TEST(Transform, QuarterTurnsAndMirrorsMoveEachPixelExactly) {
    // 3 x 2:  a b c      turned clockwise (2 x 3):  d a
    //         d e f                                 e b
    //                                               f c
    const TBitmap32 source = Numbered(3, 2);
    // Each Expect maps a pixel of the result back to the source pixel it must hold. For Rotate90,
    // result (0,0) takes at(0,1), the d of the drawing.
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
        // A clip narrower than the bitmap is set before each operation; afterwards the clip must
        // cover the whole new bounds.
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
    // Two quarter turns make a half turn and four make the identity, so the chain below compares
    // against the source or its Rotate180.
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
    // Mirroring both ways equals the half turn, and undoing both restores the source.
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

TEST(TransformMap, IdentityAndQuarterTurnsPlaceEveryPixel) {
    const TBitmap32 source = Numbered(7, 5);
    // The test runs once with the default resampler and once with the linear one. A map that lands
    // on whole pixels must copy exactly with either.
    for (const bool linear : {false, true}) {
        TBitmap32 src = source.Clone();
        if (linear)
            src.SetResampler(std::make_unique<TLinearResampler>());
        TBitmap32 same = Sized(7, 5);
        Transform(same, src, TAffine{});
        EXPECT_TRUE(SamePixels(same, source)) << linear;
        // A quarter turn counter-clockwise about the picture's centre, moved back to the origin.
        TAffine turn = RotationAbout({3.5, 2.5}, 90);
        // A quarter turn of the 7 x 5 box about its centre swaps the sides. Its left and top are
        // then shifted to zero so the 5 x 7 result starts at the origin.
        const TPathBox box = TransformedBounds(turn, {0, 0, 7, 5});
        EXPECT_NEAR(box.Width(), 5, 1e-9);
        EXPECT_NEAR(box.Height(), 7, 1e-9);
        turn = turn.Then({1, 0, 0, 1, -box.Left, -box.Top});
        TBitmap32 turned = Sized(5, 7);
        Transform(turned, src, turn);
        TBitmap32 expected = source.Clone();
        expected.Rotate270();
        EXPECT_TRUE(SamePixels(turned, expected)) << linear;
    }
}

TEST(TransformMap, CombinesInTheSourceModeInsideTheClip) {
    TBitmap32 source = Filled(4, 4, 0x80FF0000);
    source.SetDrawMode(dmBlend);
    TBitmap32 target = Filled(10, 10, 0xFF0000FF);
    target.SetClipRect({0, 0, 10, 5});
    // The half-alpha red source, moved by (3,3), blends over blue. Pixel (4,4) lies inside both
    // the source and clip rows 0..4, giving about half red and half blue, within 1.
    Transform(target, source, TAffine{1, 0, 0, 1, 3, 3});
    EXPECT_COLOR_NEAR(target.Pixel(4, 4), 0xFF7F0080, 1);
    EXPECT_EQ(target.Pixel(4, 5), 0xFF0000FFu); // outside the clip
    EXPECT_EQ(target.Pixel(2, 4), 0xFF0000FFu); // outside the source
    // A map that flattens everything draws nothing.
    Transform(target, source, TAffine{0, 0, 0, 0, 1, 1});
    EXPECT_EQ(target.Pixel(1, 1), 0xFF0000FFu);
}

// A wrapping source fills the whole box its turned corners span, repeating itself into the
// corners the turned picture leaves open.
TEST(TransformMap, WrappingSourceFillsItsWholeBox) {
    TBitmap32 source = Numbered(8, 8);
    source.Resampler().SetPixelAccessMode(pamWrap);
    // A 45 degree turn of the 8 x 8 source gives bounds about 11.3 wide, which are rounded up to
    // 12.
    TAffine turn = RotationAbout({4, 4}, 45);
    const TPathBox box = TransformedBounds(turn, {0, 0, 8, 8});
    turn = turn.Then({1, 0, 0, 1, -box.Left, -box.Top});
    TBitmap32 turned = Sized(int32_t(std::ceil(box.Width())), int32_t(std::ceil(box.Height())));
    Transform(turned, source, turn);
    // With wrapping, every pixel of the box, the corners too, gets source colour at full alpha.
    for (int32_t y = 0; y < turned.Height(); ++y)
        for (int32_t x = 0; x < turned.Width(); ++x)
            ASSERT_EQ(AlphaComponent(turned.Pixel(x, y)), 255) << x << "," << y;
    // When clamped, corner (0,0), outside the turned square, stays 0, while the centre matches the
    // wrapped result.
    source.Resampler().SetPixelAccessMode(pamClamp);
    TBitmap32 cut = Sized(turned.Width(), turned.Height());
    Transform(cut, source, turn);
    EXPECT_EQ(cut.Pixel(0, 0), 0u);
    EXPECT_EQ(cut.Pixel(turned.Width() / 2, turned.Height() / 2),
              turned.Pixel(turned.Width() / 2, turned.Height() / 2));
}

TEST(TransformMap, QuadMapPinsTheCornersAndStretchesLikeADraw) {
    const TPathPoint quad[4] = {{10, 5}, {50, 0}, {60, 40}, {0, 30}};
    // The box's corners, taken top-left, top-right, bottom-right, bottom-left, must land on the
    // four quad points in that order.
    const std::optional<TProjective> map = TProjective::FromQuad({2, 3, 12, 8}, quad);
    ASSERT_TRUE(map);
    const TPathPoint corners[4] = {{2, 3}, {12, 3}, {12, 8}, {2, 8}};
    for (int i = 0; i < 4; ++i) {
        const TPathPoint p = map->Map(corners[i]);
        EXPECT_NEAR(p.X, quad[i].X, 1e-9) << i;
        EXPECT_NEAR(p.Y, quad[i].Y, 1e-9) << i;
    }
    const TPathPoint flat[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    // Four points on one line give no map.
    EXPECT_FALSE(TProjective::FromQuad({0, 0, 4, 4}, flat));
    // A rectangle as the quad is the plain stretch, pixel for pixel.
    const TBitmap32 source = Numbered(4, 3);
    // Mapping the 4 x 3 source onto 12 x 6 stretches it by 3 across and 2 down; the result is
    // compared with the same stretch done by Draw.
    const TPathPoint rect[4] = {{0, 0}, {12, 0}, {12, 6}, {0, 6}};
    TBitmap32 mapped = Sized(12, 6), drawn = Sized(12, 6);
    Transform(mapped, source, *TProjective::FromQuad({0, 0, 4, 3}, rect));
    drawn.Draw(drawn.BoundsRect(), source.BoundsRect(), source);
    EXPECT_TRUE(SamePixels(mapped, drawn));
}
