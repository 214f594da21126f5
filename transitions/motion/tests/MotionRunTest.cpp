// Whole runs of the moving-picture effects through the picture control, on the worker thread and
// on the calling thread, in every screen format and at small sizes: every presented frame is the
// run's work bitmap, the run ends exactly on the new picture, and it presents one frame per frame
// the effect counted plus the final copy. Also: the classes are registered by name.

#include <gtest/gtest.h>

#include "transitions/motion/DripTransition.h"
#include "transitions/motion/MotionTransitions.h"
#include "transitions/motion/PageTransition.h"
#include "transitions/motion/PushTransition.h"
#include "transitions/motion/RollTransition.h"
#include "transitions/motion/SlideTransition.h"
#include "transitions/motion/tests/MotionTestSupport.h"

namespace {

struct TEffectCase {
    const char* Name;
    std::function<std::unique_ptr<TTransitionEffect>()> Make;
};

template <class TEffect> std::unique_ptr<TTransitionEffect> With(const TTEStrings& Settings) {
    auto effect = std::make_unique<TEffect>();
    effect->LoadFromStrings(Settings, "");
    return effect;
}

const TEffectCase KEffects[] = {
    {"push down", [] { return With<TPushTransition>({}); }},
    {"push left", [] { return With<TPushTransition>({"Direction=Left"}); }},
    {"slide squeezed up",
     [] {
         return With<TSlideTransition>({"Direction=Up", "ElasticSrc=True"});
     }},
    {"slide out down-right",
     [] {
         return With<TSlideTransition>({"Direction=Down and right", "SlideOut=True"});
     }},
    {"slide in", [] { return With<TSlideTransition>({"Direction=In"}); }},
    {"roll down", [] { return With<TRollTransition>({}); }},
    {"roll up, rolling",
     [] {
         return With<TRollTransition>({"Direction=Right", "Unroll=False"});
     }},
    {"page left", [] { return With<TPageTransition>({}); }},
    {"page up, covering",
     [] {
         return With<TPageTransition>({"Direction=Up", "Uncover=False"});
     }},
    {"drip random", [] { return With<TDripTransition>({"Direction=Random"}); }},
};

TEST(MotionRuns, EveryFrameIsPresentedAndTheRunEndsOnTheNewPicture) {
    const struct { int32_t Width, Height; } sizes[] = {{64, 48}, {37, 23}, {1, 1}};
    for (const TEffectCase& effectCase : KEffects)
        for (const TPixelFormat format : KMotionFormats)
            for (const auto& size : sizes)
                for (const bool threaded : {true, false}) {
                    // The larger size once per effect and thread, in the two most used formats.
                    if (size.Width == 64 && format != pf32bit && format != pf16bit)
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << effectCase.Name << " bits " << BitsPerPixel(format) << " "
                                 << size.Width << "x" << size.Height << " threaded " << threaded);
                    TScreenDeviceScope scope(format, KVectors);
                    ScreenPixelFormat(true);
                    const TDib from = NoiseDib(size.Width, size.Height, format, 21);
                    const TDib to = NoiseDib(size.Width, size.Height, format, 22);
                    auto effect = effectCase.Make();
                    int32_t compared = 0;
                    const TControlRun run = RunThroughControl(
                        *effect, from, to, threaded,
                        [&](const TBitmap32& surface, const TDib& work) {
                            std::string where;
                            if (!SameSurface(surface, AsSurface(work), &where) && compared >= 0) {
                                ADD_FAILURE() << "frame " << compared + 1 << ": " << where;
                                compared = -1000000;
                            }
                            ++compared;
                        });
                    ScreenPixelFormat(true);
                    ASSERT_FALSE(run.Surfaces.empty());
                    EXPECT_EQ(int32_t(run.Surfaces.size()), run.Frames + 1);
                    EXPECT_EQ(compared, run.Frames);
                    std::string where;
                    EXPECT_TRUE(SameSurface(run.Surfaces.back(), AsSurface(to), &where)) << where;
                }
}

