// A renderer for the end-to-end tests that is slow: it names itself as the real one does,
// reports ready, and answers each picture request E2E_LATE_MS milliseconds after it came with a
// red picture of the size asked for, as a renderer busy with a large photo on a loaded machine
// would. It ends on the close request or a termination signal.

#include <sys/prctl.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <utility>

#include "core/util/process/TerminationSignals.h"
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "renderer/protocol/RendererProtocol.h"

int main(int argc, char** argv) {
    ::prctl(PR_SET_NAME, "framefeeder");
    CatchTerminationSignals();
    const auto client = ParseRendererCommandLine(argc, argv);
    if (!client)
        return 0;
    const char* late = std::getenv("E2E_LATE_MS");
    const std::chrono::milliseconds delay(late ? std::atol(late) : 0);
    using TClock = std::chrono::steady_clock;
    TMessageLoop loop;
    const TFdWatch stop(loop, TerminationFd(), [&loop] {
        DrainTerminationFd();
        loop.Quit(0);
    });
    TRenderSettings settings;
    std::deque<std::pair<TClock::time_point, HWND>> due;
    TTimer answer(loop, 20, [&] {
        while (!due.empty() && due.front().first <= TClock::now()) {
            TBitmap32 picture;
            if (picture.SetSize(std::max(settings.Width, 1), std::max(settings.Height, 1)))
                picture.Clear(0xFFE01010);
            (void)SendCopyData(due.front().second, REPLY_BITMAP, picture.Width(),
                               PictureReplyBytes(picture));
            due.pop_front();
        }
    });
    answer.SetEnabled(true);
    TWindow window(
        loop,
        [&](const TMessage& m) -> LRESULT {
            if (m.Msg == WM_COPYDATA && m.WParam == CMD_SETTINGS)
                settings = DecodeRenderSettings(m.CopyData.Bytes);
            if (m.Msg == MSG_NEXT_BITMAP)
                due.emplace_back(TClock::now() + delay, HWND(m.WParam));
            if (m.Msg == WM_CLOSE)
                loop.Quit(0);
            return 0;
        },
        TWindow::TReach::Published);
    if (!SendMessage(*client, MSG_RENDERER_READY, window.Handle(), 0))
        return 1;
    return loop.Run();
}
