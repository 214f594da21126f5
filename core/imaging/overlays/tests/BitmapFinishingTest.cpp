#include "core/imaging/overlays/BitmapFinishing.h"
#include "core/imaging/filters/SoftShadow.h"

#include "core/imaging/filters/tests/FilterFixtures.h"
#include "platform/gr32/DraftResampler.h"

#include <gtest/gtest.h>

#include <random>

namespace {

bool SameRegion(const TBitmap32& big, int32_t left, int32_t top, const TBitmap32& small) {
    for (int32_t y = 0; y < small.Height(); ++y)
        for (int32_t x = 0; x < small.Width(); ++x)
            if (big.Pixel(left + x, top + y) != small.Pixel(x, y))
                return false;
    return true;
}

} // namespace

TEST(ApplyMaskAlpha, LowersAlphaToTheMaskLuminanceAndNeverRaisesIt) {
    const TBitmap32 picture = NoiseBitmap(16, 8, 1);
    struct TCase {
        TColor32 Mask;
        bool Inverse;
        int Limit; // -1: alpha unchanged
    };
    const TCase cases[] = {
        {Color32(255, 255, 255), false, -1},
        {Color32(0, 0, 0), false, 0},
        {Color32(255, 255, 255), true, 0},
        {Color32(0, 0, 0), true, -1},
        {Color32(100, 100, 100), false, Luminance32(Color32(100, 100, 100))},
        {Color32(100, 100, 100), true, 255 - Luminance32(Color32(100, 100, 100))}};
    for (const TCase& c : cases) {
        TBitmap32 b = picture.Clone();
        ApplyMaskAlpha(b, Filled(16, 8, c.Mask), c.Inverse);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const TColor32 before = picture.Pixel(x, y), after = b.Pixel(x, y);
                EXPECT_EQ(after & 0xFFFFFF, before & 0xFFFFFF);
                const int expected = c.Limit < 0 ? AlphaComponent(before)
                                                 : std::min<int>(AlphaComponent(before), c.Limit);
                EXPECT_EQ(AlphaComponent(after), expected);
            }
    }
    TBitmap32 b = picture.Clone();
    ApplyMaskAlpha(b, Filled(8, 8, 0), false); // another size: nothing happens
    EXPECT_TRUE(SameRegion(b, 0, 0, picture));
}

TEST(DrawSolidBorder, FillsExactlyTheAddedMargin) {
    const TBitmap32 picture = NoiseBitmap(400, 300, 2);
    TBitmap32 b = picture.Clone();
    DrawSolidBorder(b, Color32(1, 2, 3), 0.5f);
    EXPECT_EQ(b.Width(), 400);
    DrawSolidBorder(b, Color32(1, 2, 3), 10);
    ASSERT_EQ(b.Width(), 470);
    ASSERT_EQ(b.Height(), 370);
    EXPECT_TRUE(SameRegion(b, 35, 35, picture));
    EXPECT_NE(dynamic_cast<TDraftResampler*>(&b.Resampler()), nullptr);
    for (int32_t y = 0; y < 370; ++y)
        for (int32_t x = 0; x < 470; ++x)
            if (x < 35 || y < 35 || x >= 435 || y >= 335) {
                ASSERT_EQ(b.Pixel(x, y), Color32(1, 2, 3)) << x << "," << y;
            }
}

TEST(DrawPictureFrame, FramesThePictureWithEdgesAndMitredCorners) {
    // Frame picture: red over blue, so each edge shows which way its tile faces.
    TBitmap32 frame = Filled(10, 10, Color32(0, 0, 255));
    frame.FillRect({0, 0, 10, 5}, Color32(255, 0, 0));
    const TBitmap32 picture = NoiseBitmap(60, 40, 3);
    TBitmap32 b = picture.Clone();
    DrawPictureFrame(b, frame, 20); // a = Round(50 / 100 * 20) = 10
    ASSERT_EQ(b.Width(), 80);
    ASSERT_EQ(b.Height(), 60);
    EXPECT_TRUE(SameRegion(b, 10, 10, picture));
    const TColor32 red = Color32(255, 0, 0), blue = Color32(0, 0, 255);
    // Every edge: red on the outside, blue towards the picture.
    EXPECT_EQ(b.Pixel(40, 1), red);
    EXPECT_EQ(b.Pixel(40, 8), blue);
    EXPECT_EQ(b.Pixel(40, 58), red);
    EXPECT_EQ(b.Pixel(40, 51), blue);
    EXPECT_EQ(b.Pixel(1, 30), red);
    EXPECT_EQ(b.Pixel(8, 30), blue);
    EXPECT_EQ(b.Pixel(78, 30), red);
    EXPECT_EQ(b.Pixel(71, 30), blue);
    // Corners continue both edges: outside red along both sides, blue at the inner corner.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{78, 1}, std::pair{78, 58}, std::pair{1, 58}})
        EXPECT_EQ(b.Pixel(x, y), red) << x << "," << y;
    for (auto [x, y] : {std::pair{8, 8}, std::pair{71, 8}, std::pair{71, 51}, std::pair{8, 51}})
        EXPECT_EQ(b.Pixel(x, y), blue) << x << "," << y;

    TBitmap32 unchanged = picture.Clone();
    DrawPictureFrame(unchanged, frame, 0.9f);
    DrawPictureFrame(unchanged, TBitmap32(), 20);
    EXPECT_EQ(unchanged.Width(), 60);
}

