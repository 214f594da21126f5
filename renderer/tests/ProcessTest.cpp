// The render server in its own process, as the player meets it: the framefeeder program
// started by the client, and forked servers with a test composition whose pictures tell which
// slide and layer they show. Children are forked before this process makes a message loop.

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include "core/util/ShellHelpers.h"
#include "platform/win/FdWatch.h"
#include "platform/win/RunFolder.h"
#include "platform/win/tests/ChildProcess.h"
#include "renderer/FrameFeederMain.h"
#include "renderer/RendererClient.h"
#include "renderer/tests/RendererTestSupport.h"

extern char** environ;

using namespace std::chrono_literals;
using namespace rendertest;

namespace {

constexpr auto KEndWait = 10s; // generous: only whether the process ends is judged

bool IsGreen(const TBitmap32& picture) {
    return picture.Width() == KEmptyQueuePictureSize &&
           picture.Pixel(9, 9) == KEmptyQueuePictureColor;
}

// Serves the loop until done holds or a generous while has passed.
bool ServeUntil(TMessageLoop& loop, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + KEndWait;
    while (!done() && std::chrono::steady_clock::now() < end)
        loop.HandleMessage(100ms);
    return done();
}

// A published window that keeps the handle of the last renderer that reported ready.
class TReadyWindow {
  public:
    explicit TReadyWindow(TMessageLoop& loop)
        : Window(
              std::in_place, loop,
              [this](const TMessage& m) -> LRESULT {
                  if (m.Msg == MSG_RENDERER_READY)
                      Renderer = HWND(m.WParam);
                  return 0;
              },
              TWindow::TReach::Published) {}
    std::optional<TWindow> Window;
    HWND Renderer = 0;
};

TRendererShow ShowOf(const std::string& container, const std::string& project, bool openGL) {
    TRendererShow show;
    show.ContainerPath = container;
    show.Settings = {8, 6, 0, openGL ? 1 : 0};
    show.Order = {0, 1, 2};
    show.ProjectText = project;
    return show;
}

TEST(RendererProcess, CommandLineOtherThanStartAndHandleEndsAtOnce) {
    TMessageLoop loop;
    TReadyWindow player(loop);
    const std::string handle = std::to_string(player.Window->Handle());
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"/start"},
        {"/START", handle},
        {"start", handle},
        {"/start", handle, "x"},
        {"/start", "abc"},
        {"/start", handle + "0"},
    };
    for (const auto& line : lines) {
        std::vector<char*> argv = {const_cast<char*>(FRAMEFEEDER_PROGRAM)};
        for (const std::string& arg : line)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, FRAMEFEEDER_PROGRAM, nullptr, nullptr, argv.data(), environ),
                  0);
        int status = -1;
        EXPECT_TRUE(WaitForExit(pid, KEndWait)) << line.size();
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    loop.ProcessMessages();
    EXPECT_EQ(player.Renderer, 0u);
}

TEST(RendererProcess, ProgramServesTheShowAndEndsWhenTheClientCloses) {
    // The program composes through the core; every picture of these empty slides is empty
    // until the show ends and the green one follows.
    TTestFolder folder;
    const std::string container =
        BuildContainer(folder, "show", ProjectText(3, eesExit), FRAMEFEEDER_PROGRAM);
    for (const bool openGL : {false, true}) {
        TMessageLoop loop;
        auto client = std::make_unique<TRendererClient>(loop);
        ASSERT_TRUE(client->Start(FRAMEFEEDER_PROGRAM));
        const auto pid = WindowProcess(client->RendererHandle());
        ASSERT_TRUE(pid);
        ASSERT_TRUE(client->SendShow(ShowOf(container, ProjectText(3, eesExit), openGL)));
        const int pictures = 3 * (openGL ? KLayerPictureCount : 1);
        for (int i = 0; i < pictures; ++i) {
            auto picture = client->NextImage();
            ASSERT_TRUE(picture) << picture.Error();
            EXPECT_TRUE(picture->Empty()) << i;
        }
        auto after = client->NextImage();
        ASSERT_TRUE(after);
        EXPECT_TRUE(IsGreen(*after));
        client.reset();
        EXPECT_TRUE(WaitForExit(*pid, KEndWait));
    }
}

