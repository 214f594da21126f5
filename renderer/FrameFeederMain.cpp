#include "renderer/FrameFeederMain.h"

#include <csignal>
#include <sys/prctl.h>

#include "core/util/language/MessageBox.h"
#include "core/util/process/TerminationSignals.h"
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "renderer/FrameFeederForm.h"
#include "renderer/RendererMessageSink.h"
#include "renderer/protocol/RendererProtocol.h"

int FrameFeederMain(int argc, const char* const* argv, ISlideComposer& Composer) {
    const auto exeHandle = ParseRendererCommandLine(argc, argv);
    if (!exeHandle)
        return 0;
    // A player that is killed cannot close its renderer: the system tells it instead. The
    // player starts it from a descriptor, whose name says nothing in a process list.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::prctl(PR_SET_NAME, "framefeeder");
    TRendererMessageSink sink;
    const TScopedMessageSink messages(sink);
    TMessageLoop loop;
    const TFdWatch stop(loop, TerminationFd(), [&loop] {
        DrainTerminationFd();
        loop.Quit(0);
    });
    // A player that stopped answering (its display frozen) must not hold a reply past the signal.
    loop.SetInterruptFd(TerminationFd());
    if (TerminationRequested())
        return 0;
    const TFrameFeederForm form(loop, *exeHandle, Composer);
    return loop.Run();
}
