#pragma once
// A forked child for the tests that need a second process. The child runs Body and exits with its
// result, without running the parent's test teardown. Two pipes carry numbers (handles, go
// signals) each way. Fork before the parent makes its message loop: the child must start without
// one. A child stuck for a minute is ended by an alarm, so a hang fails the test instead of
// stopping the run.

#include <csignal>
#include <cstdint>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

class TChild {
  public:
    explicit TChild(const std::function<int(TChild&)>& Body) {
        if (::pipe(FToChild) != 0 || ::pipe(FToParent) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            FInChild = true;
            ::alarm(60);
            ::_exit(Body(*this));
        }
    }
    ~TChild() {
        if (FPid > 0 && !FReaped) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        for (const int fd : {FToChild[0], FToChild[1], FToParent[0], FToParent[1]})
            ::close(fd);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return FPid; }

    void Write(std::uint32_t Value) {
        [[maybe_unused]] const ssize_t n =
            ::write(FInChild ? FToParent[1] : FToChild[1], &Value, sizeof(Value));
    }
    // 0 when the other side is gone.
    std::uint32_t Read() {
        std::uint32_t value = 0;
        if (::read(FInChild ? FToChild[0] : FToParent[0], &value, sizeof(value)) != sizeof(value))
            return 0;
        return value;
    }
    // The child's exit code, or 128 + the signal that ended it.
    int Wait() {
        if (!FReaped)
            FReaped = ::waitpid(FPid, &FStatus, 0) == FPid;
        return WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : 128 + WTERMSIG(FStatus);
    }
    // Whether the child has ended (reaping it).
    bool Ended() {
        if (!FReaped)
            FReaped = ::waitpid(FPid, &FStatus, WNOHANG) == FPid;
        return FReaped;
    }

  private:
    int FToChild[2] = {-1, -1};
    int FToParent[2] = {-1, -1};
    pid_t FPid = -1;
    bool FInChild = false;
    bool FReaped = false;
    int FStatus = 0;
};