// Two passes: the old picture goes to a solid colour, then the colour to the new picture; each
// pass starts from its own source, on the worker's bitmap as on the effect's own.
TEST(MotionRuns, TwoPassesEndOnTheNewPicture) {
    TScreenDeviceScope scope(pf24bit, KVectors);
    ScreenPixelFormat(true);
    const TDib from = NoiseDib(21, 15, pf24bit, 31);
    const TDib to = NoiseDib(21, 15, pf24bit, 32);
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded);
        TPushTransition push;
        push.SetDirection(tedRight);
        push.SetPassSetting(teTwoPasses);
        push.Pass2Options().SolidColor = clTEBlack;
        int32_t compared = 0;
        const TControlRun run = RunThroughControl(
            push, from, to, threaded, [&](const TBitmap32& surface, const TDib& work) {
                ++compared;
                EXPECT_TRUE(SameSurface(surface, AsSurface(work))) << "frame " << compared;
            });
        // Each pass presents its 20 frames and ends on its destination.
        EXPECT_EQ(run.Surfaces.size(), 42u);
        EXPECT_EQ(run.Surfaces[20].Pixel(3, 3) & 0xFFFFFF, 0u);
        std::string where;
        EXPECT_TRUE(SameSurface(run.Surfaces.back(), AsSurface(to), &where)) << where;
    }
    ScreenPixelFormat(true);
}

// One frame per pixel of travel, whatever the class: across, down and up, diagonally, and from
// or into the centre half as many.
TEST(MotionRuns, FrameCounts) {
    RegisterMotionTransitions();
    const TDib from = NoiseDib(37, 23, pf32bit, 41);
    const TDib to = NoiseDib(37, 23, pf32bit, 42);
    const struct {
        const char* Class;
        const char* Direction;
        int32_t Frames;
    } cases[] = {
        {"TPushTransition", "Right", 36},
        {"TPushTransition", "Left", 36},
        {"TPushTransition", "Down", 22},
        {"TPushTransition", "Up", 22},
        {"TSlideTransition", "Down", 22},
        {"TSlideTransition", "Up", 22},
        {"TSlideTransition", "Left", 36},
        {"TSlideTransition", "Right", 36},
        {"TSlideTransition", "Down and left", 36},
        {"TSlideTransition", "Up and right", 36},
        {"TSlideTransition", "In", 17},
        {"TSlideTransition", "Out", 17},
        {"TRollTransition", "Right", 36},
        {"TRollTransition", "Up", 22},
        {"TDripTransition", "Left", 36},
        {"TDripTransition", "Right", 36},
        {"TDripTransition", "Down", 22},
        {"TDripTransition", "Up", 22},
    };
    for (const auto& c : cases) {
        auto effect = CreateTransition(c.Class);
        effect->LoadFromStrings({std::string("Direction=") + c.Direction}, "");
        TDirectRun run(*effect, from, to, true);
        EXPECT_EQ(run.Frames, c.Frames) << c.Class << " " << c.Direction;
    }
}

TEST(MotionRuns, ClassesAreRegisteredByName) {
    RegisterMotionTransitions();
    for (const char* name : {"TPushTransition", "TSlideTransition", "TRollTransition",
                             "TPageTransition", "TDripTransition"}) {
        auto effect = CreateTransition(name);
        ASSERT_TRUE(effect) << name;
        EXPECT_EQ(effect->ClassName(), name);
        EXPECT_EQ(effect->GetInfo(nullptr) & 0x0111, 0x0111) << name;
    }
    EXPECT_EQ(CreateTransition("TPushTransition")->Description(), "Push");
    EXPECT_EQ(CreateTransition("TDripTransition")->Direction(), tedLeft);
    EXPECT_EQ(CreateTransition("TPageTransition")->Direction(), tedLeft);
    EXPECT_EQ(CreateTransition("TSlideTransition")->Direction(), tedDown);
}

} // namespace
