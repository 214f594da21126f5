// A renderer for the end-to-end tests that starts two helpers (sleep 600), which stay in its
// process group, and writes its own number and theirs, a line each, to the file E2E_PIDS names
// (whole once it is there: it is written under another name first). Then, as E2E_GROUP says:
// "dies": it ends at once with status 1, before its handshake; "stubborn": it and its helpers
// ignore SIGTERM, and it reports ready, answers every picture request with a green picture of the
// size the settings ask for and ends on the close request only, leaving its helpers running.

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <unistd.h>

#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "renderer/protocol/RendererProtocol.h"

extern char** environ;

namespace {

pid_t StartHelper() {
    char sleep[] = "sleep", seconds[] = "600";
    char* argv[] = {sleep, seconds, nullptr};
    pid_t pid = -1;
    return ::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

bool WritePids(const std::string& Path, const std::string& Text) {
    const std::string partial = Path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (!file)
        return false;
    const bool written = std::fputs(Text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written && std::rename(partial.c_str(), Path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    ::prctl(PR_SET_NAME, "framefeeder");
    const char* kind = std::getenv("E2E_GROUP");
    const bool stubborn = kind && std::string(kind) == "stubborn";
    // Before the helpers start, so that they ignore it too.
    if (stubborn)
        ::signal(SIGTERM, SIG_IGN);
    std::string pids = std::to_string(::getpid()) + "\n";
    for (int i = 0; i < 2; ++i)
        pids += std::to_string(StartHelper()) + "\n";
    const char* pidsPath = std::getenv("E2E_PIDS");
    if (!pidsPath || !WritePids(pidsPath, pids) || !stubborn)
        return 1;
    const auto client = ParseRendererCommandLine(argc, argv);
    if (!client)
        return 1;
    TMessageLoop loop;
    TRenderSettings settings;
    TWindow window(
        loop,
        [&](const TMessage& m) -> LRESULT {
            if (m.Msg == WM_COPYDATA && m.WParam == CMD_SETTINGS)
                settings = DecodeRenderSettings(m.CopyData.Bytes);
            if (m.Msg == WM_CLOSE)
                loop.Quit(0);
            if (m.Msg != MSG_NEXT_BITMAP)
                return 0;
            TBitmap32 picture;
            if (picture.SetSize(settings.Width, settings.Height))
                picture.Clear(0xFF10C020);
            (void)SendCopyData(HWND(m.WParam), REPLY_BITMAP, picture.Width(),
                               PictureReplyBytes(picture));
            return 0;
        },
        TWindow::TReach::Published);
    if (!SendMessage(*client, MSG_RENDERER_READY, window.Handle(), 0))
        return 1;
    return loop.Run();
}
