#pragma once
// A forked child for the tests that need a second process. The child runs Body and exits with its
// result, without running the parent's test teardown. Two pipes carry numbers (handles, go
// signals) each way. Fork before the parent makes its message loop: the child must start without
// one.
//
// Neither side can stop the run. The child lives as long as its work takes, but never longer than
// the test process: whatever ends the test ends the child with it. Each wait of the test on a child
// (a number, its end) gives up after KChildPatience without that step, then the child is killed: a
// hung child fails its test, while one that is slow on a busy machine only takes longer.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// How long one step of a child may keep the test waiting: the checked build on a machine busy
// with builds and tests takes many times what it takes alone, so only a child that never gets
// there runs into this.
inline constexpr std::chrono::seconds KChildPatience{60};

class TChild {
  public:
    explicit TChild(const std::function<int(TChild&)>& Body) {
        // Not inherited by what either side runs: the other side's end closes with the process.
        if (::pipe2(FToChild, O_CLOEXEC) != 0 || ::pipe2(FToParent, O_CLOEXEC) != 0)
            return;
        const pid_t parent = ::getpid();
        FPid = ::fork();
        if (FPid == 0) {
            FInChild = true;
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
                ::_exit(127);
            CloseEnd(FToChild[1]);
            CloseEnd(FToParent[0]);
            ::_exit(Body(*this));
        }
        CloseEnd(FToChild[0]);
        CloseEnd(FToParent[1]);
    }
    ~TChild() {
        if (FPid > 0 && !FReaped) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        for (const int fd : {FToChild[0], FToChild[1], FToParent[0], FToParent[1]})
            if (fd >= 0)
                ::close(fd);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return FPid; }

    void Write(std::uint32_t Value) {
        [[maybe_unused]] const ssize_t n =
            ::write(FInChild ? FToParent[1] : FToChild[1], &Value, sizeof(Value));
    }
    // 0 when the other side is gone, or, in the test, when the child has not written for
    // KChildPatience. A child waits for the test as long as the test lives.
    std::uint32_t Read() {
        const int fd = FInChild ? FToChild[0] : FToParent[0];
        if (!FInChild) {
            pollfd ready{fd, POLLIN, 0};
            const auto patience = std::chrono::milliseconds(KChildPatience).count();
            int polled;
            while ((polled = ::poll(&ready, 1, int(patience))) < 0 && errno == EINTR) {
            }
            if (polled != 1)
                return 0;
        }
        std::uint32_t value = 0;
        if (::read(fd, &value, sizeof(value)) != sizeof(value))
            return 0;
        return value;
    }
    // The child's exit code, or 128 + the signal that ended it. A child that has not ended
    // KChildPatience after the call is killed (128 + SIGKILL).
    int Wait() {
        if (FPid <= 0)
            return 127;
        const auto deadline = std::chrono::steady_clock::now() + KChildPatience;
        while (!Ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!FReaped) {
            ::kill(FPid, SIGKILL);
            FReaped = ::waitpid(FPid, &FStatus, 0) == FPid;
        }
        return WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : 128 + WTERMSIG(FStatus);
    }
    // Whether the child has ended (reaping it).
    bool Ended() {
        if (FPid <= 0)
            return true;
        if (!FReaped)
            FReaped = ::waitpid(FPid, &FStatus, WNOHANG) == FPid;
        return FReaped;
    }

  private:
    static void CloseEnd(int& Fd) {
        ::close(Fd);
        Fd = -1;
    }

    int FToChild[2] = {-1, -1};
    int FToParent[2] = {-1, -1};
    pid_t FPid = -1;
    bool FInChild = false;
    bool FReaped = false;
    int FStatus = 0;
};
