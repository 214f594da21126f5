// The player's front door, end to end: what each command line does when it cannot play (a show
// that is missing or no file, a preview without its window, no usable display, a renderer others
// could have changed), and what the desktop calls the player's window. Every refusal is one
// line, a status a script sees, and nothing left running or on disk.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "player/e2e/E2EProcess.h"
#include "player/e2e/E2EShows.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int KScreenWidth = 320, KScreenHeight = 240;
constexpr TColor32 KGreen = 0xFF10C020;

const auto* const GScreen =
    testing::AddGlobalTestEnvironment(new TXvfbEnvironment<KScreenWidth, KScreenHeight>);

class PlayerCommandLine : public testing::Test {
  protected:
    void SetUp() override {
        TempRoot = Folder.Path() + "tmp";
        fs::create_directories(TempRoot);
    }

    // A show container of one green slide; Player goes in as the program part.
    std::string Show(const std::string& name, const std::string& player = REELRUNNER_PROGRAM) {
        TSlideShow show;
        show.SetScreenProportion(sp4_3);
        show.AddSlide(ColourSlide(show, KGreen, 60000), false);
        TShowOptions options;
        options.OutPath = Folder.Path() + name;
        options.PlayerPath = player;
        options.RendererPath = FRAMEFEEDER_PROGRAM;
        options.ProjectPath =
            Folder.Write(name + ".xml", Utf16File(show.SaveToText("", smxFileProject)));
        EXPECT_TRUE(BuildShow(options));
        fs::permissions(options.OutPath, fs::perms::owner_all);
        return options.OutPath;
    }

    // Runs Args (the program first) in the test folder with its temporary files under TempRoot;
    // Display replaces DISPLAY ("": unset). Returns the process; the fixture ends it.
    TProcess& Start(std::vector<std::string> Args, const std::optional<std::string>& Display = {}) {
        std::vector<std::string> env = {"TMPDIR=" + TempRoot, "XDG_RUNTIME_DIR=" + TempRoot,
                                        "HOME=" + Folder.Path(), "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0"};
        const std::string display = Display.value_or(std::getenv("DISPLAY"));
        if (!display.empty())
            env.push_back("DISPLAY=" + display);
        const TWorkingFolder here(Folder.Path());
        Processes.emplace_back(std::make_unique<TProcess>());
        EXPECT_TRUE(Processes.back()->Spawn(std::move(Args), std::move(env), StderrPath));
        return *Processes.back();
    }
    std::string Stderr() const { return ReadFile(StderrPath); }

    // Whatever stays in the temporary root but the run folder of published windows, and the
    // programs still running from it.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(TempRoot))
            if (entry.path().filename() != "reelrunner" &&
                entry.path().parent_path().filename() != "reelrunner")
                left.push_back(entry.path().string());
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string environ = ReadFile((entry.path() / "environ").string());
            if (environ.find("TMPDIR=" + TempRoot) != std::string::npos)
                left.push_back("process " + entry.path().filename().string());
        }
        return left;
    }
    std::vector<std::string> LeftInTheEnd() const {
        return LeftAfterWaiting([&] { return Leftovers(); });
    }

    TTestFolder Folder;
    std::string TempRoot, StderrPath = Folder.Path() + "stderr.txt";
    std::vector<std::unique_ptr<TProcess>> Processes;
    TXScreen Screen;
};

