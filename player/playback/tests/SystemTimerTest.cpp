/*
 * Checks that TSystemTimer delivers ticks only while the message loop is served, and that a second
 * enabling never starts a second timer. It also checks that a lock drops ticks, as does a short
 * period after the lock is released. An interval set while the timer is enabled applies only from
 * the next enabling, and destroying the timer ends its posts.
 */
#include <gtest/gtest.h>

#include "platform/win/MessageLoop.h"
#include "player/playback/SystemTimer.h"

using namespace std::chrono_literals;

namespace {

// Waits in 10 ms steps until the span ends, so ticks arrive only through HandleMessage.
void Serve(TMessageLoop& loop, std::chrono::milliseconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end)
        loop.HandleMessage(10ms);
}

} // namespace

TEST(SystemTimer, TicksOnTheLoopAndOnlyOneTimerRuns) {
    TMessageLoop loop;
    TSystemTimer timer(loop);
    timer.SetInterval(20);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetEnabled(true);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    Serve(loop, 300ms);
    // One timer gives about 15 ticks, less the ones within a period of the construction's lock
    // time; two timers would give about 30.
    EXPECT_GE(ticks, 8);
    EXPECT_LE(ticks, 17);
}

TEST(SystemTimer, LockDropsTicksAndSoDoesThePeriodAfterItsRelease) {
    TMessageLoop loop;
    std::uint32_t now = 5000;
    // An injected clock lets the test step the time after release exactly.
    TSystemTimer timer(loop, [&] { return now; });
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    const auto tick = [&] {
        ASSERT_TRUE(PostMessage(timer.Handle(), WM_SYSTEMTIMER, 0, 0));
        loop.ProcessMessages();
    };
    timer.SetLock(true);
    tick();
    EXPECT_EQ(ticks, 0);
    timer.SetLock(false); // at 5000
    // Released at 5000: a tick 49 ms later is still dropped, while one 50 ms later passes.
    now = 5049;
    tick();
    EXPECT_EQ(ticks, 0);
    now = 5050;
    tick();
    EXPECT_EQ(ticks, 1);
}

TEST(SystemTimer, IntervalChangesTakeEffectAtTheNextEnablingAndDestroyingStopsThePosts) {
    TMessageLoop loop;
    int ticks = 0;
    {
        TSystemTimer timer(loop);
        timer.OnTimer = [&] { ++ticks; };
        timer.SetInterval(1000);
        timer.SetEnabled(true);
        timer.SetInterval(10);
        Serve(loop, 200ms);
        // The 1000 ms interval still applies, so none falls within 200 ms.
        EXPECT_EQ(ticks, 0);
        timer.SetEnabled(false);
        timer.SetEnabled(true);
        Serve(loop, 200ms);
        EXPECT_GT(ticks, 5);
    }
    const int before = ticks;
    Serve(loop, 100ms);
    EXPECT_EQ(ticks, before);
}
