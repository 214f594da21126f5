// A renderer for the end-to-end tests whose frames turn to garbage: it names itself as the real
// one does, reports ready, answers the requests of the first slide with a red picture of the
// size asked for, and from then on sends what E2E_GARBAGE names: "stream", bytes that are no
// message at all, straight into its connection to the player's window; "picture", a picture
// reply whose bytes do not make whole rows of its width. It never ends by itself.

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/win/MessageLoop.h"
#include "platform/win/RunFolder.h"
#include "platform/win/Window.h"
#include "renderer/protocol/RendererProtocol.h"

namespace {

std::vector<uint8_t> RandomBytes(std::size_t count) {
    std::mt19937 generator(51);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(generator());
    return bytes;
}

// Random bytes on a connection of this process to the window, as a renderer whose memory went
// wrong would write them.
void SendStreamGarbage(HWND window) {
    const std::string path = WindowSocketPath(unsigned(window));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::vector<uint8_t> garbage = RandomBytes(4096);
        (void)!::write(fd, garbage.data(), garbage.size());
    }
    // Kept open, as a renderer that goes on living keeps its connection.
}

} // namespace

int main(int argc, char** argv) {
    ::prctl(PR_SET_NAME, "framefeeder");
    const auto client = ParseRendererCommandLine(argc, argv);
    if (!client)
        return 0;
    const char* kind = std::getenv("E2E_GARBAGE");
    const bool stream = kind && std::string(kind) == "stream";
    TMessageLoop loop;
    TRenderSettings settings;
    int answered = 0;
    TWindow window(
        loop,
        [&](const TMessage& m) -> LRESULT {
            if (m.Msg == WM_COPYDATA && m.WParam == CMD_SETTINGS)
                settings = DecodeRenderSettings(m.CopyData.Bytes);
            if (m.Msg == WM_COPYDATA && m.WParam == CMD_PROJECT_TEXT)
                answered = 0;
            if (m.Msg != MSG_NEXT_BITMAP)
                return 0;
            const int firstSlide = settings.OpenGLMode == 1 ? KLayerPictureCount : 1;
            if (answered++ < firstSlide) {
                // The first layer, or the one picture, covers the screen; the others are empty.
                TBitmap32 picture;
                if (answered == 1 && picture.SetSize(settings.Width, settings.Height))
                    picture.Clear(0xFFE01010);
                (void)SendCopyData(HWND(m.WParam), REPLY_BITMAP, picture.Width(),
                                   PictureReplyBytes(picture));
            } else if (stream) {
                SendStreamGarbage(HWND(m.WParam));
            } else {
                (void)SendCopyData(HWND(m.WParam), REPLY_BITMAP, 7, RandomBytes(30));
            }
            return 0;
        },
        TWindow::TReach::Published);
    if (!SendMessage(*client, MSG_RENDERER_READY, window.Handle(), 0))
        return 1;
    return loop.Run();
}
