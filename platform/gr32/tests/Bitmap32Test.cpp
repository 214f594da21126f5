/*
 * Checks TBitmap32's sizing limits, how SetSize, Clone, Assign and a move carry pixels and
 * settings, how the clip rectangle limits writes, and the fill and alpha helpers. Each test builds
 * its bitmaps with the Fixtures helpers and then compares pixels or settings directly.
 */
#include "Fixtures.h"

#include "platform/gr32/LinearResampler.h"

#include <gtest/gtest.h>

// The square of kMaxBitmapSide passes the side limit but holds 2^32 pixels, so it is refused by
// the pixel limit instead.
TEST(Bitmap32, SetSizeRefusesWhatItCannotHold) {
    struct TCase {
        int32_t Width, Height;
        bool Ok;
        int32_t ExpectWidth, ExpectHeight;
    };
    const TCase cases[] = {
        {3, 2, true, 3, 2},
        {0, 5, true, 0, 0}, // any side 0 is the empty bitmap
        {5, 0, true, 0, 0},
        {-1, 5, false, 0, 0},
        {5, -1, false, 0, 0},
        {kMaxBitmapSide + 1, 1, false, 0, 0}, // side limit
        {1, kMaxBitmapSide + 1, false, 0, 0},
        {kMaxBitmapSide, kMaxBitmapSide, false, 0, 0}, // 2^32 pixels: over the pixel limit
        {INT32_MAX, INT32_MAX, false, 0, 0},           // no overflow on the way to refusing
    };
    // Each case starts from a filled 4 x 4 bitmap, so a refused size is seen to leave the bitmap
    // empty rather than at its old size.
    for (const TCase& c : cases) {
        TBitmap32 b = Filled(4, 4, 0xFFFFFFFF);
        EXPECT_EQ(b.SetSize(c.Width, c.Height), c.Ok) << c.Width << " x " << c.Height;
        EXPECT_EQ(b.Width(), c.ExpectWidth);
        EXPECT_EQ(b.Height(), c.ExpectHeight);
        // After every call, accepted or not, the clip rectangle is the whole bitmap and the pixel
        // pointer is null exactly when the bitmap is empty.
        EXPECT_EQ(b.ClipRect(), b.BoundsRect());
        EXPECT_EQ(b.Bits() == nullptr, b.Empty());
    }
    // 2^16 columns by 2^12 rows is 2^28 pixels of 4 bytes, 2^30 bytes, which still has a size; one
    // row more has none.
    EXPECT_EQ((TBitmapInfo{kMaxBitmapSide, 1 << 12}.ByteSize()), size_t(1) << 30);
    EXPECT_FALSE((TBitmapInfo{kMaxBitmapSide, (1 << 12) + 1}.ByteSize()));
}

// Resizing to the size it already has still zeroes every pixel and widens the narrowed clip back
// to the bounds.
TEST(Bitmap32, SetSizeClearsToTransparentBlackEvenAtTheSameSize) {
    TBitmap32 b = Filled(3, 2, 0x12345678);
    b.SetClipRect({1, 1, 2, 2});
    ASSERT_TRUE(b.SetSize(3, 2));
    for (int32_t y = 0; y < 2; ++y)
        for (TColor32 p : b.Row(y))
            EXPECT_EQ(p, 0u);
    EXPECT_EQ(b.ClipRect(), b.BoundsRect());
    // 3 x 2 pixels of 4 bytes each.
    EXPECT_EQ(b.ByteSize(), 24u);
}

