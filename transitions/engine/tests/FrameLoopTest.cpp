// The frame loops' schedules, on a clock that moves only when frames cost time or the loop
// sleeps.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"
#include "transitions/engine/tests/EngineTestSupport.h"

namespace {

constexpr TColor KOld = RGBColor(10, 20, 30);
constexpr TColor KNew = RGBColor(200, 150, 100);

class FrameLoop : public ::testing::Test {
  protected:
    FrameLoop() : FImage(FLoop, MakePresenter()) {
        FImage.SetSize(16, 8);
        FImage.SetRunClock(FClock);
        FImage.SetPicture(SolidDib(16, 8, pf24bit, KOld));
        FEffect.Clock = &FClock;
        FEffect.OnEndTransition = [this](TTETransitionDevice*) { ++FEnds; };
    }

    // A waiting run of the effect from the old picture to the new one.
    void Run() {
        ASSERT_TRUE(FImage.PrepareTransition(FEffect, true));
        FImage.SetPicture(SolidDib(16, 8, pf24bit, KNew));
        FImage.ExecuteTransition(true);
    }
    std::vector<int32_t> FramesOfPass(int32_t Pass) const {
        std::vector<int32_t> frames;
        for (const TFrameRecord& r : FEffect.Log->Frames)
            if (r.Pass == Pass)
                frames.push_back(r.Current);
        return frames;
    }

    TMessageLoop FLoop;
    TFakeRunClock FClock;
    TRecordingPresenter* FPresenter = nullptr;
    TTEImage FImage;
    TScriptedEffect FEffect;
    int32_t FEnds = 0;