// Each refusal, with the very line it prints.
TEST_F(PlayerCommandLine, EveryStartThatCannotPlayNamesItsCauseInOneLine) {
    const std::string show = Show("good.show");
    const std::string folder = Folder.Path() + "a-folder";
    fs::create_directories(folder);
    const std::string noX = "no X server answers at :65000";
    // A server that takes the connection and never answers it: frozen, or forwarded from a link
    // that went down.
    TSilentXServer silent;
    ASSERT_TRUE(silent.Started());
    const std::string mute = "the X server at " + silent.Display() + " does not answer";
    const struct {
        std::vector<std::string> Args;
        std::string Line; // empty: the program ends quietly with status 0
        std::optional<std::string> Display = {};
    } cases[] = {
        {{REELRUNNER_PROGRAM, "missing.show"}, "\"missing.show\": No such file or directory"},
        {{REELRUNNER_PROGRAM, "/p/missing.show"}, "\"/p/missing.show\": No such file or directory"},
        {{REELRUNNER_PROGRAM, "-x"}, "\"-x\": No such file or directory"},
        {{REELRUNNER_PROGRAM, folder}, "\"" + folder + "\": is a folder"},
        {{show, "missing.show"}, "\"missing.show\": No such file or directory"},
        {{show, "/srv/missing.show"}, "\"/srv/missing.show\": No such file or directory"},
        // A name's line break is shown escaped, so the refusal stays one line.
        {{REELRUNNER_PROGRAM, "bad\nreelrunner: forged.show: a second line"},
         "\"bad\\nreelrunner: forged.show: a second line\": No such file or directory"},
        {{show, "/p", "12345"}, "no preview: there is no window 12345"},
        {{show, "/P", "x1"}, "\"x1\" is not a valid integer value"},
        {{show, "/p", "0x3039"}, "no preview: there is no window 12345"},
        {{show, "/p", "-0x3039"},
         "\"-0x3039\" is a negative number, and no window has one as its id"},
        {{show, "-p"}, "\"-p\" needs the id of the window to show the preview in"},
        {{show, "/P"}, "\"/P\" needs the id of the window to show the preview in"},
        {{REELRUNNER_PROGRAM, show}, "no display: DISPLAY is not set", ""},
        {{REELRUNNER_PROGRAM, show}, "no display: " + noX, ":65000"},
        {{show, "/s"}, "no display: DISPLAY is not set", ""},
        {{show, "-S"}, "no display: " + noX, ":65000"},
        {{show}, "no display: " + noX, ":65000"},
        {{show, "/p", "12345"}, "no display: DISPLAY is not set", ""},
        {{REELRUNNER_PROGRAM, show}, "no display: " + mute, silent.Display()},
        {{show, "/s"}, "no display: " + mute, silent.Display()},
        {{show}, "no display: " + mute, silent.Display()},
        {{show, "/p", "12345"}, "no display: " + mute, silent.Display()},
        // An empty name is no file, not the player's own.
        {{show, ""}, "\"\": No such file or directory"},
        {{REELRUNNER_PROGRAM, ""}, "\"\": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.back() + " DISPLAY=" + c.Display.value_or("(the test's)"));
        TProcess& player = Start(c.Args, c.Display);
        ASSERT_TRUE(player.WaitExit(KPatience)) << "still running\n" << Stderr();
        ASSERT_TRUE(WIFEXITED(player.Status)) << player.Status << "\n" << Stderr();
        EXPECT_EQ(WEXITSTATUS(player.Status), c.Line.empty() ? 0 : 1) << Stderr();
        EXPECT_EQ(Stderr(), c.Line.empty() ? "" : "reelrunner: " + c.Line + "\n");
        EXPECT_EQ(LeftInTheEnd(), std::vector<std::string>{});
    }
}

// A player that is not a container and has no renderer of its own beside it runs an installed
// one only from a file that no one but the user and root could have put there.
TEST_F(PlayerCommandLine, ARendererOthersCouldHaveChangedNeverRuns) {
    const std::string show = Show("foreign.show");
    const std::string marker = Folder.Path() + "ran";
    struct TCase {
        const char* Name;
        fs::perms FolderMode;
        bool OtherOwner;
        std::string Cause;
        // An access list lets user 65534 write, while the mode shows 775 and root's own group.
        bool OtherInAccessList = false;
    };
    const TCase cases[] = {
        {"a folder every user may write to", fs::perms::all, false,
         "its folder {} is not safe: every user may write to it"},
        {"a program of another user",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
             fs::perms::others_read | fs::perms::others_exec,
         true, "it belongs to another user"},
        {"a program another user may write to by its access list",
         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
             fs::perms::others_read | fs::perms::others_exec,
         false, "its access list lets user 65534 write to it", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Folder.Path() + "installed/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::error_code linked;
        fs::create_hard_link(REELRUNNER_PROGRAM, folder + "reelrunner", linked);
        if (linked)
            fs::copy_file(REELRUNNER_PROGRAM, folder + "reelrunner");
        const std::string renderer = folder + "framefeeder";
        Folder.Write("installed/framefeeder", "#!/bin/sh\ntouch '" + marker + "'\nexec sleep 30\n");
        fs::permissions(renderer, fs::perms::owner_all);
        if (c.OtherOwner && ::chown(renderer.c_str(), 65534, 65534) != 0)
            GTEST_SKIP() << "the test cannot give a file to another user";
        if (c.OtherInAccessList) {
            // Version 2, then the tag, the permissions and the id of each entry: the owner rwx,
            // user 65534 rwx, the owning group r-x, the mask rwx and everyone else r-x.
            std::vector<uint8_t> list = {2, 0, 0, 0};
            const std::tuple<uint32_t, uint32_t, uint32_t> entries[] = {
                {1, 7, ~0u}, {2, 7, 65534}, {4, 5, ~0u}, {16, 7, ~0u}, {32, 5, ~0u}};
            for (const auto& [tag, perm, id] : entries)
                for (const uint32_t field : {tag | perm << 16, id})
                    for (int i = 0; i < 4; ++i)
                        list.push_back(uint8_t(field >> (8 * i)));
            if (::setxattr(renderer.c_str(), "system.posix_acl_access", list.data(), list.size(),
                           0) != 0)
                GTEST_SKIP() << "the test cannot give the file an access list";
        }
        fs::permissions(folder, c.FolderMode);
        TProcess& player = Start({folder + "reelrunner", show});
        ASSERT_TRUE(player.WaitExit(KPatience)) << "still running\n" << Stderr();
        ASSERT_TRUE(WIFEXITED(player.Status)) << player.Status;
        EXPECT_EQ(WEXITSTATUS(player.Status), 1);
        std::string cause = c.Cause;
        if (const size_t at = cause.find("{}"); at != std::string::npos)
            cause.replace(at, 2, folder.substr(0, folder.size() - 1));
        EXPECT_EQ(Stderr(), "reelrunner: \"" + show + "\": the renderer program " + renderer +
                                " is not run: " + cause + "\n");
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_EQ(LeftInTheEnd(), std::vector<std::string>{});
    }
}

// The screen saver's copy runs from memory, where the system knows no name for its file.
TEST_F(PlayerCommandLine, ThePlayerWindowIsCalledByTheProgramsName) {
    const std::string show = Show("named.show");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{REELRUNNER_PROGRAM, show}, {show, "/s"}}) {
        SCOPED_TRACE(args.back());
        TProcess& player = Start(args);
        const auto green = [&] {
            const TColor32 c = Screen.PixelAt(KScreenWidth / 2, KScreenHeight / 2);
            return Near(c, KGreen);
        };
        ASSERT_TRUE(TXScreen::WaitFor(green, KPatience)) << Stderr();
        const std::vector<TXScreen::TMappedWindow> windows = Screen.MappedWindows();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].Class, "reelrunner");
        EXPECT_EQ(windows[0].Instance, "reelrunner");
        // The show names no title of its own.
        EXPECT_EQ(windows[0].Name, "reelrunner");
        Screen.TapKey("space");
        EXPECT_TRUE(player.WaitExit(KPatience));
        EXPECT_EQ(LeftInTheEnd(), std::vector<std::string>{});
    }
}

} // namespace
