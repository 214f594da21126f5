// The drip transition: capability words, frame counts and every frame in every direction
// against the band revealed and the line smeared over the rest.

#include <gtest/gtest.h>

#include "transitions/motion/DripTransition.h"
#include "transitions/motion/tests/MotionTestSupport.h"

namespace {

// Pixel (x, y) after frame F that followed frame P: the band revealed so far shows the new
// picture; the rest shows the first line (lowest coordinate) of the last band, smeared.
uint32_t ExpectedDrip(const TDib& New, TTEEffectDirection Direction, int32_t F, int32_t P,
                      int32_t X, int32_t Y) {
    const int32_t w = New.Width();
    const int32_t h = New.Height();
    switch (Direction) {
    case tedRight:
        return PixelAt(New, X >= w - F ? X : w - F, Y);
    case tedLeft:
        return PixelAt(New, X < F ? X : P, Y);
    case tedDown:
        return PixelAt(New, X, Y >= h - F ? Y : h - F);
    default:
        return PixelAt(New, X, Y < F ? Y : P);
    }
}

// Down and up draw without a work bitmap of the device's when they can; no run starts from a
// copy of the old picture, as every frame draws every pixel.
TEST(DripTransition, CapabilitiesFollowTheDirection) {
    const struct {
        TTEEffectDirection Direction;
        TTEInfo Info;
    } cases[] = {{tedRight, 0x0333}, {tedLeft, 0x0333}, {tedDown, 0x0337}, {tedUp, 0x0337}};
    for (const auto& c : cases) {
        TDripTransition drip;
        drip.SetDirection(c.Direction);
        TBareDevice device(pf32bit);
        EXPECT_EQ(drip.GetInfo(&device), c.Info) << DirectionName(c.Direction);
    }
}

TEST(DripTransition, FirstFrameOfAWidePictureSmearsItsLastColumn) {
    const TDib from = NoiseDib(1920, 3, pf32bit, 3);
    const TDib to = NoiseDib(1920, 3, pf32bit, 4);
    TDripTransition drip;
    drip.SetDirection(tedRight);
    TDirectRun run(drip, from, to, true);
    EXPECT_EQ(run.Frames, 1919);
    run.Frame(1, 0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 1920; ++x)
            ASSERT_EQ(PixelAt(run.Work(), x, y), PixelAt(to, 1919, y)) << x << "," << y;
}

TEST(DripTransition, LateFramesSmearTheBandsFirstLine) {
    const TDib from = NoiseDib(12, 10, pf24bit, 5);
    const TDib to = NoiseDib(12, 10, pf24bit, 6);
    TDripTransition drip;
    drip.SetDirection(tedUp);
    TDirectRun run(drip, from, to, false);
    run.Frame(1, 0);
    run.Frame(5, 1);
    // The band is rows 1 .. 4; row 1, three rows before its far edge, is smeared below it.
    for (int32_t y = 5; y < 10; ++y)
        EXPECT_EQ(PixelAt(run.Work(), 3, y), PixelAt(to, 3, 1));
}

TEST(DripTransition, EveryFrameInEveryDirectionAndFormat) {
    for (const TPixelFormat format : KMotionFormats)
        for (const TTEEffectDirection direction : {tedRight, tedLeft, tedDown, tedUp})
            for (const bool work : {true, false}) {
                SCOPED_TRACE(testing::Message() << "bits " << BitsPerPixel(format) << " "
                                                << DirectionName(direction) << " work " << work);
                const TDib from = NoiseDib(17, 13, format, 7);
                const TDib to = NoiseDib(17, 13, format, 8);
                TDripTransition drip;
                drip.SetDirection(direction);
                TDirectRun run(drip, from, to, work);
                int32_t previous = 0;
                run.RunAll(KUnevenSteps, [&](int32_t f) {
                    ExpectFrame(run.Work(), f, [&](int32_t x, int32_t y) {
                        return ExpectedDrip(to, direction, f, previous, x, y);
                    });
                    std::string where;
                    EXPECT_TRUE(SamePixels(run.Screen, run.Work(), &where)) << where;
                    previous = f;
                });
            }
}

} // namespace
