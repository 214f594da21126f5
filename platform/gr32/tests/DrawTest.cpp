/*
 * Checks TBitmap32::Draw, both unscaled from a point and stretched between rectangles: clipping at
 * the target's edges and clip rectangle, cutting of source rectangles, the opaque and blend draw
 * modes with master alpha, drawing a bitmap onto itself and degenerate rectangles. Results are
 * checked pixel by pixel or against a second draw known to be equivalent, for each resampler
 * EveryResampler builds.
 */
#include "Fixtures.h"

#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/KernelResampler.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/gr32/NearestResampler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Opaque, with red 0x20, a value no pixel of the small Numbered sources has, so an untouched pixel
// can be told from a drawn one.
constexpr TColor32 kBackground = 0xFF203040;

// A fresh set on each call: callers either clone from it or move out of it, so each loop calls it
// again.
std::vector<std::unique_ptr<TBitmap32Resampler>> EveryResampler() {
    std::vector<std::unique_ptr<TBitmap32Resampler>> all;
    all.push_back(std::make_unique<TNearestResampler>());
    all.push_back(std::make_unique<TDraftResampler>());
    all.push_back(std::make_unique<TLinearResampler>());
    auto cubic = std::make_unique<TKernelResampler>();
    cubic->SetKernel(std::make_unique<TCubicKernel>());
    all.push_back(std::move(cubic));
    all.push_back(std::make_unique<TKernelResampler>()); // box kernel
    return all;
}

} // namespace

// An unscaled draw at positions across every edge and corner, with and without a clip rectangle:
// each destination pixel is the source pixel it lies on when inside the clip, else untouched.
TEST(Draw, UnscaledIsClippedAtEveryEdge) {
    const TBitmap32 source = Numbered(3, 3);
    // Positions reach past every edge and corner of the 6 x 5 target, some lying fully off it.
    const TPoint positions[] = {{1, 1}, {-2, -2}, {4, -1}, {-1, 3}, {4, 3},     {-3, 0},
                                {6, 0}, {0, 5},   {2, -2}, {2, 4},  {-10, -10}, {0, 0}};
    const TRect clips[] = {{0, 0, 6, 5}, {1, 1, 5, 4}};
    for (const TRect& clip : clips)
        for (const TPoint& at : positions) {
            TBitmap32 target = Filled(6, 5, kBackground);
            target.SetClipRect(clip);
            target.Draw(at.X, at.Y, source);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 6; ++x) {
                    // The source pixel that would land on target pixel (x, y).
                    const int32_t sx = x - at.X, sy = y - at.Y;
                    const bool inClip =
                        x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                    const bool onSource = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                    const TColor32 expect = inClip && onSource ? source.Pixel(sx, sy) : kBackground;
                    ASSERT_EQ(target.Pixel(x, y), expect)
                        << "at " << at.X << "," << at.Y << " pixel " << x << "," << y;
                }
        }
}

TEST(Draw, SourceRectangleOutsideTheSourceIsCutOff) {
    const TBitmap32 source = Numbered(4, 4);
    TBitmap32 a = Filled(8, 8, kBackground), b = Filled(8, 8, kBackground);
    // Cutting {-1, -2, 2, 2} to the source gives {0, 0, 2, 2} and moves the destination by the
    // cut, (1, 1) + (1, 2) = (2, 3).
    a.Draw(1, 1, TRect{-1, -2, 2, 2}, source); // source (0, 0) lands at (2, 3)
    b.Draw(2, 3, TRect{0, 0, 2, 2}, source);
    EXPECT_TRUE(SamePixels(a, b));

    a.Clear(kBackground);
    b.Clear(kBackground);
    // The 4 x 4 source rectangle fills 8 x 8, scale 2, so the cut of 2 on the left and top moves
    // the destination by 4 to {4, 4, 8, 8}.
    a.Draw(TRect{0, 0, 8, 8}, TRect{-2, -2, 2, 2}, source); // stretched 2x: the cut part too
    b.Draw(TRect{4, 4, 8, 8}, TRect{0, 0, 2, 2}, source);
    EXPECT_TRUE(SamePixels(a, b));
}

