// The render server in its own process, as the player meets it: the framefeeder program
// started by the client and composing the sample show for real, and forked servers with a test
// composition whose pictures tell which slide and layer they show. Children are forked before
// this process makes a message loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

#include "core/util/files/Stream.h"
#include "core/util/programs/RunProgram.h"
#include "platform/win/FdWatch.h"
#include "platform/win/RunFolder.h"
#include "platform/win/tests/ChildProcess.h"
#include "player/renderer/RendererClient.h"
#include "renderer/FrameFeederMain.h"
#include "renderer/tests/RendererTestSupport.h"
#include "renderer/tests/SampleShowChecks.h"
#include "tests/TestSupport.h"

extern char** environ;

using namespace std::chrono_literals;
using namespace rendertest;
using namespace sampleshow;

namespace {

constexpr auto KEndWait = 60s; // generous: only whether the process ends is judged, and a
// loaded machine can keep a sanitized start waiting on the disk for many seconds
constexpr int KWidth = 320; // the sample show's pictures are asked for at this width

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

// The sample show in a container whose renderer is the framefeeder program.
std::string SampleContainer(const TTestFolder& folder, const TSampleShow& sample) {
    return BuildContainer(folder, "sample", sample.ProjectText, FRAMEFEEDER_PROGRAM, sample.Media);
}

TRendererShow SampleShowOf(const std::string& container, const TSampleShow& sample, bool openGL,
                           std::vector<int32_t> order) {
    TRendererShow show = ShowOf(container, sample.ProjectText, openGL);
    show.Settings = MakeRenderSettings(KWidth, KProportion, false, openGL);
    show.Order = std::move(order);
    return show;
}

// The pictures of one slide: five in OpenGL mode, else one.
std::vector<TBitmap32> NextSlide(TRendererClient& client, bool openGL) {
    std::vector<TBitmap32> pictures;
    for (int i = 0; i < (openGL ? KLayerPictureCount : 1); ++i) {
        auto picture = client.NextImage();
        EXPECT_TRUE(picture) << picture.Error();
        pictures.push_back(picture ? std::move(*picture) : TBitmap32());
    }
    return pictures;
}

// The installed font the private one is copied from, renamed: "Liberation" and "Reelrunner"
// have the same length, so no offset inside the file moves.
std::vector<uint8_t> PrivateFont() {
    auto read = ReadWholeFile("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");
    EXPECT_TRUE(read.Ok());
    std::vector<uint8_t> font = read.Ok() ? read.Value() : std::vector<uint8_t>();
    const auto rename = [&](const std::string& from, const std::string& to) {
        for (auto at = font.begin();
             (at = std::search(at, font.end(), from.begin(), from.end())) != font.end();)
            at = std::copy(to.begin(), to.end(), at);
    };
    const auto utf16be = [](const std::string& ascii) {
        std::string wide;
        for (const char c : ascii)
            wide += {'\0', c};
        return wide;
    };
    rename("Liberation", "Reelrunner");
    rename(utf16be("Liberation"), utf16be("Reelrunner"));
    return font;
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
    // The order starts with the themed slide and wraps around after its last position.
    TTestFolder folder;
    const TSampleShow sample = MakeSampleShow(eesReplay);
    const std::string container = SampleContainer(folder, sample);
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL ? "OpenGL mode" : "flat mode");
        TMessageLoop loop;
        auto client = std::make_unique<TRendererClient>(loop);
        ASSERT_TRUE(client->Start(FRAMEFEEDER_PROGRAM));
        const auto pid = WindowProcess(client->RendererHandle());
        ASSERT_TRUE(pid);
        ASSERT_TRUE(client->SendShow(SampleShowOf(container, sample, openGL, {2, 0, 1})));
        for (const int slide : {2, 0, 1, 2}) {
            const std::vector<TBitmap32> pictures = NextSlide(*client, openGL);
            if (openGL)
                ExpectLayerPictures(pictures, slide, KWidth);
            else
                ExpectFlatPicture(pictures[0], slide, KWidth);
        }
        EXPECT_FALSE(client->IsError());
        client.reset();
        EXPECT_TRUE(WaitForExit(*pid, KEndWait));
    }
}

