/*
 * Tests ResizeBitmap32's result sizes, pixels and kept settings under each resampler, and checks
 * FitSizeInside's scale and RoundFloatRect's rounding against worked numbers.
 */
#include "core/imaging/pictures/BitmapResize.h"

#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/KernelResampler.h"
#include "platform/gr32/tests/Fixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr TResamplerType kAll[] = {rtNearest, rtDraft, rtLinear, rtKernel};

} // namespace

TEST(ResizeBitmap32, SizesWithAndWithoutAspect) {
    struct TCase {
        int32_t Width, Height, BoxWidth, BoxHeight;
        bool KeepAspect;
        int32_t ResultWidth, ResultHeight;
    };
    // With KeepAspect, 300 x 1000 scales by 480/1000 to 144 x 480, and 1000 x 500 scales by
    // 640/1000 to 640 x 320. Without it, the box is taken as given.
    const TCase cases[] = {
        {1000, 751, 640, 480, true, 638, 480}, // fits 639 x 480, then even sides
        {1000, 500, 640, 480, true, 640, 320},  {1000, 751, 640, 480, false, 640, 480},
        {300, 1000, 640, 480, false, 640, 480}, {300, 1000, 640, 480, true, 144, 480},
        {10, 10, 641, 641, true, 640, 640}, // enlarging: even sides too
    };
    for (const TCase& c : cases) {
        TBitmap32 b = Filled(c.Width, c.Height, Color32(9, 8, 7));
        ASSERT_TRUE(ResizeBitmap32(&b, c.BoxWidth, c.BoxHeight, c.KeepAspect, rtNearest));
        EXPECT_EQ(b.Width(), c.ResultWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(b.Height(), c.ResultHeight) << c.Width << "x" << c.Height;
    }
}

TEST(ResizeBitmap32, AUniformColourStaysUniformWithEveryResampler) {
    // Opaque, partly transparent and zero colours must come out equal to the input pixel for
    // pixel. Each is resized down, up and to odd sizes under every resampler.
    for (TColor32 color : {Color32(200, 100, 50), Color32(10, 220, 130, 77), TColor32(0)})
        for (TResamplerType type : kAll)
            for (auto [w, h] : {std::pair{160, 120}, std::pair{500, 300}, std::pair{37, 23}}) {
                TBitmap32 b = Filled(331, 250, color);
                b.SetDrawMode(dmBlend); // as loaded pictures are
                ASSERT_TRUE(ResizeBitmap32(&b, w, h, false, type));
                for (int32_t y = 0; y < b.Height(); ++y)
                    for (TColor32 c : b.Row(y))
                        ASSERT_EQ(c, color) << type << " " << w << "x" << h;
            }
}

TEST(ResizeBitmap32, TheExactSizeLeavesTheBitmapUntouchedAndNullFails) {
    TBitmap32 b;
    b.SetSize(3, 2);
    for (int i = 0; i < 6; ++i)
        b.Pixel(i % 3, i / 3) = Color32(uint8_t(i * 40), 0, 0, uint8_t(255 - i));
    const TBitmap32 before = b.Clone();
    for (TResamplerType type : kAll) {
        ASSERT_TRUE(ResizeBitmap32(&b, 3, 2, true, type));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(b.Pixel(i % 3, i / 3), before.Pixel(i % 3, i / 3));
    }
    // A null bitmap fails, while an empty one succeeds and stays empty.
    EXPECT_FALSE(ResizeBitmap32(nullptr, 3, 2, false, rtLinear));
    TBitmap32 empty;
    EXPECT_TRUE(ResizeBitmap32(&empty, 4, 4, true, rtLinear));
    EXPECT_TRUE(empty.Empty());
}

TEST(ResizeBitmap32, TheBitmapKeepsItsSettings) {
    TBitmap32 b = Filled(100, 50, Color32(1, 2, 3));
    b.SetDrawMode(dmBlend);
    b.SetMasterAlpha(120);
    b.SetResampler(std::make_unique<TDraftResampler>());
    // 100 x 50 into 40 x 40 with aspect gives 40 x 20. The bitmap's own draft resampler stays,
    // though rtKernel did this resize.
    ASSERT_TRUE(ResizeBitmap32(&b, 40, 40, true, rtKernel));
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Height(), 20);
    EXPECT_EQ(b.DrawMode(), dmBlend);
    EXPECT_EQ(b.CombineMode(), cmBlend);
    EXPECT_EQ(b.MasterAlpha(), 120);
    EXPECT_NE(dynamic_cast<TDraftResampler*>(&b.Resampler()), nullptr);
}

TEST(ResizeBitmap32, TheKernelTypeUsesTheCubicKernel) {
    auto resampler = MakeResampler(rtKernel);
    auto* kernel = dynamic_cast<TKernelResampler*>(resampler.get());
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(dynamic_cast<const TCubicKernel*>(&kernel->Kernel()), nullptr);
}

TEST(FitSizeInside, ScalesByTheLargestFactorThatFits) {
    struct TCase {
        float MaxW, MaxH, SrcW, SrcH, W, H;
    };
    // 4000 x 3000 into 1600 x 900 takes the smaller factor, 0.3, giving 1200 x 900; 50 x 50 is
    // enlarged to fill 100 x 100. With a zero or negative side, the box itself comes back.
    const TCase cases[] = {
        {1600, 900, 4000, 3000, 1200, 900}, {1600, 900, 4000, 2000, 1600, 800},
        {900, 1600, 3000, 4000, 900, 1200}, {100, 100, 50, 50, 100, 100},
        {0, 900, 4000, 3000, 0, 900},       {1600, 900, -1, 3000, 1600, 900},
    };
    for (const TCase& c : cases) {
        const TFloatSize s = FitSizeInside(c.MaxW, c.MaxH, c.SrcW, c.SrcH);
        EXPECT_FLOAT_EQ(s.Width, c.W);
        EXPECT_FLOAT_EQ(s.Height, c.H);
    }
}

TEST(RoundFloatRect, RoundsHalvesToEven) {
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2. Other values round to nearest:
    // 1.51 to 2, and -2.6 to -3.
    EXPECT_EQ(RoundFloatRect({0.5f, 1.5f, 2.5f, -0.5f}), (TRect{0, 2, 2, 0}));
    EXPECT_EQ(RoundFloatRect({0.49f, 1.51f, -2.6f, 3}), (TRect{0, 2, -3, 3}));
}
