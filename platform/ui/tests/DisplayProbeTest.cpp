#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "platform/ui/UiSystem.h"

// The display is tried by a child process, which has ended by the time the answer comes: it must
// have been reaped too, however quickly it ended, or every program that asks is left with a
// zombie for the rest of its run.
TEST(DisplayProbe, EveryProbeIsReapedByTheTimeItAnswers) {
    const std::string ours = std::getenv("DISPLAY");
    const struct {
        std::string Display;
        bool Answers;
    } cases[] = {{ours, true}, {":65000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Display);
        ::setenv("DISPLAY", c.Display.c_str(), 1);
        // The child ends in a moment: its end races the answer only now and then.
        for (int probe = 0; probe < 200; ++probe) {
            EXPECT_EQ(X11DisplayProblem().empty(), c.Answers);
            siginfo_t ended{};
            if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0) {
                ADD_FAILURE() << "probe " << probe << " left process " << ended.si_pid
                              << " unreaped";
                ::waitpid(ended.si_pid, nullptr, 0);
            }
        }
    }
    ::setenv("DISPLAY", ours.c_str(), 1);
}
