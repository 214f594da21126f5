// A renderer for the end-to-end tests that fails: it reports ready to the player's window like
// the real one, takes the show, and answers every picture request with an error; its text is
// E2E_ERROR_UNITS characters long when that is set, as a renderer gone wrong could send.

#include <cstdlib>
#include <string>

#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "renderer/protocol/RendererProtocol.h"

int main(int argc, char** argv) {
    const auto client = ParseRendererCommandLine(argc, argv);
    if (!client)
        return 0;
    std::string text = "ETestRenderError: the test renderer fails";
    if (const char* units = std::getenv("E2E_ERROR_UNITS"))
        text.resize(std::size_t(std::atol(units)), 'x');
    TMessageLoop loop;
    TWindow window(
        loop,
        [&](const TMessage& m) -> LRESULT {
            if (m.Msg == MSG_NEXT_BITMAP)
                (void)SendCopyData(HWND(m.WParam), REPLY_ERROR, 0, EncodeProtocolText(text));
            if (m.Msg == WM_CLOSE)
                loop.Quit(0);
            return 0;
        },
        TWindow::TReach::Published);
    if (!SendMessage(*client, MSG_RENDERER_READY, window.Handle(), 0))
        return 1;
    return loop.Run();
}
