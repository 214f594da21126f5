#include "core/imaging/pictures/BitmapSettings.h"

#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/gr32/NearestResampler.h"

#include <gtest/gtest.h>

TEST(BitmapSettings, Resamplers) {
    TBitmap32 source;
    SetupResampler<TKernelResampler, TCubicKernel>(source, pamWrap);
    auto* kernel = dynamic_cast<const TKernelResampler*>(&source.Resampler());
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(dynamic_cast<const TCubicKernel*>(&kernel->Kernel()), nullptr);
    EXPECT_EQ(source.Resampler().PixelAccessMode(), pamWrap);

    // A copy of the class with its settings, not the same object.
    TBitmap32 target;
    CopyResampler(target, source);
    auto* copied = dynamic_cast<const TKernelResampler*>(&target.Resampler());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, kernel);
    EXPECT_NE(dynamic_cast<const TCubicKernel*>(&copied->Kernel()), nullptr);
    EXPECT_EQ(target.Resampler().PixelAccessMode(), pamWrap);

    // Ensure keeps a resampler of the class, replaces any other.
    const TBitmap32Resampler* before = &target.Resampler();
    EnsureResampler<TKernelResampler>(target);
    EXPECT_EQ(&target.Resampler(), before);
    EnsureResampler<TLinearResampler>(target);
    EXPECT_NE(dynamic_cast<const TLinearResampler*>(&target.Resampler()), nullptr);
    EXPECT_EQ(target.Resampler().PixelAccessMode(), pamClamp);

    // Setup on a resampler of the class keeps it and changes only the access mode; a kernel class
    // means nothing to other resamplers.
    SetupResampler<TLinearResampler, TCubicKernel>(target, pamTransparentEdge);
    EXPECT_NE(dynamic_cast<const TLinearResampler*>(&target.Resampler()), nullptr);
    EXPECT_EQ(target.Resampler().PixelAccessMode(), pamTransparentEdge);
    SetupResampler<TDraftResampler>(target, pamClamp);
    EXPECT_NE(dynamic_cast<const TDraftResampler*>(&target.Resampler()), nullptr);
}

TEST(BitmapSettings, DrawModes) {
    TBitmap32 source, target;
    SetBitmapModes(source, dmBlend, cmMerge);
    EXPECT_EQ(source.DrawMode(), dmBlend);
    EXPECT_EQ(source.CombineMode(), cmMerge);
    CopyDrawMode(target, source);
    EXPECT_EQ(target.DrawMode(), dmBlend);
    EXPECT_EQ(target.CombineMode(), cmMerge);
    SetBitmapDrawMode(target, dmOpaque);
    EXPECT_EQ(target.DrawMode(), dmOpaque);
    EXPECT_EQ(target.CombineMode(), cmMerge);
}
