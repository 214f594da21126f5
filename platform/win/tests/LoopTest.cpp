/*
 * Tests the message loop inside one process. It checks the order in which a single pass serves
 * sent messages, posted messages and queued calls, descriptor input, painting and timers. It also
 * checks sends from other threads, with and without a loop of their own, including replies that
 * nest across both loops. Further tests cover Synchronize, the routing of handler exceptions,
 * quitting, removing posted messages and the handles of destroyed windows. The last tests cover
 * the firing order and restart rules of TTimer and the ticking of the multimedia timer. Windows
 * record what they receive, and each test compares that record with the sequence it expects.
 */
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/MultimediaTimer.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr UINT MsgA = WM_USER + 1;
constexpr UINT MsgB = WM_USER + 2;

// A window that records the messages it gets.
struct TRecorder {
    explicit TRecorder(TMessageLoop& loop)
        : Window(loop, [this](const TMessage& m) {
              // Each message is logged by its WParam and each paint as "paint", so one log shows
              // the order of both kinds.
              Log.push_back(m.Msg == WM_PAINT ? "paint" : "msg" + std::to_string(m.WParam));
              return m.WParam * 10;
          }) {}
    std::vector<std::string> Log;
    // Declared after Log, so Log exists before the window can receive anything, and the window
    // unregisters before Log is destroyed.
    TWindow Window;
};

} // namespace

