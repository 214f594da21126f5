// The push transition: frame counts, the frames the table gives, the scrolled run against the
// redrawn one.

#include <gtest/gtest.h>

#include "transitions/motion/PushTransition.h"
#include "transitions/motion/tests/MotionTestSupport.h"

namespace {

// Pixel (x, y) after F pixels of travel toward Direction, from the table of the two pictures'
// parts.
uint32_t PushedPixel(const TDib& Old, const TDib& New, TTEEffectDirection Direction, int32_t F,
                     int32_t X, int32_t Y) {
    const int32_t w = Old.Width();
    const int32_t h = Old.Height();
    // For right, columns from F on show the old picture moved F to the right, and the first F
    // columns show the new picture's last F. With w = 1920 and F = 1, column 0 is new column 1919
    // and column 1919 is old column 1918. Left mirrors this; down and up do the same with rows.
    switch (Direction) {
    case tedRight:
        return X >= F ? PixelAt(Old, X - F, Y) : PixelAt(New, w - F + X, Y);
    case tedLeft:
        return X < w - F ? PixelAt(Old, X + F, Y) : PixelAt(New, X - (w - F), Y);
    case tedDown:
        return Y >= F ? PixelAt(Old, X, Y - F) : PixelAt(New, X, h - F + Y);
    // Any direction other than the three above is taken as up.
    default:
        return Y < h - F ? PixelAt(Old, X, Y + F) : PixelAt(New, X, Y - (h - F));
    }
}

void ExpectPushed(const TDib& Frame, const TDib& Old, const TDib& New, TTEEffectDirection Direction,
                  int32_t F) {
    ExpectFrame(Frame, F,
                [&](int32_t x, int32_t y) { return PushedPixel(Old, New, Direction, F, x, y); });
}

TEST(PushTransition, FirstFrameOfAWidePictureShowsTheNewPicturesLastColumn) {
    const TDib from = NoiseDib(1920, 2, pf32bit, 3);
    const TDib to = NoiseDib(1920, 2, pf32bit, 4);
    TPushTransition push;
    push.SetDirection(tedRight);
    TDirectRun run(push, from, to, true);
    // A 1920-wide push has 1919 frames, the width less one.
    EXPECT_EQ(run.Frames, 1919);
    run.Frame(1, 0);
    for (int32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(PixelAt(run.Work(), 0, y), PixelAt(to, 1919, y));
        EXPECT_EQ(PixelAt(run.Work(), 1919, y), PixelAt(from, 1918, y));
    }
}

TEST(PushTransition, EveryFrameIsTheTableInEveryDirectionFormatAndStep) {
    for (const TPixelFormat format : KMotionFormats)
        for (const TTEEffectDirection direction : {tedRight, tedLeft, tedDown, tedUp})
            for (const bool scroll : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "bits " << BitsPerPixel(format) << " " << DirectionName(direction)
                             << " scroll " << scroll);
                const TDib from = NoiseDib(19, 13, format, 5);
                const TDib to = NoiseDib(19, 13, format, 6);
                TPushTransition push;
                push.SetDirection(direction);
                // scroll is passed as the work-bitmap choice, and the effect's DoScroll follows
                // it, so both the scrolling and the redrawing paths are checked against the table.
                TDirectRun run(push, from, to, scroll);
                EXPECT_EQ(push.DoScroll, scroll);
                // Uneven steps skip frames. Each frame must match the table, and its update
                // rectangle must have brought Screen to the same pixels.
                run.RunAll(KUnevenSteps, [&](int32_t f) {
                    ExpectPushed(run.Work(), from, to, direction, f);
                    std::string where;
                    EXPECT_TRUE(SamePixels(run.Screen, run.Work(), &where)) << where;
                });
            }
}

TEST(PushTransition, ReversedUpRunsDown) {
    const TDib from = NoiseDib(8, 6, pf24bit, 7);
    const TDib to = NoiseDib(8, 6, pf24bit, 8);
    TPushTransition push;
    push.SetDirection(tedUp);
    push.SetReversed(true);
    TDirectRun run(push, from, to, true);
    // Frame 2, reached straight from frame 0, must look like an unreversed down push of two
    // pixels.
    run.Frame(2, 0);
    ExpectPushed(run.Work(), from, to, tedDown, 2);
}

} // namespace
