/*
 * Scales 32-bit bitmaps and works out the sizes around scaling. ResizeBitmap32 fits the target
 * with FittedEvenSize when the aspect is kept, and builds the chosen resampler with MakeResampler.
 * It then moves the pixels into a working copy and draws that copy, stretched, back into the
 * resized bitmap. FitSizeInside and RoundFloatRect are separate float-geometry helpers that the
 * resize does not use.
 */
#include "core/imaging/pictures/BitmapResize.h"

#include "core/util/basics/Numbers.h"
#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/KernelResampler.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/gr32/NearestResampler.h"

TBitmapInfo FittedEvenSize(int32_t pictureWidth, int32_t pictureHeight, int32_t boxWidth,
                           int32_t boxHeight) {
    // Divides by pictureHeight, so a zero height is outside the contract.
    const double aspect = double(pictureWidth) / double(pictureHeight);
    int64_t width, height;
    // The picture is relatively wider when pw/ph > bw/bh. Both sides are cross-multiplied in 64
    // bits so that large sides cannot overflow. Example: 300x200 into 101x101 gives 300*101 >
    // 101*200, so the width takes the box's 101 and the height is Round(101/1.5) = 67.
    if (int64_t(pictureWidth) * boxHeight > int64_t(boxWidth) * pictureHeight) {
        width = boxWidth;
        height = Round(double(boxWidth) / aspect);
    } else {
        height = boxHeight;
        width = Round(double(boxHeight) * aspect);
    }
    // Halving and doubling the integer drops an odd last unit: the 101x67 above becomes 100x66.
    return {int32_t(width / 2 * 2), int32_t(height / 2 * 2)};
}

std::unique_ptr<TBitmap32Resampler> MakeResampler(TResamplerType type) {
    switch (type) {
    case rtDraft:
        return std::make_unique<TDraftResampler>();
    case rtLinear:
        return std::make_unique<TLinearResampler>();
    case rtKernel: {
        auto kernel = std::make_unique<TKernelResampler>();
        kernel->SetKernel(std::make_unique<TCubicKernel>());
        return kernel;
    }
    // Covers the nearest type and any value the switch does not list.
    default:
        return std::make_unique<TNearestResampler>();
    }
}

bool ResizeBitmap32(TBitmap32* bitmap, int32_t width, int32_t height, bool keepAspect,
                    TResamplerType resampler) {
    if (!bitmap)
        return false;
    // This exact-size check comes before the aspect fit, so a bitmap already width x height is
    // never refitted, even with keepAspect.
    if (bitmap->Width() == width && bitmap->Height() == height)
        return true;
    TBitmapInfo target{width, height};
    if (keepAspect) {
        // An empty picture has no aspect to keep.
        if (bitmap->Empty())
            return true;
        target = FittedEvenSize(bitmap->Width(), bitmap->Height(), width, height);
    }
    // The working copy takes the pixels over instead of copying them; the bitmap keeps its
    // settings.
    TBitmap32 source = std::move(*bitmap);
    // The move carried the settings into source, so they are copied back here. The resampler is
    // cloned, so the bitmap and the working copy do not share one.
    bitmap->SetDrawMode(source.DrawMode());
    bitmap->SetCombineMode(source.CombineMode());
    bitmap->SetMasterAlpha(source.MasterAlpha());
    bitmap->SetResampler(source.Resampler().Clone());
    // Only the working copy gets the merge combine mode and the requested resampler, and those
    // settings govern this one draw.
    source.SetCombineMode(cmMerge);
    source.SetResampler(MakeResampler(resampler));
    // The bitmap takes the target size even when there is nothing to draw.
    bitmap->SetSize(target.Width, target.Height);
    if (!source.Empty())
        bitmap->Draw(bitmap->BoundsRect(), source.ClipRect(), source);
    return true;
}

TFloatSize FitSizeInside(float maxWidth, float maxHeight, float sourceWidth, float sourceHeight) {
    // The sizes are left as the maximum rather than divided by zero.
    if (maxWidth <= 0 || maxHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return {maxWidth, maxHeight};
    TFloatSize size;
    // Example: source 400x300 into 800x100 first gives 800x600, which is too tall, so it becomes
    // 400*100/300 ≈ 133.3 x 100.
    if (sourceWidth > sourceHeight) {
        size = {maxWidth, sourceHeight * maxWidth / sourceWidth};
        if (size.Height > maxHeight)
            size = {sourceWidth * maxHeight / sourceHeight, maxHeight};
    } else {
        size = {sourceWidth * maxHeight / sourceHeight, maxHeight};
        if (size.Width > maxWidth)
            size = {maxWidth, sourceHeight * maxWidth / sourceWidth};
    }
    return size;
}

TRect RoundFloatRect(const TFloatRect& rect) {
    // Each edge is rounded on its own, so the width can differ from the rounded float width: left
    // 0.4 and right 1.6 give 0 and 2, a width of 2, while the float width is 1.2.
    return {int32_t(Round(rect.Left)), int32_t(Round(rect.Top)), int32_t(Round(rect.Right)),
            int32_t(Round(rect.Bottom))};
}
