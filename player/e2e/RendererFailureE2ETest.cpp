// The player end to end when its renderer fails it: stopped, killed, never ready, slow or
// wordy. Real containers played under a private X server, the renderer process met with real
// signals; whether the player answers the user, and does so before its renderer's time-outs would
// have ended the wait, how it tells what happened, and the status it ends with are judged.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/model/BackgroundObject.h"
#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/util/text/Strings.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "platform/win/Messages.h"
#include "platform/win/Timer.h"
#include "player/e2e/E2EProcess.h"
#include "player/e2e/E2EShows.h"
#include "player/renderer/RendererClient.h"
#include "renderer/protocol/RendererProtocol.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int KScreenWidth = 640, KScreenHeight = 480;
constexpr const char* KTitle = "e2e failing renderer";
constexpr TColor32 KRed = 0xFFE01010, KGreen = 0xFF10C020, KBlue = 0xFF1030E0;
// The panel a show of more than two slides shows from its start until its first picture has
// come; a point of it beside its text.
constexpr TColor32 KLoadingPanel = 0xFF808080;
constexpr int KPanelX = (KScreenWidth - 281) / 2 + 4, KPanelY = KScreenHeight / 2;

const auto* const GEnvironment =
    testing::AddGlobalTestEnvironment(new TXvfbEnvironment<KScreenWidth, KScreenHeight>);

// Flat slides in the colours, each shown for a second and left by the cut; as UTF-16LE text.
std::vector<uint8_t> ColourProject(const std::vector<TColor32>& colours) {
    TSlideShow show;
    show.SetScreenProportion(sp4_3);
    show.WindowTitle = KTitle;
    for (const TColor32 colour : colours)
        show.AddSlide(ColourSlide(show, colour, 1000), false);
    return Utf16File(show.SaveToText("", smxFileProject));
}

// The inodes of a process's sockets.
std::set<uint64_t> SocketInodes(pid_t pid) {
    std::set<uint64_t> inodes;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (!error && target.starts_with("socket:["))
            inodes.insert(std::stoull(target.substr(8)));
    }
    return inodes;
}

// What waits at Reader's Unix sockets without having been read: bytes that Writer sent on a
// connection between them, and connections not yet taken at Reader's listening sockets. -1 when
// the kernel does not tell.
long UnreadFrom(pid_t reader, pid_t writer) {
    const std::set<uint64_t> readerSockets = SocketInodes(reader);
    const std::set<uint64_t> writerSockets = SocketInodes(writer);
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return -1;
    struct {
        nlmsghdr Header;
        unix_diag_req Request;
    } query{};
    query.Header.nlmsg_len = sizeof query;
    query.Header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.Header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.Request.sdiag_family = AF_UNIX;
    query.Request.udiag_states = ~0u;
    query.Request.udiag_show = UDIAG_SHOW_PEER | UDIAG_SHOW_RQLEN;
    long unread = -1;
    if (::send(fd, &query, sizeof query, 0) == ssize_t(sizeof query))
        for (bool done = false; !done;) {
            alignas(nlmsghdr) char buffer[32768];
            ssize_t left = ::recv(fd, buffer, sizeof buffer, 0);
            if (left <= 0)
                break;
            for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); !done && NLMSG_OK(h, left);
                 h = NLMSG_NEXT(h, left)) {
                done = h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR;
                if (h->nlmsg_type == NLMSG_DONE)
                    unread = std::max(unread, 0L);
                if (done)
                    continue;
                const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
                if (!readerSockets.contains(socket->udiag_ino))
                    continue;
                uint32_t peer = 0;
                unix_diag_rqlen queue{};
                int length = int(h->nlmsg_len - NLMSG_LENGTH(sizeof *socket));
                for (auto* a = reinterpret_cast<const rtattr*>(socket + 1); RTA_OK(a, length);
                     a = RTA_NEXT(a, length))
                    if (a->rta_type == UNIX_DIAG_PEER)
                        std::memcpy(&peer, RTA_DATA(a), sizeof peer);
                    else if (a->rta_type == UNIX_DIAG_RQLEN)
                        std::memcpy(&queue, RTA_DATA(a), sizeof queue);
                if (socket->udiag_state == TCP_LISTEN || writerSockets.contains(peer))
                    unread = std::max(unread, 0L) + long(queue.udiag_rqueue);
            }
        }
    ::close(fd);
    return unread;
}

// Whether the process has stopped on a signal.
bool Stopped(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name = stat.rfind(')');
    return name != std::string::npos && stat.compare(name, 4, ") T ") == 0;
}