TEST(RendererProcess, ErrorReachesThePlayerAndTheRendererIsClosed) {
    TTestFolder folder;
    const std::string container =
        BuildContainer(folder, "show", ProjectText(3), FRAMEFEEDER_PROGRAM);
    TMessageLoop loop;
    TRendererClient client(loop);
    std::vector<std::string> reported;
    client.SetOnRendererError([&](const std::string& text) { reported.push_back(text); });
    ASSERT_TRUE(client.Start(FRAMEFEEDER_PROGRAM));
    const auto pid = WindowProcess(client.RendererHandle());
    ASSERT_TRUE(pid);
    ASSERT_TRUE(client.SendShow(ShowOf(container, "<?xml version=\"1.0\"?><Other/>", false)));
    EXPECT_EQ(reported,
              std::vector<std::string>{"EProjectFormatError: Файл проекта имеет неверный формат."});
    EXPECT_TRUE(client.IsError());
    EXPECT_FALSE(client.NextImage());
    EXPECT_TRUE(WaitForExit(*pid, KEndWait));
}

TEST(RendererProcess, WatchdogEndsTheRendererWhenThePlayerWindowGoes) {
    TMessageLoop loop;
    TReadyWindow player(loop);
    ASSERT_TRUE(
        RunProgram(FRAMEFEEDER_PROGRAM, {"/start", std::to_string(player.Window->Handle())}));
    ASSERT_TRUE(ServeUntil(loop, [&] { return player.Renderer != 0; }));
    const auto pid = WindowProcess(player.Renderer);
    ASSERT_TRUE(pid);
    player.Window.reset(); // no WM_CLOSE: the window is just gone
    EXPECT_TRUE(WaitForExit(*pid, KEndWait));
}

TEST(RendererProcess, WatchdogEndsTheRendererWhenThePlayerProcessDies) {
    pid_t renderer = 0;
    HWND playerWindow = 0;
    {
        TChild player([](TChild& self) {
            TMessageLoop loop;
            TReadyWindow window(loop);
            self.Write(window.Window->Handle());
            if (!RunProgram(FRAMEFEEDER_PROGRAM,
                            {"/start", std::to_string(window.Window->Handle())}))
                return 1;
            if (!ServeUntil(loop, [&] { return window.Renderer != 0; }))
                return 2;
            self.Write(std::uint32_t(WindowProcess(window.Renderer).value_or(0)));
            self.Read(); // until killed
            return 0;
        });
        playerWindow = player.Read();
        renderer = pid_t(player.Read());
        ASSERT_GT(renderer, 0);
    } // the player is killed here, its window's socket left behind
    EXPECT_TRUE(WaitForExit(renderer, KEndWait));
    ::unlink(WindowSocketPath(playerWindow).c_str());
}

