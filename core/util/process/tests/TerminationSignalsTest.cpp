// The way out a termination signal cuts short, in forked children: each installs the handlers,
// bounds its end, signals itself and then hangs, so only the bound ends it.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/util/process/TerminationSignals.h"
#include "platform/win/ProcessDescriptor.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int KCutShortStatus = 7;
constexpr std::chrono::milliseconds KBound{200};

// Runs Body in a child that bounds its end, sends itself SIGTERM and hangs; the child's exit
// status, 128 + the signal that killed it, or -1 when it had to be killed after the patience.
int CutShortChild(const std::function<void()>& Body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        CatchTerminationSignals();
        BoundTheEndAfterTermination(KBound, KCutShortStatus);
        Body();
        ::raise(SIGTERM);
        for (;;)
            ::pause();
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + KPatience;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A program the child starts and registers: it holds the write end of Pipe, says "T" on it when
// SIGTERM reaches it (unless it ignores that signal), and otherwise only waits.
void StartRegisteredProgram(const int Pipe[2], bool IgnoresTerm) {
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(Pipe[0]);
        static int answer = -1;
        answer = Pipe[1];
        if (IgnoresTerm)
            ::signal(SIGTERM, SIG_IGN);
        else
            ::signal(SIGTERM, [](int) {
                (void)!::write(answer, "T", 1);
                ::_exit(0);
            });
        for (;;)
            ::pause();
    }
    ::close(Pipe[1]);
    AddProgramToEndAtEnd(program, OpenProcessDescriptor(program));
}

// A program the child starts in a process group of its own and registers as such: it ignores
// SIGTERM and starts a helper of its group that ignores it too and holds the write end of Pipe
// as well; the program ends at once when EndsAtOnce holds, leaving its helper, and otherwise
// waits. A helper nothing ends goes after twice the patience, and keeps nothing of the test's
// output open meanwhile.
void StartRegisteredGroup(const int Pipe[2], bool EndsAtOnce) {
    const pid_t program = ::fork();
    if (program == 0) {
        ::setpgid(0, 0);
        ::close(Pipe[0]);
        ::signal(SIGTERM, SIG_IGN);
        const int nowhere = ::open("/dev/null", O_RDWR);
        for (const int output : {1, 2})
            ::dup2(nowhere, output);
        if (::fork() == 0) {
            ::alarm(unsigned(KPatience.count() * 2));
            for (;;)
                ::pause();
        }
        if (EndsAtOnce)
            ::_exit(0);
        for (;;)
            ::pause();
    }
    // Either of the two calls comes first; the other then changes nothing.
    ::setpgid(program, program);
    ::close(Pipe[1]);
    AddProgramToEndAtEnd(program, OpenProcessDescriptor(program), true);
}

// What the registered program said before its end closed the pipe; "(runs)" when it still runs
// after the patience.
std::string WordsBeforeItsEnd(int Fd) {
    std::string said;
    pollfd watch{Fd, POLLIN, 0};
    char byte = 0;
    while (::poll(&watch, 1, int(std::chrono::milliseconds(KPatience).count())) == 1)
        if (::read(Fd, &byte, 1) == 1)
            said += byte;
        else
            return said;
    return "(runs)";
}

} // namespace

TEST(CutShortEnd, EndsWithItsStatusAndEndsWhatItWasGiven) {
    const std::string folder = testing::TempDir() + "cut-short-" + std::to_string(::getpid());
    const struct {
        const char* Name;
        std::function<void(const int[2])> Body;
        std::string ProgramSays; // empty: no program
    } cases[] = {
        {"a registered folder is removed",
         [&](const int[2]) {
             fs::create_directories(folder + "/inner");
             AddPathToRemoveAtEnd(folder);
         },
         ""},
        {"a registered program is asked to end",
         [](const int Pipe[2]) { StartRegisteredProgram(Pipe, false); }, "T"},
        {"a registered program that ignores the request is killed after the grace",
         [](const int Pipe[2]) { StartRegisteredProgram(Pipe, true); }, ""},
        {"a registered group that ignores the request is killed whole after the grace",
         [](const int Pipe[2]) { StartRegisteredGroup(Pipe, false); }, ""},
        {"a registered group whose program has ended has what it left killed",
         [](const int Pipe[2]) { StartRegisteredGroup(Pipe, true); }, ""},
        {"a thread stuck on a lock another thread holds does not hold the end",
         [](const int[2]) {
             static std::mutex held;
             held.lock();
             std::thread([] { const std::lock_guard stuck(held); }).detach();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int pipe[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipe), 0);
        EXPECT_EQ(CutShortChild([&] { c.Body(pipe); }), KCutShortStatus);
        ::close(pipe[1]);
        EXPECT_EQ(WordsBeforeItsEnd(pipe[0]), c.ProgramSays);
        ::close(pipe[0]);
        EXPECT_FALSE(fs::exists(folder));
        fs::remove_all(folder);
    }
}
