/*
 * Checks the alpha-plane blur and the two shadow helpers against hand-worked numbers. The outer
 * soft shadow either grows the bitmap or is drawn inside it; the inner shadow shades a picture
 * from its edges. Each test builds small bitmaps from the fixtures, makes one call, and checks
 * sizes, single pixels and alpha.
 */
#include "platform/gr32/Shadows.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Shadows, BlurSpreadsWithinTheRadiusOnly) {
    std::vector<uint8_t> plane(21 * 21, 0);
    // One opaque pixel sits at (10,10). With radius 4, the loop below expects row 10 to be lit in
    // columns 6..14 and nowhere else.
    plane[10 * 21 + 10] = 255;
    BlurAlphaPlane(plane, 21, 21, 4);
    EXPECT_GT(plane[10 * 21 + 10], 0);
    EXPECT_GT(plane[10 * 21 + 13], 0);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(plane[10 * 21 + size_t(i)] > 0, std::abs(i - 10) <= 4) << i;
    }
    std::vector<uint8_t> uniform(30 * 30, 200);
    // The pixel at (15,15) lies more than 3 pixels from every edge of the 30 x 30 plane.
    BlurAlphaPlane(uniform, 30, 30, 3);
    EXPECT_EQ(uniform[15 * 30 + 15], 200); // the middle stays, only the edges fade
}

TEST(Shadows, SoftShadowGrowsByWhatItNeedsAndKeepsThePicture) {
    // Each case gives the grown size and where the 10 x 10 picture lands. The shadow spans the
    // picture moved by the offset and widened by the radius, and the bitmap becomes the union of
    // the two. For radius 4 and offset (2,3), x runs -2..16 and y runs -1..17, so the result is 18
    // x 18 with the picture at (2,1).
    const struct {
        int32_t Radius, OffsetX, OffsetY;
        int32_t Width, Height, PictureX, PictureY;
    } cases[] = {
        {4, 2, 3, 18, 18, 2, 1},
        {0, 5, -2, 15, 12, 0, 2},
        {3, 0, 0, 16, 16, 3, 3},
        {2, -6, 0, 18, 14, 8, 2},
    };
    for (const auto& c : cases) {
        TBitmap32 b = Filled(10, 10, 0xFF00FF00);
        b.SetDrawMode(dmBlend);
        ASSERT_TRUE(AddSoftShadow(b, c.Radius, c.OffsetX, c.OffsetY, 0xFF000000, 100, true));
        EXPECT_EQ(b.Width(), c.Width) << c.Radius << "," << c.OffsetX << "," << c.OffsetY;
        EXPECT_EQ(b.Height(), c.Height);
        EXPECT_EQ(b.Pixel(c.PictureX, c.PictureY), 0xFF00FF00u);
        EXPECT_EQ(b.Pixel(c.PictureX + 9, c.PictureY + 9), 0xFF00FF00u);
        EXPECT_EQ(b.DrawMode(), dmBlend);
    }
}

TEST(Shadows, SoftShadowInPlaceFallsOnTheOffsetSideAtItsIntensity) {
    auto shaded = [](int32_t intensity) {
        TBitmap32 b = Sized(20, 20);
        b.FillRect({4, 4, 12, 12}, 0xFFFFFFFF);
        EXPECT_TRUE(AddSoftShadow(b, 2, 4, 4, 0xFF102030, intensity, false));
        EXPECT_EQ(b.Width(), 20);
        return b;
    };
    const TBitmap32 full = shaded(100), half = shaded(50);
    EXPECT_EQ(full.Pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(full.Pixel(13, 13), 0xFF102030u);
    // Intensity 50 halves the shadow's alpha to 0x80.
    EXPECT_EQ(half.Pixel(13, 13), 0x80102030u);
    EXPECT_EQ(AlphaComponent(full.Pixel(2, 2)), 0);
    // The shadow square spans 8..16 and the radius-2 blur reaches to 18, so column 17 is shaded
    // and column 19 is not.
    EXPECT_GT(AlphaComponent(full.Pixel(17, 10)), 0);
    EXPECT_EQ(AlphaComponent(full.Pixel(19, 10)), 0);
    TBitmap32 empty;
    EXPECT_FALSE(AddSoftShadow(empty, 2, 1, 1, 0, 100, true));
}

TEST(Shadows, InnerShadowShadesTheInsideFromTheLitEdges) {
    TBitmap32 b = Sized(20, 20);
    b.FillRect({2, 2, 18, 18}, 0xFFFFFFFF);
    // A positive offset of (3,3) shades the inside of the left and top edges; the insides of the
    // right and bottom edges stay white.
    ASSERT_TRUE(AddInnerShadow(b, 2, 3, 3, 0xFF000000));
    EXPECT_LT(RedComponent(b.Pixel(3, 10)), 128); // inside the left edge
    EXPECT_LT(RedComponent(b.Pixel(10, 3)), 128); // inside the top edge
    EXPECT_EQ(b.Pixel(16, 16), 0xFFFFFFFFu);      // away from the shaded edges
    EXPECT_EQ(b.Pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(AlphaComponent(b.Pixel(3, 10)), 255); // alpha stays
    EXPECT_EQ(b.Pixel(0, 0), 0u);
    // A picture that fills the bitmap is shaded from the bitmap's edges.
    TBitmap32 whole = Filled(10, 10, 0xFFFFFFFF);
    ASSERT_TRUE(AddInnerShadow(whole, 1, 2, 2, 0xFF000000));
    EXPECT_LT(RedComponent(whole.Pixel(0, 5)), 255);
    EXPECT_EQ(whole.Pixel(9, 9), 0xFFFFFFFFu);
}
