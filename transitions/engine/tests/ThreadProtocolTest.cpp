// The threaded run: the worker, its end message, abort and the picture control's lifetime.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win/MessageLoop.h"
#include "tests/TestSupport.h"
#include "transitions/engine/TEImage.h"
#include "transitions/engine/tests/EngineTestSupport.h"

namespace {

using namespace std::chrono_literals;

constexpr TColor KOld = RGBColor(10, 20, 30);
constexpr TColor KNew = RGBColor(200, 150, 100);

// The control is held by unique_ptr so a test can destroy it while its worker is still drawing.
class ThreadedRun : public ::testing::Test {
  protected:
    ThreadedRun() { FImage = MakeImage(); }

    // The presenter's raw pointer is taken before ownership moves into the control, so tests can
    // read the surface later.
    std::unique_ptr<TTEImage> MakeImage() {
        auto presenter = std::make_unique<TRecordingPresenter>();
        FPresenter = presenter.get();
        auto image = std::make_unique<TTEImage>(FLoop, std::move(presenter));
        image->SetSize(24, 10);
        image->SetPicture(SolidDib(24, 10, pf24bit, KOld));
        return image;
    }
    // Each handler appends a letter, E for the end and A for after, with its thread, so tests can
    // check both the order and where the events ran.
    void Wire(TScriptedEffect& Effect) {
        Effect.OnEndTransition = [this](TTETransitionDevice*) {
            FEvents.push_back('E');
            FEventThreads.push_back(std::this_thread::get_id());
        };
        Effect.OnAfterTransition = [this](TTETransitionDevice*) {
            FEvents.push_back('A');
            FEventThreads.push_back(std::this_thread::get_id());
        };
    }
    // Prepare captures the old picture, the new one is set, and Execute with false returns without
    // waiting for the worker.
    void Start(TScriptedEffect& Effect) {
        ASSERT_TRUE(FImage->PrepareTransition(Effect, true));
        FImage->SetPicture(SolidDib(24, 10, pf24bit, KNew));
        FImage->ExecuteTransition(false);
    }
    // Handles messages until Done holds (false after the tests' patience).
    bool PumpUntil(const std::function<bool()>& Done) {
        const auto deadline = std::chrono::steady_clock::now() + KPatience;
        while (!Done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            FLoop.HandleMessage(10ms);
        }
        return true;
    }

