// A renderer for the end-to-end tests that fails: it reports ready to the player's window like
// the real one, takes the show, and answers every picture request with an error.

#include <string>

#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "renderer/protocol/RendererProtocol.h"

int main(int argc, char** argv) {
    const auto client = ParseRendererCommandLine(argc, argv);
    if (!client)
        return 0;
    TMessageLoop loop;
    TWindow window(
        loop,
        [&](const TMessage& m) -> LRESULT {
            if (m.Msg == MSG_NEXT_BITMAP)
                (void)SendCopyData(HWND(m.WParam), REPLY_ERROR, 0,
                                   EncodeProtocolText("ETestRenderError: the test renderer fails"));
            if (m.Msg == WM_CLOSE)
                loop.Quit(0);
            return 0;
        },
        TWindow::TReach::Published);
    if (!SendMessage(*client, MSG_RENDERER_READY, window.Handle(), 0))
        return 1;
    return loop.Run();
}