TEST(Bitmap32, CloneAndAssignCopyPixelsAndSettingsMoveEmptiesTheSource) {
    TBitmap32 a = Numbered(5, 4);
    a.SetDrawMode(dmBlend);
    a.SetCombineMode(cmMerge);
    a.SetMasterAlpha(77);
    a.SetResampler(std::make_unique<TLinearResampler>());
    a.Resampler().SetPixelAccessMode(pamWrap);
    a.SetClipRect({1, 1, 3, 3});

    // The copied resampler must be a separate object of the same type with the same pixel access
    // mode.
    auto sameSettings = [&](const TBitmap32& b) {
        EXPECT_TRUE(SamePixels(a, b));
        EXPECT_EQ(b.DrawMode(), dmBlend);
        EXPECT_EQ(b.CombineMode(), cmMerge);
        EXPECT_EQ(b.MasterAlpha(), 77);
        EXPECT_EQ(b.ClipRect(), a.ClipRect());
        EXPECT_NE(dynamic_cast<const TLinearResampler*>(&b.Resampler()), nullptr);
        EXPECT_NE(&b.Resampler(), &a.Resampler());
        EXPECT_EQ(b.Resampler().PixelAccessMode(), pamWrap);
    };
    const TBitmap32 clone = a.Clone();
    sameSettings(clone);
    TBitmap32 assigned = Filled(2, 2, 1);
    assigned.Assign(a);
    sameSettings(assigned);

    TBitmap32 moved = std::move(assigned);
    sameSettings(moved);
    // The moved-from bitmap is empty and still usable.
    EXPECT_TRUE(assigned.Empty());
    // Drawing into the emptied bitmap must find no pixels to change.
    assigned.Draw(0, 0, moved);
}

TEST(Bitmap32, AssignFromAViewTakesSizeAndPixelsOnly) {
    const TBitmap32 source = Numbered(6, 5);
    TBitmap32 b;
    b.SetDrawMode(dmBlend);
    // The view's rectangle {1, 2, 4, 5} gives a 3 x 3 bitmap whose (0, 0) is source (1, 2); the
    // draw mode set beforehand stays.
    ASSERT_TRUE(b.Assign(source.View().Sub({1, 2, 4, 5})));
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Pixel(0, 0), source.Pixel(1, 2));
    EXPECT_EQ(b.Pixel(2, 2), source.Pixel(3, 4));
    EXPECT_EQ(b.DrawMode(), dmBlend);
}

TEST(Bitmap32, ClipRectGovernsWritesButNotClear) {
    TBitmap32 b = Sized(4, 3);
    // The clip is cut to the bounds: {-5, 1, 3, 99} on a 4 x 3 bitmap becomes {0, 1, 3, 3}.
    b.SetClipRect({-5, 1, 3, 99});
    EXPECT_EQ(b.ClipRect(), (TRect{0, 1, 3, 3}));

    b.FillRect({-10, -10, 10, 10}, 0xFF0000FF);
    b.SetPixelS(0, 0, 0xFFFFFFFF); // outside the clip: ignored
    b.SetPixelS(2, 2, 0xFFFFFFFF);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const bool inside = y >= 1 && x < 3;
            const TColor32 expect = x == 2 && y == 2 ? 0xFFFFFFFF : inside ? 0xFF0000FF : 0;
            EXPECT_EQ(b.PixelS(x, y), expect) << x << "," << y;
        }
    // PixelS reads outside the bitmap return 0.
    EXPECT_EQ(b.PixelS(-1, 0), 0u);
    EXPECT_EQ(b.PixelS(4, 0), 0u);
    EXPECT_EQ(b.PixelS(0, 3), 0u);

    // Clear fills every pixel even when the clip rectangle, here off the bitmap, is empty.
    b.SetClipRect({10, 10, 20, 20});
    EXPECT_TRUE(b.ClipRect().IsEmpty());
    b.Clear(0x00FFFFFF);
    EXPECT_EQ(b.Pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(b.Pixel(3, 2), 0x00FFFFFFu);
}

TEST(Bitmap32, FillRectBlendUsesTheCombineModeAndResetAlphaKeepsColours) {
    TBitmap32 b = Filled(2, 1, 0x00000000);
    // Weight 128 over transparent black: red goes halfway from 0, 255 * 128 / 255 = 128, and alpha
    // goes from 0 by the same weight to 128.
    b.FillRectBlend(b.BoundsRect(), 0x80FF0000);
    EXPECT_EQ(b.Pixel(0, 0), 0x80800000u); // blend: colour towards red over a black backdrop
    b.Clear(0);
    b.SetCombineMode(cmMerge);
    b.FillRectBlend(b.BoundsRect(), 0x80FF0000);
    EXPECT_EQ(b.Pixel(1, 0), 0x80FF0000u); // merge onto nothing: the colour itself
    // ResetAlpha without an argument makes every pixel opaque; with one it sets that alpha,
    // keeping the colours.
    b.ResetAlpha();
    EXPECT_EQ(b.Pixel(1, 0), 0xFFFF0000u);
    b.ResetAlpha(0);
    EXPECT_EQ(b.Pixel(0, 0), 0x00FF0000u);
}