class RendererFailureE2E : public testing::Test {
  protected:
    void SetUp() override {
        TempRoot = Folder.Path() + "tmp";
        fs::create_directories(TempRoot);
    }
    void TearDown() override {
        for (const pid_t pid : Processes("")) {
            ::kill(pid, SIGKILL);
            ::kill(pid, SIGCONT);
        }
        Player.Kill();
        Player.Pid = Player.Status = -1;
    }

    std::string Container(const std::string& renderer = FRAMEFEEDER_PROGRAM,
                          const std::vector<TColor32>& colours = {KRed, KGreen}) {
        TShowOptions options;
        options.OutPath = Folder.Path() + "failing.show";
        options.PlayerPath = REELRUNNER_PROGRAM;
        options.RendererPath = renderer;
        options.ProjectPath = Folder.Write("failing.xml", ColourProject(colours));
        EXPECT_TRUE(BuildShow(options));
        return options.OutPath;
    }
    // Plays the show with its temporary files under TempRoot and its standard error in a file.
    // Env adds to the environment or replaces its settings; a setting without a value is left out.
    void Play(const std::string& show, std::vector<std::string> env = {}) {
        StderrPath = Folder.Path() + "stderr.txt";
        for (const std::string& setting :
             {"DISPLAY=" + std::string(std::getenv("DISPLAY")), "TMPDIR=" + TempRoot,
              "XDG_RUNTIME_DIR=" + TempRoot, "HOME=" + Folder.Path(),
              std::string("SDL_AUDIODRIVER=dummy"),
              // The desktop's message box runs in a forked copy of the program, whose exit the
              // leak checker would fail; leaks are the unit tests' business.
              std::string("ASAN_OPTIONS=detect_leaks=0")})
            if (std::none_of(env.begin(), env.end(), [&](const std::string& e) {
                    return e.substr(0, e.find('=')) == setting.substr(0, setting.find('='));
                }))
                env.push_back(setting);
        std::erase_if(env, [](const std::string& e) { return e.ends_with("="); });
        // The container plays itself, so its own renderer entry runs.
        ASSERT_TRUE(Player.Spawn({show, show}, env, StderrPath));
    }
    std::string Stderr() const {
        std::ifstream in(StderrPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int Boxes() const {
        const std::string log = Stderr();
        int count = 0;
        for (std::size_t at = 0; (at = log.find("message box:", at)) != std::string::npos; ++at)
            ++count;
        return count;
    }
    // Ended by itself with Status.
    bool EndedWith(int status) const {
        return Player.Status != -1 && WIFEXITED(Player.Status) &&
               WEXITSTATUS(Player.Status) == status;
    }
    bool ShowHasTheKeys() const {
        const unsigned long focused = Screen.FocusedWindow();
        for (const auto& window : Screen.MappedWindows())
            if (window.Id == focused && window.Name == KTitle)
                return true;
        return false;
    }
    int WindowsShown() const {
        const auto names = Screen.MappedWindowNames();
        return int(std::count(names.begin(), names.end(), KTitle));
    }
    bool WaitForColour(TColor32 colour, std::chrono::milliseconds timeout) {
        return TXScreen::WaitFor(
            [&] { return Near(Screen.PixelAt(KScreenWidth / 2, KScreenHeight / 2), colour); },
            timeout);
    }
    // This test's processes (by their temporary root) whose program name starts with name.
    std::vector<pid_t> Processes(const std::string& name) const {
        std::vector<pid_t> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            std::ifstream comm(entry.path() / "comm");
            std::string program;
            if (!(comm >> program) || program.rfind(name.substr(0, 15), 0) != 0)
                continue;
            std::ifstream environ(entry.path() / "environ");
            const std::string all(std::istreambuf_iterator<char>(environ), {});
            const pid_t pid = std::atoi(entry.path().filename().c_str());
            if (pid != Player.Pid && all.find("TMPDIR=" + TempRoot + '\0') != std::string::npos)
                found.push_back(pid);
        }
        return found;
    }
    pid_t Renderer() const {
        const std::vector<pid_t> renderers = Processes("framefeeder");
        return renderers.size() == 1 ? renderers[0] : -1;
    }

    TTestFolder Folder;
    std::string TempRoot;
    std::string StderrPath;
    TXScreen Screen;
    TProcess Player;
};

} // namespace