TEST(MessageLoop, OnePassServesSentPostedInputPaintTimersInThatOrder) {
    TMessageLoop loop;
    TRecorder w(loop);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The byte written beforehand makes the read end ready, so the watch fires in the coming pass.
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    TFdWatch input(loop, fds[0], [&] {
        char c;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);
        w.Log.push_back("input");
    });
    // With a 1 ms interval and the 5 ms sleep below, the timer is already due when the pass runs.
    TTimer timer(loop, 1, [&] { w.Log.push_back("timer"); });
    timer.SetEnabled(true);

    const HWND h = w.Window.Handle();
    ASSERT_TRUE(PostMessage(h, MsgA, 1, 0));
    // A queued call keeps its place among the posts, so it runs between msg1 and msg2.
    ASSERT_TRUE(loop.Queue([&] { w.Log.push_back("queued"); }));
    ASSERT_TRUE(PostMessage(h, MsgA, 2, 0));
    ASSERT_TRUE(InvalidateWindow(h));
    // The second invalidation merges with the first, so the expected log holds a single paint.
    ASSERT_TRUE(InvalidateWindow(h));
    // A notify from another thread counts as sent, so msg3 comes ahead of the posts made before
    // it.
    std::thread([h] { ASSERT_TRUE(SendNotifyMessage(h, MsgB, 3, 0)); }).join();
    std::this_thread::sleep_for(5ms); // the timer falls due

    loop.ProcessMessages();
    EXPECT_EQ(w.Log, (std::vector<std::string>{"msg3", "msg1", "queued", "msg2", "input", "paint",
                                               "timer"}));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(MessageLoop, SendsFromOtherThreadsRunOnTheLoopThreadAndNest) {
    TMessageLoop loop;
    const std::thread::id loopThread = std::this_thread::get_id();
    std::vector<std::uint8_t> received;
    HWND other = 0;
    TWindow w(loop, [&](const TMessage& m) -> LRESULT {
        EXPECT_EQ(std::this_thread::get_id(), loopThread);
        if (m.Msg == WM_COPYDATA) {
            received.assign(m.CopyData.Bytes.begin(), m.CopyData.Bytes.end());
            return m.CopyData.dwData;
        }
        // Only the worker's MsgA sends carry a positive WParam, and it sets other before making
        // them.
        if (m.WParam > 0) // nested: the other loop is waiting for this very reply
            return SendMessage(other, MsgA, m.WParam - 1, 0).Result + 1;
        return 100;
    });
    const HWND h = w.Handle();

    std::thread worker([&] {
        // Without a loop of its own.
        const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
        // This thread has no loop, so the send just waits for the reply; the handler returns
        // dwData, so 77 comes back.
        const TSendResult copy = SendCopyData(h, 0, 77, bytes);
        EXPECT_EQ(copy.Status, TSendStatus::Delivered);
        EXPECT_EQ(copy.Result, 77);

        // With a loop: A -> B -> A -> B -> A.
        TMessageLoop own;
        TWindow back(own, [&](const TMessage& m) -> LRESULT {
            return SendMessage(h, MsgA, m.WParam - 1, 0).Result + 1;
        });
        other = back.Handle();
        // Traced: h(4) sends back(3), which sends h(2), then back(1), then h(0), which returns
        // 100; each level adds 1 on the way out, giving 101, 102, 103 and 104.
        const TSendResult nested = SendMessage(h, MsgA, 4, 0);
        EXPECT_EQ(nested.Status, TSendStatus::Delivered);
        EXPECT_EQ(nested.Result, 104);
        loop.Quit(0);
    });
    // Run serves the worker's sends until the worker quits the loop with code 0.
    EXPECT_EQ(loop.Run(), 0);
    worker.join();
    EXPECT_EQ(received, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST(MessageLoop, SynchronizeRunsOnTheLoopThreadAlsoWhileItWaitsServingSent) {
    TMessageLoop loop;
    const std::thread::id loopThread = std::this_thread::get_id();
    std::atomic<bool> done = false;
    std::vector<std::thread::id> ranOn;
    bool rethrown = false;
    std::thread worker([&] {
        EXPECT_TRUE(loop.Synchronize([&] { ranOn.push_back(std::this_thread::get_id()); }));
        try {
            // The exception thrown on the loop thread reaches this thread again through
            // Synchronize.
            loop.Synchronize([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error& e) {
            rethrown = std::string(e.what()) == "boom";
        }
        done = true;
        loop.WakeUp();
    });
    // While waiting, the loop serves both Synchronize calls; WakeUp makes it test done again once
    // the worker has set it.
    EXPECT_TRUE(loop.WaitServingSent([&] { return done.load(); }, TMessageLoop::Forever));
    worker.join();
    EXPECT_EQ(ranOn, std::vector<std::thread::id>{loopThread});
    EXPECT_TRUE(rethrown);
}

TEST(MessageLoop, HandlerExceptionsGoToTheLoopAndTheSendStillReturns) {
    TMessageLoop loop;
    std::string caught;
    loop.SetOnException([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            caught = x.what();
        }
    });
    TWindow w(loop, [](const TMessage&) -> LRESULT { throw std::runtime_error("bad slide"); });
    // Sent on the loop's own thread without running the loop, so the handler runs within the call;
    // its exception goes to OnException, and the send still reports Delivered with result 0.
    const TSendResult r = SendMessage(w.Handle(), MsgA, 0, 0);
    EXPECT_EQ(r.Status, TSendStatus::Delivered);
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(caught, "bad slide");
}

TEST(MessageLoop, QuitRemovalAndDeadWindows) {
    TMessageLoop loop;
    TRecorder w(loop);
    const HWND h = w.Window.Handle();
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(PostMessage(h, MsgA, i, 0));
    ASSERT_TRUE(PostMessage(h, MsgB, 4, 0));
    // Only the three MsgA posts are removed; the MsgB post with WParam 4 stays, which is why the
    // log ends up as just msg4.
    EXPECT_EQ(loop.RemovePostedMessages(h, MsgA), 3u);
    TWindow quitter(loop, [](const TMessage& m) {
        PostQuitMessage(int(m.WParam));
        return 0;
    });
    ASSERT_TRUE(PostMessage(quitter.Handle(), MsgA, 3, 0));
    // The quitter posts quit with WParam 3, which becomes Run's result; msg4 was posted earlier
    // and is served first.
    EXPECT_EQ(loop.Run(), 3);
    EXPECT_EQ(w.Log, std::vector<std::string>{"msg4"});

    HWND gone;
    {
        TRecorder temporary(loop);
        gone = temporary.Window.Handle();
        ASSERT_TRUE(PostMessage(gone, MsgA, 1, 0)); // dropped with its window
        EXPECT_TRUE(IsWindow(gone));
        EXPECT_EQ(WindowProcess(gone), ::getpid());
    }
    loop.ProcessMessages();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(PostMessage(gone, MsgA, 0, 0));
    EXPECT_FALSE(SendNotifyMessage(gone, MsgA, 0, 0));
    EXPECT_EQ(SendMessage(gone, MsgA, 0, 0).Status, TSendStatus::NoWindow);
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(IsWindow(32));
    const std::uint8_t byte = 0;
    // One byte over MaxCopyDataSize is refused before anything is sent, even to a live window.
    EXPECT_EQ(SendCopyData(h, 0, 0, {&byte, MaxCopyDataSize + 1}).Status, TSendStatus::TooLarge);
}

TEST(Timer, FireInDueOrderAndStopWhenDestroyed) {
    TMessageLoop loop;
    std::vector<int> log;
    // Each timer logs its own interval, so the log tells which timer fired.
    auto timer = [&](unsigned interval) {
        return std::make_unique<TTimer>(loop, interval,
                                        [&log, interval] { log.push_back(interval); });
    };
    auto slow = timer(45);
    auto fast = timer(15);
    auto middle = timer(30);
    TTimer oneShot(loop, 5);
    oneShot.SetOnTimer([&] {
        log.push_back(5);
        oneShot.SetEnabled(false);
    });
    // Started shortest first, so each is due after the one before however long a busy machine
    // takes between two starts.
    oneShot.SetEnabled(true);
    fast->SetEnabled(true);
    middle->SetEnabled(true);
    slow->SetEnabled(true);

    // Served until the slowest timer has fired once; the first appearances in the log must then
    // follow the intervals.
    while (std::count(log.begin(), log.end(), 45) == 0)
        loop.HandleMessage(TMessageLoop::Forever);
    std::vector<int> firsts;
    for (const int i : log)
        if (std::find(firsts.begin(), firsts.end(), i) == firsts.end())
            firsts.push_back(i);
    EXPECT_EQ(firsts, (std::vector<int>{5, 15, 30, 45}));
    // The one-shot disabled itself inside its handler, so it fires exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), 5), 1);

    // Destroying fast unregisters it and disabling middle stops it, so only slow fires in the
    // second round.
    fast.reset();
    middle->SetEnabled(false);
    log.clear();
    while (std::count(log.begin(), log.end(), 45) < 2)
        loop.HandleMessage(TMessageLoop::Forever);
    EXPECT_EQ(log, (std::vector<int>{45, 45}));
}

// Disabling and enabling again starts the period anew (the refill timer is pushed back this way
// by every request of a burst).
TEST(Timer, ReenablingStartsThePeriodAnew) {
    TMessageLoop loop;
    std::vector<std::string> log;
    TTimer deferred(loop, 200, [&] { log.push_back("deferred"); });
    deferred.SetEnabled(true);
    int kicks = 0;
    // Five kicks about 10 ms apart each restart the 200 ms period; the last one, near 50 ms,
    // pushes deferred to about 250 ms, after every kick.
    TTimer kicker(loop, 10, [&] {
        if (++kicks > 5)
            return;
        deferred.SetEnabled(false);
        deferred.SetEnabled(true);
        deferred.SetEnabled(true); // no effect: already enabled
        log.push_back("kick");
    });
    kicker.SetEnabled(true);
    while (log.size() < 6)
        loop.HandleMessage(TMessageLoop::Forever);
    EXPECT_EQ(log, (std::vector<std::string>{"kick", "kick", "kick", "kick", "kick", "deferred"}));
}

TEST(MultimediaTimer, TicksOnItsOwnThreadAndStopsWhenDestroyed) {
    TMessageLoop loop;
    int ticks = 0;
    TWindow w(loop, [&](const TMessage&) { return ++ticks; });
    std::atomic<int> calls = 0;
    std::atomic<bool> otherThread = true;
    const std::thread::id loopThread = std::this_thread::get_id();
    {
        TMultimediaTimer timer(2ms, [&] {
            // Stays true only while every call so far has run off the loop thread.
            otherThread = otherThread && std::this_thread::get_id() != loopThread;
            ++calls;
            (void)PostMessage(w.Handle(), MsgA, 0, 0);
        });
        ASSERT_TRUE(timer.Running());
        while (ticks < 5)
            loop.HandleMessage(TMessageLoop::Forever);
    }
    // The timer is destroyed by now; the count must hold for 10 ms, five of its periods.
    const int after = calls;
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(calls, after);
    EXPECT_TRUE(otherThread);
}
