// The player end to end when its renderer fails it: stopped, killed or never ready. Real
// containers played under a private X server, the renderer process met with real signals; only
// whether the player answers the user, and does so before its renderer's time-outs would have
// ended the wait, is judged.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/model/BackgroundObject.h"
#include "core/model/SlideShow.h"
#include "core/util/Strings.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "player/e2e/E2EProcess.h"
#include "player/e2e/E2EShows.h"
#include "tests/TestSupport.h"
#include "tools/mkshow/ShowBuilder.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int KScreenWidth = 640, KScreenHeight = 480;
constexpr const char* KTitle = "e2e failing renderer";
constexpr TColor32 KRed = 0xFFE01010, KGreen = 0xFF10C020;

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

    std::string Container(const std::string& renderer = FRAMEFEEDER_PROGRAM) {
        TShowOptions options;
        options.OutPath = Folder.Path() + "failing.show";
        options.PlayerPath = REELRUNNER_PROGRAM;
        options.RendererPath = renderer;
        options.ProjectPath = Folder.Write("failing.xml", ColourProject({KRed, KGreen}));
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
        Play(Container(stopped ? FRAMEFEEDER_PROGRAM : sleeper));
        if (stopped) {
            ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
            const pid_t renderer = Renderer();
            ASSERT_GT(renderer, 0);
            ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
            // Past the first slide's time: the step to the next waits for the renderer.
            std::this_thread::sleep_for(2s);
        } else {
            ASSERT_TRUE(TXScreen::WaitFor([&] { return WindowsShown() == 1; }, KPatience))
                << Stderr();
            std::this_thread::sleep_for(1s); // the show has started and waits for the handshake
        }
        ASSERT_TRUE(Player.Running()) << Stderr();
        Screen.TapKey("space");
        // Well before the renderer's reply time-out (a minute); a handshake that times out
        // instead ends in a box, and the player stays.
        EXPECT_TRUE(Player.WaitExit(KPatience / 2)) << Stderr();
        EXPECT_EQ(Boxes(), 0) << Stderr();
        // Nor is the wait the closing ended a problem worth telling.
        EXPECT_EQ(Stderr().find("renderer:"), std::string::npos) << Stderr();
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