  private:
    std::unique_ptr<TPresenter> MakePresenter() {
        auto presenter = std::make_unique<TRecordingPresenter>();
        FPresenter = presenter.get();
        return presenter;
    }
};

TEST_F(FrameLoop, FramesThatCostTheirShareAreAllDrawnUntilTheTimeRunsOut) {
    FEffect.FrameCount = 100;
    FEffect.FrameCost = 10;
    FEffect.SetMilliseconds(1000);
    Run();
    // Every frame costs exactly its share (10 ms of 1000 for 100 frames): the loop keeps step 1
    // while the time left is large and, as the remainder shrinks, a step rounds up to 2 now and
    // then (1.5 rounds to 2), so 90 frames are drawn and the run ends before its time.
    const auto frames = FramesOfPass(1);
    ASSERT_EQ(frames.size(), 90u);
    for (size_t i = 0; i < 50; ++i)
        EXPECT_EQ(frames[i], int32_t(i) + 1);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_LE(frames.back(), 100);
    EXPECT_EQ(FClock.Now(), 988);
    EXPECT_EQ(FEnds, 1);
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

TEST_F(FrameLoop, SlowFramesAreSkippedInProportion) {
    FEffect.FrameCount = 100;
    FEffect.FrameCost = 250;
    FEffect.SetMilliseconds(1000);
    Run();
    // After frame 1 (250 ms): 100 frames in 750 ms at 250 ms each: a step of 33.3 -> 33. After
    // frame 34 (500 ms): 67 in 500: 33.5 -> 34 (halves to even). After 68 (750 ms): 33 in 250 ->
    // 33: past the last frame.
    EXPECT_EQ(FramesOfPass(1), (std::vector<int32_t>{1, 34, 68}));
    const auto& log = FEffect.Log->Frames;
    EXPECT_EQ(log[1].Step, 33);
    EXPECT_EQ(log[2].Step, 34);
    EXPECT_EQ(FClock.Now(), 750);
    EXPECT_EQ(FEnds, 1);
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

TEST_F(FrameLoop, FastFramesSleepSoTheRunTakesItsTime) {
    FEffect.FrameCount = 100;
    FEffect.FrameCost = 1;
    FEffect.SetMilliseconds(1000);
    FClock.Oversleep = 0.5;
    Run();
    EXPECT_EQ(FramesOfPass(1).size(), 100u);
    EXPECT_GT(FClock.Now(), 950);
    EXPECT_LT(FClock.Now(), 1020);
}

TEST_F(FrameLoop, UntimedRunsDrawEveryFrameWithoutSleeping) {
    for (const auto& [milliseconds, info] :
         {std::pair{0, TTEInfo(0x033F)}, std::pair{1000, TTEInfo(0x033E)}}) {
        FEffect.Log = std::make_shared<TEffectLog>();
        FEffect.FrameCount = 20;
        FEffect.FrameCost = 100;
        FEffect.Info = info;
        FEffect.SetMilliseconds(milliseconds);
        const double start = FClock.Now();
        Run();
        EXPECT_EQ(FramesOfPass(1).size(), 20u);
        EXPECT_EQ(FClock.Now() - start, 2000);
    }
}

TEST_F(FrameLoop, DistributedTimeGivesTheSecondPassWhatTheFirstLeft) {
    FEffect.FrameCount = 4;
    FEffect.FrameCost = 700; // pass 1 overruns its 500 ms with its first frame
    FEffect.SetMilliseconds(1000);
    FEffect.SetPassSetting(teTwoPasses);
    FEffect.Pass2Options().DistributedTime = true;
    FEffect.Pass2Options().SolidColor = clBlack;
    Run();
    const auto& log = FEffect.Log->Frames;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front().Pass, 1);
    EXPECT_EQ(log.front().Milliseconds, 500);
    EXPECT_EQ(log.back().Pass, 2);
    EXPECT_EQ(log.back().Milliseconds, 300);
    EXPECT_EQ(FEffect.Log->Initialized, 2);
    EXPECT_EQ(FEffect.Log->Finalized, 2);
    EXPECT_EQ(FEffect.Milliseconds(), 1000); // the run worked on a copy
    EXPECT_EQ(FEnds, 1);
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

TEST_F(FrameLoop, AFirstPassThatUsesAllTheTimeLeavesTheSecondOnlyItsEnd) {
    FEffect.FrameCount = 4;
    FEffect.FrameCost = 1000;
    FEffect.SetMilliseconds(1000);
    FEffect.SetPassSetting(teTwoPasses);
    FEffect.Pass2Options().DistributedTime = true;
    FEffect.Pass2Options().SolidColor = clBlack;
    Run();
    EXPECT_EQ(FramesOfPass(1).size(), 1u);
    EXPECT_TRUE(FramesOfPass(2).empty());
    EXPECT_EQ(FEffect.Log->Initialized, 2);
    EXPECT_EQ(FEnds, 1);
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

TEST_F(FrameLoop, APassWithoutFramesStillEndsOnTheDestination) {
    FEffect.FrameCount = 0;
    FEffect.SetMilliseconds(1000);
    Run();
    EXPECT_TRUE(FEffect.Log->Frames.empty());
    EXPECT_EQ(FEffect.Log->Finalized, 1);
    EXPECT_EQ(FEnds, 1);
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

TEST_F(FrameLoop, ReversedTwoPassRunsTheFirstPassTheOtherWay) {
    FEffect.FrameCount = 1;
    FEffect.SetPassSetting(teTwoPasses);
    FEffect.Pass2Options().Reversed = true;
    FEffect.Pass2Options().SolidColor = clBlack;
    Run();
    const auto& log = FEffect.Log->Frames;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].Reversed);
    EXPECT_FALSE(log[1].Reversed);
    EXPECT_FALSE(FEffect.Reversed()); // the run worked on a copy
}

// Moves in the four straight directions, or a random one of them per run.
class TStraightEffect : public TScriptedEffect {
  public:
    TStraightEffect() { SetAllowedDirections({tedRight, tedLeft, tedDown, tedUp, tedRandom}); }
    std::unique_ptr<TTransitionEffect> NewInstance() const override {
        return std::make_unique<TStraightEffect>();
    }
};

TEST_F(FrameLoop, ARandomDirectionIsDrawnForEachRunAmongTheAllowedOnes) {
    TStraightEffect effect;
    effect.SetDirection(tedRandom);
    effect.FrameCount = 1;
    std::set<TTEEffectDirection> seen;
    for (int run = 0; run < 40; ++run) {
        effect.Log = std::make_shared<TEffectLog>();
        ASSERT_TRUE(FImage.PrepareTransition(effect, true));
        FImage.ExecuteTransition(true);
        ASSERT_EQ(effect.Log->Frames.size(), 1u);
        seen.insert(effect.Log->Frames[0].Direction);
    }
    EXPECT_EQ(seen, (std::set<TTEEffectDirection>{tedRight, tedLeft, tedDown, tedUp}));
    EXPECT_EQ(effect.Direction(), tedRandom);
}

} // namespace
