// A renderer that never reports ready: it names itself as the real one does, publishes its
// window (so its socket lies in the run folder), and ends as the real one does on a termination
// signal; whatever else it is asked, it only waits.
#include <sys/prctl.h>

#include "core/util/process/TerminationSignals.h"
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

int main() {
    ::prctl(PR_SET_NAME, "framefeeder");
    CatchTerminationSignals();
    TMessageLoop loop;
    const TFdWatch stop(loop, TerminationFd(), [&loop] {
        DrainTerminationFd();
        loop.Quit(0);
    });
    const TWindow window(
        loop, [](const TMessage&) { return LRESULT(0); }, TWindow::TReach::Published);
    return loop.Run();
}