TEST(RendererProcess, TextsTakeTheFontsOfTheFolderBesideTheProgram) {
    // The layered slide has the same letters in the private font and in the installed font it
    // is a copy of: drawn alike only where the private font is found.
    TTestFolder folder;
    const std::string besideFonts = folder.Path() + "feeder/framefeeder";
    folder.Write("feeder/Fonts/ReelrunnerMono.TTF", PrivateFont());
    std::filesystem::copy_file(FRAMEFEEDER_PROGRAM, besideFonts);
    std::filesystem::permissions(besideFonts, std::filesystem::perms::owner_all);
    const TSampleShow sample = MakeSampleShow(eesReplay);
    const std::string container = SampleContainer(folder, sample);
    for (const auto& [program, found] :
         {std::pair{besideFonts, true}, std::pair{std::string(FRAMEFEEDER_PROGRAM), false}}) {
        SCOPED_TRACE(program);
        TMessageLoop loop;
        TRendererClient client(loop);
        ASSERT_TRUE(client.Start(program));
        ASSERT_TRUE(client.SendShow(SampleShowOf(container, sample, true, {KLayeredSlide})));
        const std::vector<TBitmap32> layers = NextSlide(client, true);
        const auto privateText = PrivateFontText(layers[3]);
        const auto installedText = InstalledFontText(layers[3]);
        ASSERT_GE(privateText.first, 0);
        ASSERT_GE(installedText.first, 0);
        EXPECT_EQ(privateText == installedText, found)
            << privateText.first << ".." << privateText.second << " and " << installedText.first
            << ".." << installedText.second;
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
    // The picture wait is where the player meets it.
    EXPECT_FALSE(client.NextImage());
    EXPECT_EQ(reported,
              std::vector<std::string>{"EProjectFormatError: Файл проекта имеет неверный формат."});
    EXPECT_TRUE(client.IsError());
    EXPECT_FALSE(client.NextImage());
    // The renderer may be answering the picture request meanwhile: the player serves it.
    EXPECT_TRUE(ServeUntil(loop, [&] { return WaitForExit(*pid, 0ms); }));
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
    const TSampleShow sample = MakeSampleShow(eesExit);
    const std::string container = SampleContainer(folder, sample);
    TMessageLoop loop;
    TRendererClient client(loop);
    ASSERT_TRUE(client.Start(FRAMEFEEDER_PROGRAM));
    ASSERT_TRUE(client.SendShow(SampleShowOf(container, sample, false, {KFlatSlide})));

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
    // Still the player's show of one position, not the foreign five slides.
    auto first = client.NextImage();
    auto second = client.NextImage();
    ASSERT_TRUE(first && second) << first.Error() << second.Error();
    ExpectFlatPicture(*first, KFlatSlide, KWidth);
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
        ASSERT_TRUE(client->AwaitRenderer(KPatience));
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

namespace {

// The slide a test picture shows; -1 for the green picture of an empty queue.
int SlideShown(const TBitmap32& picture) {
    return IsGreen(picture) ? -1 : SlideOf(picture.Pixel(0, 0));
}

TEST(RendererProcess, ShowSentAgainIsAnsweredWithItsOwnSlidesThoughPicturesWereInFlight) {
    // The pictures asked for under the first order travel back on another connection than the
    // second show: none of them may be taken for a picture of the second.
    TTestFolder folder;
    const std::string container = BuildContainer(folder, "show", ProjectText(4), "/bin/true");
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL ? "OpenGL mode" : "flat mode");
        TChild renderer(ForkedRenderer);
        TMessageLoop loop;
        auto client = std::make_unique<TRendererClient>(loop);
        renderer.Write(client->Handle());
        ASSERT_TRUE(client->AwaitRenderer(KPatience));
        TRendererShow show = ShowOf(container, ProjectText(4), openGL);
        show.Order = {0, 1, 2, 3};
        ASSERT_TRUE(client->SendShow(show));
        client->RequestAhead(3);
        show.Order = {3, 2, 1, 0};
        ASSERT_TRUE(client->SendShow(show));
        EXPECT_EQ(client->PicturesAhead(), 0);
        for (const int slide : {3, 2, 1, 0})
            for (int layer = 0; layer < (openGL ? KLayerPictureCount : 1); ++layer) {
                auto picture = client->NextImage();
                ASSERT_TRUE(picture) << picture.Error();
                if (openGL && layer == KEmptyLayer) {
                    EXPECT_TRUE(picture->Empty()) << "slide " << slide;
                    continue;
                }
                ASSERT_FALSE(picture->Empty()) << "slide " << slide << " layer " << layer;
                EXPECT_EQ(picture->Pixel(7, 5),
                          openGL ? LayerColor(slide, layer, true) : FlatColor(slide, true, true))
                    << "slide " << slide << " layer " << layer;
            }
        client.reset();
        EXPECT_EQ(renderer.Wait(), 0);
    }
}

TEST(RendererProcess, BurstOfRequestsIsAnsweredInOrderEveryOne) {
    // Far more requests than the queue holds, all asked for before the first answer comes: the
    // show's two pictures, then the green picture for every other.
    constexpr int KRequests = 5000;
    TTestFolder folder;
    const std::string project = ProjectText(2, eesExit);
    const std::string container = BuildContainer(folder, "show", project, "/bin/true");
    TChild renderer(ForkedRenderer);
    TMessageLoop loop;
    auto client = std::make_unique<TRendererClient>(loop);
    renderer.Write(client->Handle());
    ASSERT_TRUE(client->AwaitRenderer(KPatience));
    TRendererShow show = ShowOf(container, project, false);
    show.Order = {0, 1};
    ASSERT_TRUE(client->SendShow(show));
    client->RequestAhead(KRequests);
    std::vector<int> shown;
    for (int i = 0; i < KRequests; ++i) {
        auto picture = client->NextImage();
        ASSERT_TRUE(picture) << i << ": " << picture.Error();
        shown.push_back(SlideShown(*picture));
    }
    std::vector<int> expected(KRequests, -1);
    expected[0] = 0;
    expected[1] = 1;
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(client->IsError());
    client.reset();
    EXPECT_EQ(renderer.Wait(), 0);
}

} // namespace
