#include "platform/win/PollUntil.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "tests/TestSupport.h"

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

namespace {

std::atomic<int> GInterruptions{0};

void CountInterruption(int) {
    GInterruptions.fetch_add(1);
}

struct TPipe {
    int Read = -1;
    int Write = -1;
    TPipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            Read = fds[0];
            Write = fds[1];
        }
    }
    ~TPipe() {
        CloseWrite();
        if (Read >= 0)
            ::close(Read);
    }
    void CloseWrite() {
        if (Write >= 0)
            ::close(Write);
        Write = -1;
    }
};

// Runs Act on another thread while the caller waits, and joins it when it goes.
class TMeanwhile {
  public:
    explicit TMeanwhile(std::function<void(const std::atomic<bool>& Done)> Act)
        : FThread([this, Act = std::move(Act)] { Act(FDone); }) {}
    ~TMeanwhile() {
        FDone = true;
        FThread.join();
    }

  private:
    std::atomic<bool> FDone{false};
    std::thread FThread;
};

} // namespace

TEST(PollUntil, EndsWhenADescriptorIsReadyOrTheDeadlineHasPassed) {
    // Signals without a restart, so that each one ends the poll under way with EINTR.
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = CountInterruption;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    const pthread_t waiter = ::pthread_self();

    struct TCase {
        const char* Name;
        std::chrono::milliseconds Wait; // from the start; negative: a deadline already passed
        // What happens to the pipe while the wait is under way.
        std::function<void(TPipe&, const std::atomic<bool>& Done)> Meanwhile;
        int Ready;
        short Events; // what the read end reports when it is ready
        bool Interrupted = false;
    };
    const TCase cases[] = {
        {"nothing comes", 100ms, nullptr, 0, 0},
        {"the deadline has already passed", -1000ms, nullptr, 0, 0},
        {"a byte is written", KPatience,
         [](TPipe& pipe, const std::atomic<bool>&) {
             std::this_thread::sleep_for(20ms);
             (void)!::write(pipe.Write, "x", 1);
         },
         1, POLLIN},
        {"the writer hangs up", KPatience,
         [](TPipe& pipe, const std::atomic<bool>&) {
             std::this_thread::sleep_for(20ms);
             pipe.CloseWrite();
         },
         1, POLLHUP},
        // The answer comes only after several signals have come: the wait went on through them.
        {"signals keep interrupting, then a byte comes", KPatience,
         [waiter](TPipe& pipe, const std::atomic<bool>& Done) {
             while (!Done && GInterruptions < 3) {
                 ::pthread_kill(waiter, SIGUSR1);
                 std::this_thread::sleep_for(10ms);
             }
             (void)!::write(pipe.Write, "x", 1);
         },
         1, POLLIN, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPipe pipe;
        ASSERT_GE(pipe.Read, 0);
        GInterruptions = 0;
        pollfd watch{pipe.Read, POLLIN, 0};
        const TClock::time_point deadline = TClock::now() + c.Wait;
        int ready = -1;
        {
            std::optional<TMeanwhile> meanwhile;
            if (c.Meanwhile)
                meanwhile.emplace([&](const std::atomic<bool>& Done) { c.Meanwhile(pipe, Done); });
            ready = PollUntil(&watch, 1, deadline);
        }
        EXPECT_EQ(ready, c.Ready);
        EXPECT_EQ(watch.revents, c.Events);
        if (c.Ready == 0)
            EXPECT_GE(TClock::now(), deadline);
        if (c.Interrupted)
            EXPECT_GT(GInterruptions.load(), 0) << "no signal came during the wait";
    }
    ::sigaction(SIGUSR1, &previous, nullptr);
}
