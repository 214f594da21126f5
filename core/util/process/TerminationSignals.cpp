#include "core/util/process/TerminationSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/win/PollUntil.h"

namespace {

std::atomic<int> GSignal{0};
// What a cut-short end ends with when set (SetStatusAfterTermination), else -1.
std::atomic<int> GStatusAfterTermination{-1};
int GPipe[2] = {-1, -1};
// Posted by the handler for the thread that bounds the way out; posting is safe in a handler.
sem_t GSignalled;

extern "C" void OnTerminationSignal(int Number) {
    const int savedErrno = errno;
    int expected = 0;
    if (GSignal.compare_exchange_strong(expected, Number))
        (void)::sem_post(&GSignalled);
    const char byte = 1;
    // A full pipe is readable already.
    (void)!::write(GPipe[1], &byte, 1);
    errno = savedErrno;
}

// Never freed: the bounding thread may read it while the main thread runs the exit handlers.
struct TPathsToRemove {
    std::mutex Lock;
    std::vector<std::string> Paths;
};
TPathsToRemove& PathsToRemove() {
    static auto* paths = new TPathsToRemove;
    return *paths;
}

// Never freed, for the same reason. Each program is held by its owner's process descriptor.
struct TProgramToEnd {
    pid_t Pid;
    int Fd;
    bool OwnGroup;
};
struct TProgramsToEnd {
    std::mutex Lock;
    std::vector<TProgramToEnd> Programs;
};
TProgramsToEnd& ProgramsToEnd() {
    static auto* programs = new TProgramsToEnd;
    return *programs;
}

// How long the programs ended by a cut-short end have to go on their own.
constexpr int KProgramGraceMilliseconds = 1000;
// How long the killed ones may take to be gone: a kill takes effect at once, but a process stuck
// in the kernel must not hold the end for ever.
constexpr int KKilledGoneMilliseconds = 1000;

void SignalProgram(int ProcessFd, int Number) {
#ifdef SYS_pidfd_send_signal
    (void)::syscall(SYS_pidfd_send_signal, ProcessFd, Number, nullptr, 0);
#else
    (void)ProcessFd;
    (void)Number;
#endif
}

// A group is named by its leader's number, which stays the leader's while it is registered: its
// owner forgets it before reaping it.
void Signal(const TProgramToEnd& Program, int Number) {
    if (Program.OwnGroup)
        (void)::kill(-Program.Pid, Number);
    else
        SignalProgram(Program.Fd, Number);
}

// Waits up to Milliseconds for the descriptors of Running to become readable (their programs
// ended), dropping those that did; the rest are left in Running.
void AwaitEnds(std::vector<pollfd>& Running, int Milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    while (!Running.empty()) {
        // A poll that fails would only fail again.
        if (PollUntil(Running.data(), Running.size(), deadline) <= 0)
            return;
        std::erase_if(Running, [](const pollfd& entry) { return entry.revents != 0; });
    }
}

// Asks every registered program to end, waits up to the grace for them (a descriptor becomes
// readable once its program has ended), then kills the rest, and the groups whole, and waits a
// moment for the killed to be gone.
void EndPrograms() {
    TProgramsToEnd& programs = ProgramsToEnd();
    std::unique_lock lock(programs.Lock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    std::vector<pollfd> running;
    for (const TProgramToEnd& program : programs.Programs) {
        Signal(program, SIGTERM);
        running.push_back({program.Fd, POLLIN, 0});
    }
    AwaitEnds(running, KProgramGraceMilliseconds);
    const auto ranOn = [&](const TProgramToEnd& program) {
        return std::any_of(running.begin(), running.end(),
                           [&](const pollfd& entry) { return entry.fd == program.Fd; });
    };
    // What a program of its own group left running goes too, even when the program ended in
    // time.
    for (const TProgramToEnd& program : programs.Programs)
        if (program.OwnGroup || ranOn(program))
            Signal(program, SIGKILL);
    for (pollfd& entry : running)
        entry.revents = 0;
    AwaitEnds(running, KKilledGoneMilliseconds);
}

void SleepFor(std::chrono::milliseconds Span) {
    timespec left{time_t(Span.count() / 1000), long(Span.count() % 1000) * 1000000L};
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

[[noreturn]] void EndNow(int Status, const std::function<void()>& Cleanup) {
    EndPrograms();
    if (Cleanup)
        Cleanup();
    {
        // A thread stuck while it held the lock must not keep the process alive.
        TPathsToRemove& paths = PathsToRemove();
        std::unique_lock lock(paths.Lock, std::try_to_lock);
        if (lock.owns_lock())
            for (const std::string& path : paths.Paths) {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
    }
    ::_exit(Status);
}

} // namespace

void CatchTerminationSignals() {
    if (GPipe[0] >= 0)
        return;
    if (::pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        GPipe[0] = GPipe[1] = -1;
        return;
    }
    ::sem_init(&GSignalled, 0, 0);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // One that came ignored stays so: whoever started us (nohup, a shell's background job) asked
    // that it should not end us.
    for (const int number : {SIGHUP, SIGINT, SIGTERM}) {
        struct sigaction inherited {};
        if (::sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

bool TerminationRequested() {
    return GSignal.load() != 0;
}

TStatus NotStopped() {
    if (TerminationRequested())
        return TStatus::Fail("stopped by a signal");
    return {};
}

int TerminationSignal() {
    return GSignal.load();
}

int TerminationFd() {
    return GPipe[0];
}

void DrainTerminationFd() {
    char buffer[64];
    while (GPipe[0] >= 0 && ::read(GPipe[0], buffer, sizeof buffer) > 0) {
    }
}

void BoundTheEndAfterTermination(std::chrono::milliseconds Bound, int Status,
                                 std::function<void()> Cleanup) {
    static std::atomic<bool> started{false};
    if (GPipe[0] < 0 || started.exchange(true))
        return;
    // The signals go to the threads that wait on them; this one only watches the clock.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int number : {SIGHUP, SIGINT, SIGTERM})
        sigaddset(&blocked, number);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    // The thread owns what it needs: the main thread may be running the exit handlers by then.
    auto* cleanup = new std::function<void()>(std::move(Cleanup));
    std::thread([Bound, Status, cleanup] {
        while (::sem_wait(&GSignalled) != 0) {
        }
        SleepFor(Bound);
        const int status = GStatusAfterTermination.load();
        EndNow(status >= 0 ? status : Status, *cleanup);
    }).detach();
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void SetStatusAfterTermination(int Status) {
    GStatusAfterTermination.store(Status);
}

void AddPathToRemoveAtEnd(const std::string& Path) {
    TPathsToRemove& paths = PathsToRemove();
    const std::lock_guard lock(paths.Lock);
    paths.Paths.push_back(Path);
}

void ForgetPathToRemoveAtEnd(const std::string& Path) {
    TPathsToRemove& paths = PathsToRemove();
    const std::lock_guard lock(paths.Lock);
    const auto found = std::find(paths.Paths.begin(), paths.Paths.end(), Path);
    if (found != paths.Paths.end())
        paths.Paths.erase(found);
}

void AddProgramToEndAtEnd(pid_t Pid, int ProcessFd, bool OwnGroup) {
    if (ProcessFd < 0)
        return;
    TProgramsToEnd& programs = ProgramsToEnd();
    const std::lock_guard lock(programs.Lock);
    programs.Programs.push_back({Pid, ProcessFd, OwnGroup});
}

void ForgetProgramToEndAtEnd(pid_t Pid) {
    TProgramsToEnd& programs = ProgramsToEnd();
    const std::lock_guard lock(programs.Lock);
    std::erase_if(programs.Programs,
                  [Pid](const TProgramToEnd& program) { return program.Pid == Pid; });
}