TEST_F(RendererFailureE2E, KeyEndsThePlayerPromptlyWhileItsRendererHangs) {
    // A renderer stopped in the middle of the show, and one that never reports ready: the
    // player waits on each, and a key must end that wait, not the renderer's time-out.
    const std::string sleeper = Folder.Write("sleeper", "#!/bin/sh\nexec sleep 60\n");
    ::chmod(sleeper.c_str(), 0700);
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped renderer" : "renderer never ready");
        Play(Container(stopped ? FRAMEFEEDER_PROGRAM : sleeper, {KRed, KGreen, KBlue}));
        if (stopped) {
            ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
            const pid_t renderer = Renderer();
            ASSERT_GT(renderer, 0);
            ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
            ASSERT_TRUE(TXScreen::WaitFor([&] { return Stopped(renderer); }, KPatience));
            const long before = UnreadFrom(renderer, Player.Pid);
            ASSERT_GE(before, 0) << "the kernel tells nothing of the sockets";
            // Past the first slide's time the player asks for the next picture and waits for
            // it: what it sends from then on stays unread.
            ASSERT_TRUE(TXScreen::WaitFor([&] { return UnreadFrom(renderer, Player.Pid) > before; },
                                          KPatience))
                << Stderr();
        } else {
            // The panel shows once the show has started; its first picture waits for the
            // handshake.
            ASSERT_TRUE(TXScreen::WaitFor(
                [&] { return Near(Screen.PixelAt(KPanelX, KPanelY), KLoadingPanel); }, KPatience))
                << Stderr();
        }
        ASSERT_TRUE(Player.Running()) << Stderr();
        Screen.TapKey("space");
        // Well before the wait would end by itself: a stopped renderer's patience, the
        // handshake's time-out.
        const auto wait = stopped ? TRendererClient::KStoppedPatience
                                  : std::chrono::milliseconds(KHandshakeMilliseconds);
        EXPECT_TRUE(Player.WaitExit(wait / 2)) << Stderr();
        EXPECT_EQ(Boxes(), 0) << Stderr();
        // Nor is the wait the closing ended a problem worth telling.
        EXPECT_EQ(Stderr().find("renderer:"), std::string::npos) << Stderr();
        TearDown();
    }
}

// A renderer that dies before its handshake is met as soon as it is gone, not when the wait for
// the handshake ends: one box, well within that wait, and the window stays until a key.
TEST_F(RendererFailureE2E, ARendererThatDiesAtOnceIsToldWithoutWaitingForItsHandshake) {
    // A renderer that never reports in is told once the handshake's deadline has passed.
    const struct {
        const char* Name;
        const char* Script;
        const char* Why;
        std::chrono::milliseconds Within;
    } cases[] = {
        {"it exits", "#!/bin/sh\nexit 3\n", "The renderer ended (exit status 3).",
         std::chrono::milliseconds(KHandshakeMilliseconds)},
        {"it is killed", "#!/bin/sh\nkill -SEGV $$\n", "The renderer ended (exit status 139).",
         std::chrono::milliseconds(KHandshakeMilliseconds)},
        {"it never reports in", "#!/bin/sh\nexec sleep 600\n", "The renderer never reported ready.",
         KPatience},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dying = Folder.Write("dying", c.Script);
        ::chmod(dying.c_str(), 0700);
        Play(Container(dying));
        // From the player's start, so within less than the handshake's deadline from the
        // renderer's.
        EXPECT_TRUE(TXScreen::WaitFor([&] { return Boxes() == 1; }, c.Within)) << Stderr();
        EXPECT_NE(Stderr().find(std::string("Frame Feeder module not found. (00000000) ") + c.Why),
                  std::string::npos)
            << Stderr();
        ASSERT_TRUE(TXScreen::WaitFor([&] { return BoxHasTheKeys(Screen, KTitle); }, KPatience))
            << Stderr();
        Screen.TapKey("Return");
        ASSERT_TRUE(TXScreen::WaitFor([&] { return WindowsShown() == 1; }, KPatience)) << Stderr();
        EXPECT_EQ(Boxes(), 1) << Stderr();
        EXPECT_TRUE(Player.Running());
        // The key goes where the focus is: back on the show's window once the box has gone.
        ASSERT_TRUE(TXScreen::WaitFor([&] { return ShowHasTheKeys(); }, KPatience)) << Stderr();
        Screen.TapKey("space");
        EXPECT_TRUE(Player.WaitExit(KPatience)) << Stderr();
        // The show never played: a script sees that.
        EXPECT_TRUE(EndedWith(1)) << Player.Status << "\n" << Stderr();
        TearDown();
    }
}