    TMessageLoop FLoop;
    TRecordingPresenter* FPresenter = nullptr;
    std::unique_ptr<TTEImage> FImage;
    std::string FEvents;
    std::vector<std::thread::id> FEventThreads;
};

// Holding the worker in its first frame proves Execute returned before the run ended; after
// release the events come as E then A on this thread, while the frames were drawn on another.
TEST_F(ThreadedRun, ExecuteReturnsAtOnceAndTheEndEventsFollowOnTheGuiThread) {
    std::atomic<bool> released{false};
    TScriptedEffect effect;
    effect.FrameCount = 20;
    effect.OnFrame = [&](int32_t) {
        while (!released)
            std::this_thread::sleep_for(1ms);
    };
    Wire(effect);
    Start(effect);
    // The worker is held in its first frame: Execute has returned without waiting for it.
    EXPECT_TRUE(FImage->TransitionPrepared());
    EXPECT_TRUE(FEvents.empty());
    released = true;
    ASSERT_TRUE(PumpUntil([&] { return !FImage->TransitionPrepared(); }));
    EXPECT_EQ(FEvents, "EA");
    for (const auto& id : FEventThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    ASSERT_EQ(effect.Log->Frames.size(), 20u);
    EXPECT_NE(effect.Log->Frames.front().Thread, std::this_thread::get_id());
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

// After an abort only the after event fires, with no end event; the run is not jumped to the new
// picture.
TEST_F(ThreadedRun, AbortStopsTheWorkerFiresNoEndEventAndLeavesNoMessage) {
    std::atomic<int32_t> drawn{0};
    TScriptedEffect effect;
    effect.FrameCount = 100000;
    effect.OnFrame = [&](int32_t) {
        ++drawn;
        std::this_thread::sleep_for(100us);
    };
    Wire(effect);
    Start(effect);
    while (drawn < 3)
        std::this_thread::sleep_for(1ms);
    FImage->AbortTransition();
    EXPECT_FALSE(FImage->TransitionPrepared());
    EXPECT_EQ(FEvents, "A");
    // The run does not jump to the destination; the control's next paint shows its picture.
    EXPECT_FALSE(SurfaceShows(*FPresenter, KNew));
    const int32_t after = drawn;
    // Zero removed messages means the abort left no transition-done message queued for the
    // control.
    EXPECT_EQ(FLoop.RemovePostedMessages(FImage->Handle(), CM_TRANSITIONDONE), 0u);
    // Handling messages now must neither fire the end event nor draw again; the surface showing
    // the new picture comes from the control's own paint, as the earlier comment says.
    FLoop.ProcessMessages();
    EXPECT_EQ(FEvents, "A");
    EXPECT_EQ(drawn, after);
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

// The sleep leaves the worker blocked in the synchronised start event, which needs this thread;
// the abort must still return, and the start handler has run by the time it does.
TEST_F(ThreadedRun, AbortWhileTheWorkerWaitsForTheGuiThreadDoesNotDeadlock) {
    std::atomic<bool> startEventRan{false};
    TScriptedEffect effect;
    effect.FrameCount = 1000;
    effect.OnStartTransition = [&](TTETransitionDevice*) { startEventRan = true; };
    Wire(effect);
    Start(effect);
    // The worker's first act is the synchronised start event: this thread is not serving it.
    std::this_thread::sleep_for(50ms);
    FImage->AbortTransition();
    EXPECT_FALSE(FImage->TransitionPrepared());
    EXPECT_TRUE(startEventRan);
    EXPECT_EQ(FEvents.find('E'), std::string::npos);
}

// The abort is asked for while the start event runs on this thread during pumping; the run then
// ends through the pump with no frame drawn and only the after event.
TEST_F(ThreadedRun, AbortFromInsideTheStartEventEndsTheRunLater) {
    TScriptedEffect effect;
    effect.FrameCount = 1000;
    effect.OnStartTransition = [&](TTETransitionDevice*) { FImage->AbortTransition(); };
    Wire(effect);
    Start(effect);
    ASSERT_TRUE(PumpUntil([&] { return !FImage->TransitionPrepared(); }));
    EXPECT_EQ(FEvents, "A");
    EXPECT_TRUE(effect.Log->Frames.empty());
}

// Destroying the control must stop the worker: the frame count does not grow over the next 5 ms,
// and no end event is delivered after the messages are handled.
TEST_F(ThreadedRun, DestroyingTheControlStopsTheWorkerFirst) {
    std::atomic<int32_t> drawn{0};
    TScriptedEffect effect;
    effect.FrameCount = 100000;
    effect.OnFrame = [&](int32_t) { ++drawn; };
    Wire(effect);
    Start(effect);
    while (drawn < 2)
        std::this_thread::sleep_for(1ms);
    FImage.reset();
    const int32_t after = drawn;
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(drawn, after);
    FLoop.ProcessMessages();
    EXPECT_EQ(FEvents.find('E'), std::string::npos);
}

// Hiding the control ends the run at once, like an abort: only the after event fires.
TEST_F(ThreadedRun, HidingTheControlStopsTheRun) {
    std::atomic<int32_t> drawn{0};
    TScriptedEffect effect;
    effect.FrameCount = 100000;
    effect.OnFrame = [&](int32_t) { ++drawn; };
    Wire(effect);
    Start(effect);
    while (drawn < 2)
        std::this_thread::sleep_for(1ms);
    FImage->SetVisible(false);
    EXPECT_FALSE(FImage->TransitionPrepared());
    EXPECT_EQ(FEvents, "A");
}

// A throw in Initialize on the worker is not passed on; the run still ends on the new picture and
// fires E then A.
TEST_F(ThreadedRun, AFailureOnTheWorkerStillEndsOnTheDestinationWithTheEndEvent) {
    TScriptedEffect effect;
    effect.ThrowInInitialize = true;
    Wire(effect);
    Start(effect);
    ASSERT_TRUE(PumpUntil([&] { return !FImage->TransitionPrepared(); }));
    EXPECT_EQ(FEvents, "EA");
    EXPECT_TRUE(SurfaceShows(*FPresenter, KNew));
}

// A waiting run rethrows the worker's failure, here std::bad_alloc, to the caller of Execute, and
// leaves no run prepared.
TEST_F(ThreadedRun, AFailureOfAWaitingRunReachesTheCaller) {
    TScriptedEffect effect;
    effect.ThrowInInitialize = true;
    Wire(effect);
    ASSERT_TRUE(FImage->PrepareTransition(effect, true));
    EXPECT_THROW(FImage->ExecuteTransition(true), std::bad_alloc);
    EXPECT_FALSE(FImage->TransitionPrepared());
}

// Every fifth run is pumped to its end (30 of 150); the rest are aborted, after a pause of 50 × (i
// % 7) µs when i is a multiple of 3. For i = 9: one paint, a 100 µs pause, then an abort.
TEST_F(ThreadedRun, ManyRunsAbortedAtAnyMomentStayClean) {
    // Prepare, execute, paint and abort in quick succession, some runs left to finish: the
    // thread sanitizer build checks this for races.
    TScriptedEffect effect;
    effect.FrameCount = 40;
    effect.OnStartTransition = [](TTETransitionDevice*) {};
    Wire(effect);
    for (int i = 0; i < 150; ++i) {
        Start(effect);
        for (int paint = 0; paint < i % 4; ++paint)
            FImage->Paint({});
        if (i % 5 == 0) {
            ASSERT_TRUE(PumpUntil([&] { return !FImage->TransitionPrepared(); }));
        } else {
            if (i % 3 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 7)));
            FImage->AbortTransition();
        }
        // Setting the old picture back lets the next Start run from old to new again.
        FImage->SetPicture(SolidDib(24, 10, pf24bit, KOld));
    }
    // The final pass handles whatever done messages finished runs left, after which no run may
    // stay prepared.
    FLoop.ProcessMessages();
    EXPECT_FALSE(FImage->TransitionPrepared());
}

} // namespace