TEST(ImageBcsAdjust, WorkedValues) {
    struct TCase {
        int B, C, S;
        TColor32 In, Out;
    };
    const TCase cases[] = {
        // kb = 512: BT[i] = CT[2i - 1].
        {100, 0, 0, Color32(100, 0, 200, 9), Color32(199, 0, 255, 9)},
        // f = 1 / cos(pi / 4): 100 -> Round(-70 * 1.41421 + 170) = 71; 170 is the pivot.
        {0, 50, 0, Color32(100, 170, 255, 1), Color32(71, 170, 255, 1)},
        // ks = 0: every channel becomes the mean, (R + G + B) div 3.
        {0, 0, -100, Color32(255, 0, 0), Color32(85, 85, 85)},
        // C = 100 is taken as 99 (no division by zero): 170 stays, the rest saturates.
        {0, 100, 0, Color32(169, 170, 172), Color32(106, 170, 255)},
    };
    for (const TCase& c : cases) {
        TBitmap32 b = Filled(2, 1, c.In);
        ImageBcsAdjust(b, c.B, c.C, c.S);
        EXPECT_EQ(b.Pixel(1, 0), c.Out) << std::hex << c.In;
    }
}

TEST(ImageBcsAdjust, ZeroesAreTheIdentity) {
    const TBitmap32 picture = NoiseBitmap(64, 64, 4);
    TBitmap32 b = picture.Clone();
    ImageBcsAdjust(b, 0, 0, 0);
    EXPECT_TRUE(SameRegion(b, 0, 0, picture));
}

TEST(AddSoftShadow32, CastsABlurredShadowOfTheAlphaShape) {
    TBitmap32 picture = Filled(20, 10, Color32(200, 10, 10));
    TBitmap32 b = picture.Clone();
    b.SetMasterAlpha(77);
    AddSoftShadow32(b, Color32(0, 0, 0, 0), 6, 3);
    // Grown by offset + radius on the right and bottom, radius - offset clipped to 0 on the left.
    ASSERT_EQ(b.Width(), 20 + 6 + 3);
    ASSERT_EQ(b.Height(), 10 + 6 + 3);
    EXPECT_EQ(b.MasterAlpha(), 77);
    EXPECT_TRUE(SameRegion(b, 0, 0, picture));
    // Inside the moved shape, away from its edges, the shadow is full and black (its colour's
    // own alpha does not count); beyond shape + radius there is nothing.
    EXPECT_EQ(b.Pixel(20, 11), Color32(0, 0, 0, 255));
    EXPECT_EQ(AlphaComponent(b.Pixel(2, 12)), 0);
    // Across the shadow's edge alpha falls off gradually.
    const int inside = AlphaComponent(b.Pixel(20, 15)), edge = AlphaComponent(b.Pixel(20, 16)),
              outside = AlphaComponent(b.Pixel(20, 17));
    EXPECT_GT(inside, edge);
    EXPECT_GT(edge, outside);
    EXPECT_GT(outside, 0);
    EXPECT_LT(edge, 255);
}

TEST(AddSoftShadow32, OffsetsAndRadii) {
    struct TCase {
        int32_t Offset, Radius;
        int32_t Width, PictureAt;
    };
    const TCase cases[] = {{4, 0, 24, 0}, {-4, 0, 24, 4}, {2, 5, 30, 3}, {-3, 2, 25, 5}};
    for (const TCase& c : cases) {
        const TBitmap32 picture = Filled(20, 20, Color32(1, 2, 3));
        TBitmap32 b = picture.Clone();
        AddSoftShadow32(b, Color32(50, 60, 70), c.Offset, c.Radius);
        EXPECT_EQ(b.Width(), c.Width) << c.Offset << " " << c.Radius;
        EXPECT_EQ(b.Height(), c.Width) << c.Offset << " " << c.Radius;
        EXPECT_TRUE(SameRegion(b, c.PictureAt, c.PictureAt, picture));
        if (c.Radius == 0) { // a hard shadow: exactly the moved shape
            const int32_t s = c.PictureAt + c.Offset, corner = c.Offset > 0 ? s + 19 : s;
            EXPECT_EQ(b.Pixel(corner, corner), Color32(50, 60, 70));
        }
    }
    TBitmap32 unchanged = Filled(5, 5, Color32(1, 1, 1));
    AddSoftShadow32(unchanged, 0, 0, 4);
    EXPECT_EQ(unchanged.Width(), 5);
}