TEST_F(RendererFailureE2E, KilledRendererIsToldOnceAndTheWindowStaysUntilAKey) {
    Play(Container());
    ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGKILL), 0);
    // The box shows over the window; more show time passes under it than a slide lasts.
    ASSERT_TRUE(TXScreen::WaitFor([&] { return WindowsShown() == 2; }, KPatience)) << Stderr();
    EXPECT_TRUE(TXScreen::WaitFor([&] { return Boxes() == 1; }, KPatience)) << Stderr();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Boxes(), 1) << Stderr();
    EXPECT_NE(Stderr().find("Frame Feeder module not found."), std::string::npos) << Stderr();
    EXPECT_NE(Stderr().find("The renderer ended (exit status 137)."), std::string::npos)
        << Stderr();
    ASSERT_TRUE(TXScreen::WaitFor([&] { return BoxHasTheKeys(Screen, KTitle); }, KPatience))
        << Stderr();
    Screen.TapKey("Return"); // closes the box
    ASSERT_TRUE(TXScreen::WaitFor([&] { return WindowsShown() == 1; }, KPatience)) << Stderr();
    // Slides' time passes with the box gone: no second box comes and the window stays.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(Boxes(), 1) << Stderr();
    EXPECT_TRUE(Player.Running());
    EXPECT_EQ(WindowsShown(), 1);
    Screen.TapKey("space");
    EXPECT_TRUE(Player.WaitExit(KPatience)) << Stderr();
    EXPECT_TRUE(EndedWith(1)) << Player.Status << "\n" << Stderr();
}

// A renderer whose frames turn to garbage mid-show is ended and met as one that died: one box,
// soon, not after a reply's time-out, and the window stays until a key.
TEST_F(RendererFailureE2E, GarbageFromTheRendererEndsItAsIfItHadDied) {
    for (const char* garbage : {"stream", "picture"}) {
        SCOPED_TRACE(garbage);
        Play(Container(GARBAGE_RENDERER_PROGRAM), {std::string("E2E_GARBAGE=") + garbage});
        // The red came from the renderer; by the time a busy machine looks, its garbage may have
        // come too and the player ended it. It never ends by itself: once it is gone, the player
        // ended it.
        ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
        EXPECT_TRUE(
            TXScreen::WaitFor([&] { return Boxes() == 1; }, TRendererClient::KStoppedPatience / 2))
            << Stderr();
        EXPECT_NE(Stderr().find("Frame Feeder module not found."), std::string::npos) << Stderr();
        EXPECT_NE(Stderr().find("The renderer broke the exchange"), std::string::npos) << Stderr();
        EXPECT_TRUE(TXScreen::WaitFor([&] { return Renderer() < 0; }, KPatience));
        ASSERT_TRUE(TXScreen::WaitFor([&] { return BoxHasTheKeys(Screen, KTitle); }, KPatience))
            << Stderr();
        Screen.TapKey("Return");
        ASSERT_TRUE(TXScreen::WaitFor([&] { return WindowsShown() == 1; }, KPatience)) << Stderr();
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(Boxes(), 1) << Stderr();
        EXPECT_TRUE(Player.Running());
        Screen.TapKey("space");
        EXPECT_TRUE(Player.WaitExit(KPatience)) << Stderr();
        EXPECT_TRUE(EndedWith(1)) << Player.Status << "\n" << Stderr();
        TearDown();
    }
}

// A renderer gone wrong that reports an error of millions of characters: the player takes a
// bounded part of it, tells it in one box without delay, and a key ends the show.
TEST_F(RendererFailureE2E, AnErrorTextOfMillionsOfCharactersIsCutShort) {
    Play(Container(ERROR_RENDERER_PROGRAM), {"E2E_ERROR_UNITS=8000000"});
    ASSERT_TRUE(TXScreen::WaitFor([&] { return Boxes() == 1; }, KPatience)) << Stderr().size();
    const std::string log = Stderr();
    const std::size_t box = log.find("message box:");
    const std::size_t line = log.find('\n', box);
    ASSERT_NE(line, std::string::npos);
    EXPECT_LT(line - box, 3 * TRendererClient::KMostErrorUnits) << log.size();
    EXPECT_NE(log.find("more characters)", box), std::string::npos) << log.substr(box, 200);
    ASSERT_TRUE(TXScreen::WaitFor([&] { return BoxHasTheKeys(Screen, KTitle); }, KPatience))
        << Stderr().size();
    Screen.TapKey("Return");
    ASSERT_TRUE(TXScreen::WaitFor([&] { return WindowsShown() == 1; }, KPatience));
    ASSERT_TRUE(TXScreen::WaitFor([&] { return ShowHasTheKeys(); }, KPatience));
    Screen.TapKey("space");
    EXPECT_TRUE(Player.WaitExit(KPatience));
    EXPECT_TRUE(EndedWith(1)) << Player.Status;
}