TEST(RendererProcess, OtherProcessesAreRefusedByRendererAndClient) {
    // The foreign process reports how its sends went on a pipe of its own, which this process
    // reads while it serves its loop: refusing a connection is the loop's work.
    int statusPipe[2];
    ASSERT_EQ(::pipe(statusPipe), 0);
    TChild foreign([&](TChild& self) {
        const HWND renderer = self.Read();
        const HWND client = self.Read();
        TMessageLoop loop;
        int received = 0;
        TWindow window(
            loop, [&](const TMessage&) -> LRESULT { return ++received; },
            TWindow::TReach::Published);
        const std::vector<uint8_t> project = EncodeProtocolText(ProjectText(5));
        const std::vector<uint8_t> forged = EncodeProtocolText("EForged: stop");
        const std::uint32_t projectStatus =
            std::uint32_t(SendCopyData(renderer, CMD_PROJECT_TEXT, 0, project).Status);
        (void)SendNotifyMessage(renderer, MSG_NEXT_BITMAP, window.Handle(), 0);
        const std::uint32_t statuses[] = {
            projectStatus, std::uint32_t(SendCopyData(client, REPLY_ERROR, 0, forged).Status)};
        if (::write(statusPipe[1], statuses, sizeof statuses) != sizeof statuses)
            return 100;
        self.Read(); // the player is done
        loop.ProcessMessages();
        return received;
    });
    TTestFolder folder;
    const std::string container =
        BuildContainer(folder, "show", ProjectText(1, eesExit), FRAMEFEEDER_PROGRAM);
    TMessageLoop loop;
    TRendererClient client(loop);
    ASSERT_TRUE(client.Start(FRAMEFEEDER_PROGRAM));
    TRendererShow show = ShowOf(container, ProjectText(1, eesExit), false);
    show.Order = {0};
    ASSERT_TRUE(client.SendShow(show));

    std::uint32_t statuses[2] = {};
    bool reported = false;
    const TFdWatch report(loop, statusPipe[0], [&] {
        reported = ::read(statusPipe[0], statuses, sizeof statuses) == sizeof statuses;
    });
    foreign.Write(client.RendererHandle());
    foreign.Write(client.Handle());
    ASSERT_TRUE(ServeUntil(loop, [&] { return reported; }));
    EXPECT_EQ(TSendStatus(statuses[0]), TSendStatus::PeerGone);
    EXPECT_EQ(TSendStatus(statuses[1]), TSendStatus::PeerGone);
    // Still the one-slide show of the player, not the foreign five slides.
    auto first = client.NextImage();
    auto second = client.NextImage();
    ASSERT_TRUE(first && second) << first.Error() << second.Error();
    EXPECT_TRUE(first->Empty());
    EXPECT_TRUE(IsGreen(*second));
    EXPECT_FALSE(client.IsError());
    foreign.Write(1);
    EXPECT_EQ(foreign.Wait(), 0); // nothing came back to the foreign window
    ::close(statusPipe[0]);
    ::close(statusPipe[1]);
}

// The server's program body with the test composition, forked as a renderer of the client
// whose handle it is sent.
int ForkedRenderer(TChild& self) {
    const std::string handle = std::to_string(self.Read());
    TScopedTestDrawer drawer;
    TTestComposer composer;
    const char* const argv[] = {"framefeeder", "/start", handle.c_str()};
    return FrameFeederMain(3, argv, composer);
}

TEST(RendererProcess, PicturesArriveInPlayOrderFivePerSlideInOpenGLMode) {
    TTestFolder folder;
    const std::string container = BuildContainer(folder, "show", ProjectText(3), "/bin/true");
    for (const bool openGL : {false, true}) {
        TChild renderer(ForkedRenderer);
        TMessageLoop loop;
        auto client = std::make_unique<TRendererClient>(loop);
        renderer.Write(client->Handle());
        ASSERT_TRUE(client->AwaitRenderer(10s));
        // Three slides that repeat: the first four slides are queued when the project is sent.
        ASSERT_TRUE(client->SendShow(ShowOf(container, ProjectText(3), openGL)));
        const int layers = openGL ? KLayerPictureCount : 1;
        for (const int slide : {0, 1, 2, 0})
            for (int layer = 0; layer < layers; ++layer) {
                auto picture = client->NextImage();
                ASSERT_TRUE(picture) << picture.Error();
                if (openGL && layer == KEmptyLayer) {
                    EXPECT_TRUE(picture->Empty());
                    continue;
                }
                ASSERT_EQ(picture->Width(), 8);
                EXPECT_EQ(picture->Pixel(7, 5),
                          openGL ? LayerColor(slide, layer, true) : FlatColor(slide, true, true))
                    << "slide " << slide << " layer " << layer;
            }
        client.reset();
        EXPECT_EQ(renderer.Wait(), 0);
    }
}

} // namespace