// Clipping never changes a visible pixel: a stretch into a small bitmap (cut at its edges and by
// its clip rectangle) equals the same part of that stretch drawn whole into a larger one.
TEST(Draw, StretchedIsClippedWithoutChangingVisiblePixels) {
    TBitmap32 source = Noise(7, 5, 11);
    // Blend mode over a noisy backdrop, so every blended pixel depends on what it lands on.
    source.SetDrawMode(dmBlend);
    const TRect destRects[] = {{-4, -3, 9, 8}, {2, 1, 17, 13},     {-9, 2, 3, 5},
                               {3, -8, 5, 4},  {-20, -20, 30, 30}, {1, 1, 4, 3}};
    const TRect clips[] = {{0, 0, 10, 8}, {2, 1, 7, 6}};
    // Shifted by 25, the rectangles, spanning -20 to 30, fit inside the 60 x 60 backdrop, so the
    // whole draw is never cut.
    constexpr int32_t kOffset = 25;
    const TBitmap32 backdrop = Noise(60, 60, 3);
    for (auto& resampler : EveryResampler()) {
        source.SetResampler(resampler->Clone());
        for (const TRect& clip : clips)
            for (const TRect& r : destRects) {
                TBitmap32 whole = backdrop.Clone();
                whole.Draw(
                    TRect{r.Left + kOffset, r.Top + kOffset, r.Right + kOffset, r.Bottom + kOffset},
                    source.BoundsRect(), source);
                // small starts as the 10 x 8 part of the backdrop at the offset, so pixels inside
                // the clip must match whole and the rest must match before.
                TBitmap32 small;
                ASSERT_TRUE(small.Assign(
                    backdrop.View().Sub({kOffset, kOffset, kOffset + 10, kOffset + 8})));
                const TBitmap32 before = small.Clone();
                small.SetClipRect(clip);
                small.Draw(r, source.BoundsRect(), source);
                for (int32_t y = 0; y < 8; ++y)
                    for (int32_t x = 0; x < 10; ++x) {
                        const bool inClip =
                            x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                        const TColor32 expect =
                            inClip ? whole.Pixel(x + kOffset, y + kOffset) : before.Pixel(x, y);
                        ASSERT_EQ(small.Pixel(x, y), expect) << x << "," << y;
                    }
            }
    }
}

TEST(Draw, OpaqueCopiesAlphaAndIgnoresMasterAlphaBlendHonoursIt) {
    TBitmap32 source = Filled(2, 2, 0x80FF0000);
    source.SetMasterAlpha(0);
    TBitmap32 target = Filled(2, 2, 0xFF0000FF);
    // Opaque mode copies the pixel, alpha 0x80 included, and master alpha 0 changes nothing.
    target.Draw(0, 0, source);
    EXPECT_EQ(target.Pixel(1, 1), 0x80FF0000u);

    source.SetDrawMode(dmBlend);
    target.Clear(0xFF0000FF);
    target.Draw(0, 0, source);
    EXPECT_EQ(target.Pixel(1, 1), 0xFF0000FFu); // master alpha 0: nothing
    source.SetMasterAlpha(255);
    // Blending 0x80 red over blue gives 128 red and 255 - 128 = 127 blue, opaque, here through the
    // stretch path at the same size.
    target.Draw(TRect{0, 0, 2, 2}, source.BoundsRect(), source);
    EXPECT_EQ(target.Pixel(0, 0), 0xFF80007Fu);
}

TEST(Draw, StretchAtTheSameSizeIsTheUnscaledDrawForEveryResampler) {
    TBitmap32 source = Noise(9, 6, 5); // transparent pixels keep their colour too
    for (const TDrawMode mode : {dmOpaque, dmBlend}) {
        source.SetDrawMode(mode);
        TBitmap32 expect = Noise(12, 10, 8);
        // The reference: an unscaled draw of the 7 x 5 source rectangle at (2, 3), which covers
        // exactly {2, 3, 9, 8}.
        expect.Draw(2, 3, TRect{1, 1, 8, 6}, source);
        for (auto& resampler : EveryResampler()) {
            source.SetResampler(std::move(resampler));
            TBitmap32 target = Noise(12, 10, 8);
            target.Draw(TRect{2, 3, 9, 8}, TRect{1, 1, 8, 6}, source);
            EXPECT_TRUE(SamePixels(target, expect));
        }
    }
}

TEST(Draw, OntoItselfWorksOnACopy) {
    TBitmap32 b = Numbered(6, 4);
    TBitmap32 expect = b.Clone();
    const TBitmap32 copy = b.Clone();
    expect.Draw(1, 1, copy);
    // Drawing b onto itself must read the pixels as they were before the draw, as drawing the
    // clone does.
    b.Draw(1, 1, b);
    EXPECT_TRUE(SamePixels(b, expect));

    b.SetResampler(std::make_unique<TLinearResampler>());
    expect.SetResampler(std::make_unique<TLinearResampler>());
    const TBitmap32 copy2 = b.Clone();
    expect.Draw(TRect{0, 0, 3, 2}, expect.BoundsRect(), copy2);
    // Shrinks 6 x 4 into 3 x 2 with the linear resampler, again with b as both source and target.
    b.Draw(TRect{0, 0, 3, 2}, b.BoundsRect(), b);
    EXPECT_TRUE(SamePixels(b, expect));
}

TEST(Draw, FarOffOrEmptyRectanglesDrawNothing) {
    const TBitmap32 source = Filled(4, 4, 0xFFFFFFFF);
    TBitmap32 target = Filled(4, 4, kBackground);
    // Coordinates at the int32 limits must not overflow into a visible draw.
    target.Draw(INT32_MAX, INT32_MIN, source);
    target.Draw(TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, source.BoundsRect(), source);
    // A source rectangle of zero width, then a destination whose right and bottom lie before its
    // left and top.
    target.Draw(TRect{0, 0, 4, 4}, TRect{2, 2, 2, 4}, source);
    target.Draw(TRect{3, 3, 1, 1}, source.BoundsRect(), source);
    EXPECT_TRUE(SamePixels(target, Filled(4, 4, kBackground)));
}