TEST_F(RendererFailureE2E, RunFolderTakenBySomeoneElseIsPassedOverAndTheShowPlays) {
    // The run folder's foreseeable name in the temporary folder, taken first: by a folder of
    // another user (only root can make one here), or by a link to a folder elsewhere.
    const std::string prefix = "reelrunner-" + std::to_string(::geteuid());
    const std::string taken = TempRoot + "/" + prefix;
    const std::string elsewhere = Folder.Path() + "elsewhere";
    fs::create_directories(elsewhere);
    for (const bool foreignOwner : {true, false}) {
        SCOPED_TRACE(foreignOwner ? "another user's folder" : "a link");
        if (foreignOwner && ::geteuid() != 0)
            continue;
        fs::remove_all(taken);
        if (foreignOwner) {
            fs::create_directory(taken);
            ASSERT_EQ(::chown(taken.c_str(), 4242, 4242), 0);
        } else {
            fs::create_directory_symlink(elsewhere, taken);
        }
        const auto freshFolders = [&] {
            int count = 0;
            for (const auto& entry : fs::directory_iterator(TempRoot))
                count += entry.path().filename().string().starts_with(prefix + "-");
            return count;
        };
        Play(Container(), {"XDG_RUNTIME_DIR="});
        EXPECT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
        EXPECT_EQ(Boxes(), 0) << Stderr();
        EXPECT_EQ(freshFolders(), 1) << "the player and its renderer meet in one fresh folder";
        Screen.TapKey("space");
        EXPECT_TRUE(Player.WaitExit(KPatience)) << Stderr();
        struct stat st {};
        ASSERT_EQ(::lstat(taken.c_str(), &st), 0);
        EXPECT_EQ(foreignOwner ? st.st_uid == 4242u : S_ISLNK(st.st_mode), true);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        // The fresh folder goes with the last of the two programs.
        EXPECT_TRUE(TXScreen::WaitFor([&] { return freshFolders() == 0; }, KPatience));
        TearDown();
    }
}

// The renderer client against a real renderer process that is slow, with a stopped renderer's
// patience scaled down from a minute: a picture that takes several times that patience still
// comes, while a quit ends the wait at once; a stopped renderer and one that ended are told as
// such.
TEST(RendererClientE2E, AWorkingRendererIsWaitedForAndAStoppedOrEndedOneIsToldAsSuch) {
    TTestFolder folder;
    ::setenv("TMPDIR", folder.Path().c_str(), 1);
    constexpr auto patience = 300ms;
    ::setenv("E2E_LATE_MS", "1500", 1);
    TMessageLoop loop;
    const auto connected = [&](std::optional<TRendererClient>& client) {
        client.emplace(loop, patience);
        ASSERT_TRUE(client->Start(LATE_RENDERER_PROGRAM));
        TRendererShow show;
        show.Settings = {64, 48, 0, 0};
        show.Order = {0};
        ASSERT_TRUE(client->SendShow(show));
    };
    std::optional<TRendererClient> client;
    connected(client);
    ASSERT_TRUE(client->Connected());
    const auto asked = std::chrono::steady_clock::now();
    TResult<TBitmap32> picture = client->NextImage();
    ASSERT_TRUE(picture) << picture.Error();
    EXPECT_EQ(picture->Width(), 64);
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 1500ms);

    const struct {
        const char* Name;
        int Signal;
        const char* Why;
    } cases[] = {
        {"stopped", SIGSTOP, "The renderer stopped answering: its process has been stopped"},
        {"killed", SIGKILL, "The renderer ended (exit status 137)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        connected(client);
        const HWND handle = client->RendererHandle();
        const std::optional<pid_t> renderer = WindowProcess(handle);
        ASSERT_TRUE(renderer);
        ASSERT_EQ(::kill(*renderer, c.Signal), 0);
        const TResult<TBitmap32> none = client->NextImage();
        ASSERT_FALSE(none);
        EXPECT_EQ(none.Error().rfind(MissingRendererText(handle), 0), 0u) << none.Error();
        EXPECT_NE(none.Error().find(c.Why), std::string::npos) << none.Error();
        (void)::kill(*renderer, SIGCONT);
    }

    // A quit that comes while a renderer at work is waited for ends the wait at once.
    ::setenv("E2E_LATE_MS", "600000", 1);
    connected(client);
    TTimer quit(loop, 50, [&] { loop.Quit(0); });
    quit.SetEnabled(true);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(client->NextImage().Error(), TRendererClient::KClosingText);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, KPatience);
    client.reset();
}
