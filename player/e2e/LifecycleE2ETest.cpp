// The player's processes under failure, end to end: signals, killed and stopped helpers, the
// screen saver's copy, the preview, failed loads, a temporary folder that runs no programs and a
// show whose renderer entry is not the player's. Checked through the screen, the processes and
// the temporary folder.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "core/model/BackgroundObject.h"
#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/util/files/TempManager.h"
#include "core/util/text/Strings.h"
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

// One green slide, shown for a long time, or Slides of them for SlideTime each; with Theme, a
// theme frame that the show does not carry (its load shows a box).
std::vector<uint8_t> GreenProject(const std::string& Theme = "", int Slides = 1,
                                  int SlideTime = 60000) {
    TSlideShow show;
    show.SetScreenProportion(sp4_3);
    show.WindowTitle = "lifecycle show";
    for (int i = 0; i < Slides; ++i)
        show.AddSlide(ColourSlide(show, KGreen, SlideTime), false);
    if (!Theme.empty())
        show.SetThemeName(Theme);
    return Utf16File(show.SaveToText("", smxFileProject));
}

// A copy of the container at Path whose directory lists Extra more (empty) entries after its own.
std::string WithExtraEntries(const std::string& Path, int Extra) {
    std::string bytes(fs::file_size(Path), '\0');
    std::ifstream(Path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    int64_t magicAt = 0;
    std::memcpy(&magicAt, bytes.data() + bytes.size() - sizeof magicAt, sizeof magicAt);
    bytes.resize(bytes.size() - sizeof magicAt);
    const auto put = [&](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    const int64_t none = 0;
    for (int i = 0; i < Extra; ++i) {
        // "m\N.jpg" in UTF-16LE, N in eight digits.
        const std::string name = fmt::format("m\\{:08}.jpg", i);
        const int32_t units = int32_t(name.size());
        put(&units, sizeof units);
        for (const char c : name)
            put(std::array<char, 2>{c, 0}.data(), 2);
        put(&none, sizeof none);
        put(&none, sizeof none);
    }
    put(&magicAt, sizeof magicAt);
    const std::string copy = Path + ".many";
    std::ofstream(copy, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    fs::permissions(copy, fs::perms::owner_all);
    return copy;
}

bool Green(TColor32 c) {
    return (c >> 16 & 0xFF) < 0x40 && (c >> 8 & 0xFF) > 0xA0 && (c & 0xFF) < 0x50;
}

std::string Describe(const std::vector<std::string>& left) {
    return left.empty() ? "" : left.front();
}

class PlayerLifecycle : public testing::Test {
  protected:
    void SetUp() override {
        TempRoot = RuntimeDir = Folder.Path() + "tmp";
        fs::create_directories(TempRoot);
    }

    // A show container of the green project (or of Project); Renderer goes in as entry 1.
    std::string Show(const std::string& name, const std::string& renderer = FRAMEFEEDER_PROGRAM,
                     bool language = false, const std::string& theme = "",
                     const std::vector<uint8_t>& project = {}) {
        TShowOptions options;
        options.OutPath = Folder.Path() + name;
        options.PlayerPath = REELRUNNER_PROGRAM;
        options.RendererPath = renderer;
        options.AllowMissing = !theme.empty();
        options.ProjectPath =
            Folder.Write(name + ".xml", project.empty() ? GreenProject(theme) : project);
        if (language)
            options.LangPath = Folder.Write("English.ini", "[Main]\n");
        EXPECT_TRUE(BuildShow(options));
        fs::permissions(options.OutPath, fs::perms::owner_all);
        return options.OutPath;
    }

    // Starts the program with its temporary files under Temp (TempRoot when empty), its standard
    // error into a file, and the variables of Extra besides the usual ones.
    pid_t Start(const std::string& program, std::vector<std::string> args,
                const std::string& temp = "", const std::vector<std::string>& extra = {}) {
        args.insert(args.begin(), program);
        std::vector<std::string> env = {"DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                        "TMPDIR=" + (temp.empty() ? TempRoot : temp),
                                        "XDG_RUNTIME_DIR=" + RuntimeDir,
                                        "HOME=" + Folder.Path(),
                                        "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=0",
                                        "UBSAN_OPTIONS=print_stacktrace=1"};
        env.insert(env.end(), extra.begin(), extra.end());
        StderrPath = Folder.Path() + "stderr.txt";
        TProcess process;
        EXPECT_TRUE(process.Spawn(std::move(args), std::move(env), StderrPath));
        // The fixture waits for it and ends what still runs.
        const pid_t pid = std::exchange(process.Pid, -1);
        Started.push_back(pid);
        return pid;
    }
    // The exit status once the process has ended, -1 when it runs on after the timeout.
    int Wait(pid_t pid, std::chrono::milliseconds timeout) {
        int status = -1;
        if (!TXScreen::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout))
            return -1;
        std::erase(Started, pid);
        return status;
    }
    void TearDown() override {
        for (const pid_t pid : Started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (const pid_t pid : Processes(""))
            ::kill(pid, SIGKILL);
    }
    std::string Stderr() const { return ReadFile(StderrPath); }

    // This test's processes (by their temporary folder) whose name starts with Name.
    std::vector<pid_t> Processes(const std::string& name) const {
        std::vector<pid_t> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string pid = entry.path().filename();
            if (pid.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(pid) == ::getpid())
                continue;
            std::string comm = ReadFile(entry.path() / "comm");
            if (comm.rfind(name, 0) != 0)
                continue;
            const std::string environ = ReadFile(entry.path() / "environ");
            if (environ.find("TMPDIR=" + TempRoot) != std::string::npos ||
                environ.find("TMPDIR=" + Folder.Path()) != std::string::npos)
                found.push_back(std::stoi(pid));
        }
        return found;
    }
    // The sockets of the windows published in the run folder (the player's and its renderer's).
    long PublishedWindows() const {
        std::error_code noFolderYet;
        return std::count_if(fs::directory_iterator(TempRoot + "/reelrunner", noFolderYet),
                             fs::directory_iterator(),
                             [](const auto& entry) { return entry.is_socket(); });
    }
    bool NoneLeft(const std::string& name, std::chrono::milliseconds timeout) const {
        return TXScreen::WaitFor([&] { return Processes(name).empty(); }, timeout);
    }
    // Everything left in the temporary root but the run folder of published windows, which
    // players share (what is left in it counts).
    std::vector<std::string> Leftovers(const std::string& root = "") const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(root.empty() ? TempRoot : root))
            if (entry.path() != TempRoot + "/reelrunner")
                left.push_back(entry.path().string());
        return left;
    }
    // Signal ends the player, its renderer with it, and nothing stays in the temporary folder.
    void EndsLeavingNothing(pid_t player, int signal) {
        ::kill(player, signal);
        const int status = Wait(player, KPatience);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Stderr();
        EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
        EXPECT_TRUE(Leftovers().empty()) << Describe(Leftovers()) << "\n" << Stderr();
    }
    bool ShowsGreen(std::chrono::milliseconds timeout) {
        return TXScreen::WaitFor(
            [&] { return Green(Screen.PixelAt(KScreenWidth / 2, KScreenHeight / 2)); }, timeout);
    }

    TTestFolder Folder;
    std::string TempRoot, StderrPath;
    std::string RuntimeDir; // the players' XDG_RUNTIME_DIR
    std::vector<pid_t> Started;
    TXScreen Screen;
};

} // namespace

TEST_F(PlayerLifecycle, EachTerminationSignalEndsThePlayerAndItsRendererAndLeavesNothing) {
    const std::string show = Show("signals.show", FRAMEFEEDER_PROGRAM, true);
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t player = Start(REELRUNNER_PROGRAM, {show});
        ASSERT_TRUE(ShowsGreen(KPatience)) << Stderr();
        EXPECT_EQ(Processes("framefeeder").size(), 1u);
        EndsLeavingNothing(player, signal);
    }
}

// Whether the process ignores the signal, as the kernel tells.
bool Ignores(pid_t pid, int signal) {
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("SigIgn:\t");
    return at != std::string::npos &&
           (std::stoull(status.substr(at + 8, 16), nullptr, 16) >> (signal - 1) & 1) != 0;
}

// A signal the player is handed ignored stays ignored, as nohup and a shell's background job
// hand them over: the show goes on past it (its slides keep changing), and the others still end
// it as they do.
TEST_F(PlayerLifecycle, ASignalHandedOverIgnoredLeavesTheShowPlaying) {
    TSlideShow project;
    project.SetScreenProportion(sp4_3);
    project.AddSlide(ColourSlide(project, KGreen, 1000), false);
    project.AddSlide(ColourSlide(project, 0xFFE01010, 1000), false);
    const std::string show = Show("ignored.show", FRAMEFEEDER_PROGRAM, false, "",
                                  Utf16File(project.SaveToText("", smxFileProject)));
    const auto shows = [&](bool green) {
        return TXScreen::WaitFor(
            [&] { return Green(Screen.PixelAt(KScreenWidth / 2, KScreenHeight / 2)) == green; },
            KPatience);
    };
    const struct {
        const char* Name;
        std::string Program;
        std::vector<std::string> Args;
        int Signal;
    } cases[] = {
        {"nohup", "/usr/bin/nohup", {REELRUNNER_PROGRAM, show}, SIGHUP},
        {"a shell's background job",
         "/bin/sh",
         {"-c", fmt::format("'{}' '{}' & wait", REELRUNNER_PROGRAM, show)},
         SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const pid_t started = Start(c.Program, c.Args);
        ASSERT_TRUE(shows(true)) << Stderr();
        const std::vector<pid_t> players = Processes("reelrunner");
        ASSERT_EQ(players.size(), 1u);
        const pid_t player = players.front();
        EXPECT_TRUE(Ignores(player, c.Signal));
        ASSERT_EQ(::kill(player, c.Signal), 0);
        // Two changes of slide after the signal.
        ASSERT_TRUE(shows(false)) << Stderr();
        ASSERT_TRUE(shows(true)) << Stderr();
        ASSERT_TRUE(Processes("reelrunner") == players);
        ::kill(player, SIGTERM);
        const int status = Wait(started, KPatience);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Stderr();
        EXPECT_EQ(WEXITSTATUS(status), 0) << Stderr();
        EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
        EXPECT_TRUE(Leftovers().empty()) << Describe(Leftovers()) << "\n" << Stderr();
    }
}

TEST_F(PlayerLifecycle, EachTerminationSignalEndsThePlayerWhateverBoxItShows) {
    const std::string theme = Show("theme.show", FRAMEFEEDER_PROGRAM, false, "c:\\gone\\frame.png");
    const std::string failing = Show("failing.show", ERROR_RENDERER_PROGRAM);
    // Each box waits for the user; the desktop's boxes say on stderr that they show.
    const auto boxShown = [&] { return Stderr().find("message box:") != std::string::npos; };
    const auto aboutShown = [&] {
        const auto names = Screen.MappedWindowNames();
        return std::count(names.begin(), names.end(), "О программе...") > 0;
    };
    const struct {
        const char* Name;
        std::string Program;
        std::vector<std::string> Args;
        std::function<bool()> Shown;
        int Status = 0;
    } cases[] = {
        // The load of the show tells that its theme frame is missing.
        {"a box while the show loads", REELRUNNER_PROGRAM, {theme}, boxShown},
        // The container plays itself: its renderer entry reports an error, and the show that
        // never played says so however it is ended.
        {"a box while the show plays", failing, {failing}, boxShown, 1},
        {"the About box", theme, {}, aboutShown},
    };
    for (const auto& c : cases)
        for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(c.Name) + ", " + strsignal(signal));
            const pid_t player = Start(c.Program, c.Args);
            ASSERT_TRUE(TXScreen::WaitFor(c.Shown, KPatience)) << Stderr();
            ::kill(player, signal);
            const int status = Wait(player, KPatience);
            ASSERT_TRUE(WIFEXITED(status)) << status << " (-1: the player stays)\n" << Stderr();
            EXPECT_EQ(WEXITSTATUS(status), c.Status) << Stderr();
            EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
            EXPECT_TRUE(Leftovers().empty()) << Describe(Leftovers()) << "\n" << Stderr();
        }
}

// A forged show whose directory lists a million entries: the player reads it in a moment, so a
// signal that comes while the loading box shows ends it at once.
TEST_F(PlayerLifecycle, ASignalEndsThePlayerWhileAHugeDirectoryLoads) {
    const std::string show = WithExtraEntries(Show("huge.show"), 1000000);
    const pid_t player = Start(REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(TXScreen::WaitFor(
        [&] {
            const auto names = Screen.MappedWindowNames();
            return std::count(names.begin(), names.end(), "Slide Show") > 0;
        },
        KPatience))
        << Stderr();
    EndsLeavingNothing(player, SIGTERM);
}

TEST_F(PlayerLifecycle, AKilledOrStoppedRendererLeavesNothingOnceThePlayerEnds) {
    const std::string show = Show("renderer.show", FRAMEFEEDER_PROGRAM, true);
    for (const int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t player = Start(REELRUNNER_PROGRAM, {show});
        ASSERT_TRUE(ShowsGreen(KPatience)) << Stderr();
        const std::vector<pid_t> renderers = Processes("framefeeder");
        ASSERT_EQ(renderers.size(), 1u);
        ::kill(renderers.front(), signal);
        std::this_thread::sleep_for(300ms);
        EndsLeavingNothing(player, SIGTERM);
    }
}

TEST_F(PlayerLifecycle, ARendererThatNeverReportsReadyEndsWithThePlayer) {
    // The container plays itself, so its own renderer entry runs: one that publishes its window
    // and then only waits. The player never learns that window, yet its socket must go.
    const std::string show = Show("silent.show", SILENT_RENDERER_PROGRAM);
    const pid_t player = Start(show, {show});
    ASSERT_TRUE(TXScreen::WaitFor([&] { return PublishedWindows() == 2; }, KPatience)) << Stderr();
    EndsLeavingNothing(player, SIGTERM);
}

TEST_F(PlayerLifecycle, AStartSweepsTheFoldersOfDeadPlayersOnly) {
    pid_t dead = 0;
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    ASSERT_EQ(posix_spawn(&dead, "/bin/true", nullptr, nullptr, argv, nullptr), 0);
    ::waitpid(dead, nullptr, 0);
    const std::string self = std::to_string(::getpid());
    const std::string start = std::to_string(ProcessStartTime(::getpid()).value());
    const std::string deadFolder = "reelrunner-" + std::to_string(dead) + "-12345-aB3dEf";
    const std::string reused = "reelrunner-" + self + "-1-aB3dEf"; // same pid, another start
    const std::string live = "reelrunner-" + self + "-" + start + "-aB3dEf";
    for (const std::string& name : {deadFolder, reused, live, std::string("reelrunner-aB3dEf"),
                                    std::string("reelrunner-" + std::to_string(dead) + "-x")})
        Folder.Write("tmp/" + name + "/Lang_1.ini", "[Main]\n");
    fs::create_directory_symlink(Folder.Path() + "tmp/" + live, Folder.Path() + "tmp/reelrunner-" +
                                                                    std::to_string(dead) +
                                                                    "-1-linkXX");

    const std::string junk = Folder.Write("junk.show", "no show here");
    ASSERT_NE(Wait(Start(REELRUNNER_PROGRAM, {junk}), KPatience), -1);
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(TempRoot))
        if (entry.path().filename() != "reelrunner") // the run folder of published windows
            kept.insert(entry.path().filename());
    const std::set<std::string> expected = {"reelrunner-" + std::to_string(dead) + "-1-linkXX",
                                            "reelrunner-" + std::to_string(dead) + "-x", live,
                                            "reelrunner-aB3dEf"};
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(fs::exists(Folder.Path() + "tmp/" + live + "/Lang_1.ini"));
}

TEST_F(PlayerLifecycle, AStartSweepsTheFreshRunFoldersOfKilledPlayersOnly) {
    // No runtime folder, and the run folder's usual name in the temporary folder taken: every
    // player makes a fresh run folder of its own.
    RuntimeDir = Folder.Path() + "no-runtime-folder";
    const std::string prefix = "reelrunner-" + std::to_string(::geteuid()) + "-";
    fs::create_directory_symlink(Folder.Path(),
                                 TempRoot + "/" + prefix.substr(0, prefix.size() - 1));
    const std::string notAFolder = Folder.Write("tmp/" + prefix + "aB3dEf", "x");
    const auto freshFolders = [&] {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(TempRoot))
            if (entry.path().filename().string().starts_with(prefix) && entry.is_directory() &&
                !entry.is_symlink())
                found.insert(entry.path().string());
        return found;
    };
    // Left as long ago as the sweep wants; a folder just made may still be taking its owner.
    const auto age = [](const std::string& path) {
        const timespec past[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, AT_SYMLINK_NOFOLLOW), 0);
    };
    const std::string show = Show("fresh.show");

    const pid_t killed = Start(REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(ShowsGreen(KPatience)) << Stderr();
    ::kill(killed, SIGKILL);
    ASSERT_NE(Wait(killed, KPatience), -1);
    ASSERT_TRUE(NoneLeft("framefeeder", KPatience));
    const std::set<std::string> abandoned = freshFolders();
    ASSERT_EQ(abandoned.size(), 1u) << "the killed player leaves its folder";
    age(*abandoned.begin());

    const pid_t living = Start(REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(ShowsGreen(KPatience)) << Stderr();
    std::set<std::string> now = freshFolders();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_FALSE(now.contains(*abandoned.begin())) << "the killed player's folder stays";
    age(*now.begin());
    // A start while that player lives leaves its folder alone, however old.
    ASSERT_NE(Wait(Start(REELRUNNER_PROGRAM, {Folder.Write("junk.show", "no show")}), KPatience),
              -1);
    EXPECT_EQ(freshFolders(), now);
    EXPECT_TRUE(fs::exists(notAFolder));
    ::kill(living, SIGTERM);
    EXPECT_NE(Wait(living, KPatience), -1);
    EXPECT_TRUE(TXScreen::WaitFor([&] { return freshFolders().empty(); }, KPatience));
}

TEST_F(PlayerLifecycle, TerminatingTheScreenSaverEndsItsCopyAndLeavesNothing) {
    const std::string show = Show("saver.show");
    const pid_t saver = Start(show, {"/s"});
    ASSERT_TRUE(ShowsGreen(KPatience)) << Stderr();
    ASSERT_EQ(Processes("SlideShow").size(), 1u);
    ::kill(saver, SIGTERM);
    const int status = Wait(saver, KPatience);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Stderr();
    EXPECT_TRUE(NoneLeft("SlideShow", KPatience));
    EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
    EXPECT_TRUE(Leftovers().empty()) << Describe(Leftovers());
}

TEST_F(PlayerLifecycle, AScreenSaverCopyEndsWhenItsSaverIsKilled) {
    const std::string show = Show("orphan.show");
    const pid_t saver = Start(show, {"/s"});
    ASSERT_TRUE(ShowsGreen(KPatience)) << Stderr();
    ASSERT_EQ(Processes("SlideShow").size(), 1u);
    ::kill(saver, SIGKILL);
    ASSERT_NE(Wait(saver, KPatience), -1);
    EXPECT_TRUE(NoneLeft("SlideShow", KPatience));
    EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
}

TEST_F(PlayerLifecycle, APreviewEndsWhenItsParentGoesAndOnSIGTERM) {
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        const unsigned long parent = Screen.CreateWindow(40, 30, 160, 120, 0x000000);
        const pid_t preview = Start(REELRUNNER_PROGRAM, {"/p", std::to_string(parent)});
        ASSERT_TRUE(
            TXScreen::WaitFor([&] { return Screen.PixelAt(42, 32) != 0xFF000000u; }, KPatience))
            << Stderr();
        Screen.DestroyWindow(parent);
        const int orphaned = Wait(preview, KPatience);
        // By its own way out, not through the display library's handler of fatal errors.
        EXPECT_TRUE(WIFEXITED(orphaned) && WEXITSTATUS(orphaned) == 0)
            << orphaned << " (-1: the preview outlives its parent)\n"
            << Stderr();
        EXPECT_EQ(Stderr(), "");

        // The second as the X tools print its window's id.
        const unsigned long other = Screen.CreateWindow(40, 30, 160, 120, 0x000000);
        const pid_t second = Start(REELRUNNER_PROGRAM, {"/p", fmt::format("0x{:x}", other)});
        ASSERT_TRUE(
            TXScreen::WaitFor([&] { return Screen.PixelAt(42, 32) != 0xFF000000u; }, KPatience))
            << Stderr();
        ::kill(second, SIGTERM);
        const int terminated = Wait(second, KPatience);
        EXPECT_TRUE(WIFEXITED(terminated)) << terminated << " (-1: the preview hangs)\n"
                                           << Stderr();
        Screen.DestroyWindow(other);
    }
}

namespace {

// DISPLAY for the programs this test starts, the test's own again at the end.
struct TDisplayFor {
    explicit TDisplayFor(const std::string& Display) : Saved(std::getenv("DISPLAY")) {
        ::setenv("DISPLAY", Display.c_str(), 1);
    }
    ~TDisplayFor() { ::setenv("DISPLAY", Saved.c_str(), 1); }
    std::string Saved;
};

} // namespace

// A display that stops answering keeps whatever waits on it waiting for ever, and the display
// library restarts its wait after a signal: a termination signal still ends every mode, before
// the display first answers and once it has frozen under a shown window, leaving nothing.
TEST_F(PlayerLifecycle, ASignalEndsEveryModeOnADisplayThatDoesNotAnswer) {
    const std::string show = Show("frozen.show");
    const auto endsQuietly = [&](pid_t Program) {
        ::kill(Program, SIGTERM);
        const int status = Wait(Program, KPatience);
        ASSERT_TRUE(WIFEXITED(status)) << status << " (-1: it waits on)\n" << Stderr();
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(Stderr(), "");
        EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
        EXPECT_TRUE(Leftovers().empty()) << Describe(Leftovers());
    };
    // Slide after slide: the renderer is busy sending the player pictures when the display
    // freezes, and waits on the frozen player for its answer.
    const std::string busy =
        Show("busy.show", FRAMEFEEDER_PROGRAM, false, "", GreenProject("", 300, 150));
    const std::vector<std::pair<const char*, std::vector<std::string>>> modes = {
        {"the show", {REELRUNNER_PROGRAM, show}},
        {"a show of short slides", {REELRUNNER_PROGRAM, busy}},
        {"the About box", {show}},
        {"the preview", {REELRUNNER_PROGRAM, "/p"}},
    };
    for (const auto& [name, command] : modes) {
        SCOPED_TRACE(std::string(name) + ", before the display answers");
        TSilentXServer silent;
        ASSERT_TRUE(silent.Started());
        const TDisplayFor display(silent.Display());
        std::vector<std::string> args(command.begin() + 1, command.end());
        if (args.size() == 1 && args[0] == "/p")
            args.push_back("12345");
        // The end comes while the display library waits for the server's first word: had a
        // thread of the program's own been in there, the watch would say so.
        const pid_t program = Start(command[0], args, "", {"LD_PRELOAD=" DISPLAY_OPEN_WATCH});
        ASSERT_TRUE(silent.WaitForClient(int(std::chrono::milliseconds(KPatience).count())))
            << Stderr();
        endsQuietly(program);
    }
    for (const auto& [name, command] : modes) {
        SCOPED_TRACE(std::string(name) + ", on a display that froze");
        const TDisplayFor restore(std::getenv("DISPLAY"));
        // Points DISPLAY at itself.
        TXvfbServer server(KScreenWidth, KScreenHeight);
        ASSERT_TRUE(server.Started());
        auto screen = std::make_unique<TXScreen>();
        // Whatever fails, the server runs again before the screen and the server are closed.
        const std::unique_ptr<void, std::function<void(void*)>> resume(
            &server, [&](void*) { ::kill(server.Pid(), SIGCONT); });
        std::vector<std::string> args(command.begin() + 1, command.end());
        std::function<bool()> shown = [&] {
            return Green(screen->PixelAt(KScreenWidth / 2, KScreenHeight / 2));
        };
        if (args.empty())
            shown = [&] {
                const auto names = screen->MappedWindowNames();
                return std::count(names.begin(), names.end(), "О программе...") > 0;
            };
        if (args.size() == 1 && args[0] == "/p") {
            args.push_back(std::to_string(screen->CreateWindow(40, 30, 160, 120, 0x000000)));
            shown = [&] { return screen->PixelAt(42, 32) != 0xFF000000u; };
        }
        const pid_t program = Start(command[0], args);
        ASSERT_TRUE(TXScreen::WaitFor(shown, KPatience)) << Stderr();
        ::kill(server.Pid(), SIGSTOP);
        endsQuietly(program);
    }
    {
        // The way out that the frozen display cuts short must still end a renderer that the
        // player is waiting for and that would otherwise wait on for ever.
        SCOPED_TRACE("a renderer that never reports ready, on a display that froze");
        const TDisplayFor restore(std::getenv("DISPLAY"));
        TXvfbServer server(KScreenWidth, KScreenHeight);
        ASSERT_TRUE(server.Started());
        const std::unique_ptr<void, std::function<void(void*)>> resume(
            &server, [&](void*) { ::kill(server.Pid(), SIGCONT); });
        const std::string silent = Show("silent.show", SILENT_RENDERER_PROGRAM);
        const pid_t program = Start(silent, {silent});
        ASSERT_TRUE(TXScreen::WaitFor([&] { return PublishedWindows() == 2; }, KPatience))
            << Stderr();
        ::kill(server.Pid(), SIGSTOP);
        endsQuietly(program);
    }
}

// The renderer runs in a process group of its own, and every way out ends that group whole: the
// helpers the renderer started go with it, also when the renderer had ended before, and also when
// a display that froze cuts the way out short. A renderer that way out had to kill leaves no
// socket behind.
TEST_F(PlayerLifecycle, EveryWayOutEndsTheRenderersWholeGroupAndLeavesNoSocket) {
    const std::string show = Show("group.show", GROUP_RENDERER_PROGRAM);
    const struct {
        const char* Name;
        const char* Group; // what the renderer does (GroupRenderer.cpp)
        bool Freeze;       // the display stops answering before the signal comes
    } cases[] = {
        {"a renderer that ignores SIGTERM", "stubborn", false},
        {"a renderer that ignores SIGTERM, on a display that froze", "stubborn", true},
        {"a renderer that died at once", "dies", false},
        {"a renderer that died at once, on a display that froze", "dies", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDisplayFor restore(std::getenv("DISPLAY"));
        // Points DISPLAY at itself.
        TXvfbServer server(KScreenWidth, KScreenHeight);
        ASSERT_TRUE(server.Started());
        const TXScreen screen;
        const std::unique_ptr<void, std::function<void(void*)>> resume(
            &server, [&](void*) { ::kill(server.Pid(), SIGCONT); });
        const std::string pidsFile = Folder.Path() + "group.pids";
        fs::remove(pidsFile);
        const pid_t player =
            Start(show, {show}, "", {std::string("E2E_GROUP=") + c.Group, "E2E_PIDS=" + pidsFile});
        ASSERT_TRUE(TXScreen::WaitFor([&] { return fs::exists(pidsFile); }, KPatience)) << Stderr();
        std::vector<pid_t> group;
        std::istringstream pids(ReadFile(pidsFile));
        for (pid_t pid = 0; pids >> pid;)
            group.push_back(pid);
        ASSERT_EQ(group.size(), 3u) << ReadFile(pidsFile);
        // The show plays on a renderer that works; one that died is told in a box.
        const std::function<bool()> shown =
            std::string(c.Group) == "stubborn"
                ? std::function<bool()>(
                      [&] { return Green(screen.PixelAt(KScreenWidth / 2, KScreenHeight / 2)); })
                : [&] { return Stderr().find("message box:") != std::string::npos; };
        ASSERT_TRUE(TXScreen::WaitFor(shown, KPatience)) << Stderr();
        if (c.Freeze)
            ::kill(server.Pid(), SIGSTOP);
        ::kill(player, SIGTERM);
        const int status = Wait(player, KPatience);
        ASSERT_TRUE(WIFEXITED(status)) << status << " (-1: it waits on)\n" << Stderr();
        for (const pid_t pid : group)
            EXPECT_TRUE(TXScreen::WaitFor([&] { return !ProcessRuns(pid); }, KPatience))
                << "process " << pid << " of the renderer's group runs on";
        EXPECT_EQ(PublishedWindows(), 0) << "a window's socket stays";
        EXPECT_TRUE(Leftovers().empty()) << Describe(Leftovers());
    }
}

TEST_F(PlayerLifecycle, AFailedLoadEndsWithAStatusAndOneLineNamingTheFileAndTheCause) {
    const std::string good = Show("good.show");
    const std::string bytes = ReadFile(good);
    struct TCase {
        std::string File;
        std::string Cause;
        std::string Temp = "";
    };
    // Shows whose project is beyond the bound: only the size their directory claims is on the
    // disk, so only a player that reads what they claim takes long or much memory over them.
    const std::string overBound = Folder.Path() + "over-bound.show";
    const std::string gigabyte = Folder.Path() + "gigabyte.show";
    WriteSparseContainer(overBound, GreenProject(), KMaxProjectBytes + 1);
    WriteSparseContainer(gigabyte, GreenProject(), int64_t{1} << 30);
    // Within the bound, but with more empty slides, each stored in a few bytes and handed over
    // as some 600 characters, than the renderer can be handed.
    const std::string manyItems = Folder.Path() + "many-items.show";
    std::string emptySlides = "<?xml version=\"1.0\"?><LumivoProject>";
    for (int64_t i = 0; i <= KMaxProjectHandOverBytes / 1000; ++i)
        emptySlides += "<Slide></Slide>";
    const std::vector<uint8_t> itemsEntry = Utf16Bytes(emptySlides + "</LumivoProject>", false);
    WriteSparseContainer(manyItems, itemsEntry, int64_t(itemsEntry.size()));
    // A slide of elements never closed, more than the reader holds for one.
    const std::string unclosed = Folder.Path() + "unclosed.show";
    std::string unclosedSlide = "<?xml version=\"1.0\"?><LumivoProject><Slide>";
    for (size_t i = 0; i < KMostProjectElementsHeld; ++i)
        unclosedSlide += "<a>";
    const std::vector<uint8_t> unclosedEntry = Utf16Bytes(unclosedSlide, false);
    WriteSparseContainer(unclosed, unclosedEntry, int64_t(unclosedEntry.size()));
    const std::string tooLarge = "the show's project is too large: it takes ";
    const std::vector<TCase> cases = {
        {overBound, tooLarge + "536870913 bytes, more than the 536870912 (512 MiB) a project "
                               "may take"},
        {gigabyte, tooLarge + "1073741824 bytes"},
        {manyItems,
         fmt::format("{}{} bytes, and its settings, slides and tracks make more than the "
                     "268435456 bytes (256 MiB) a project may take handed to the "
                     "renderer",
                     tooLarge, itemsEntry.size())},
        {unclosed, fmt::format("{}{} bytes, and a slide or another part of it holds more than "
                               "the 100000 elements a part may hold",
                               tooLarge, unclosedEntry.size())},
        {Folder.Write("plain.txt", "not a show"), "holds no show"},
        {Folder.Write("cut.show", bytes.substr(0, bytes.size() - 30)), "holds no show"},
        {Folder.Write("empty.show", ""), "holds no show"},
        {good, "no usable temporary folder", Folder.Write("a-file-not-a-folder", "x")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        // The player reads some 200,000 slides before it finds they cannot be handed over, a
        // minute's work for the checked build on a busy machine.
        const auto patience = c.File == manyItems ? 4 * KPatience : KPatience;
        const int status = Wait(Start(REELRUNNER_PROGRAM, {c.File}, c.Temp), patience);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string log = Stderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(log.rfind(fmt::format("reelrunner: {:?}: ", c.File), 0), 0u) << log;
        EXPECT_NE(log.find(c.Cause), std::string::npos) << log;
        EXPECT_TRUE(Leftovers().empty()) << Describe(Leftovers());
    }
}

// The renderer reaches the player through the socket of the player's window in the run folder:
// where no socket can be made there, the show cannot play. As a player and as a screen saver, the
// show ends in one line naming it and the cause, with status 1 and nothing left behind.
TEST_F(PlayerLifecycle, AShowThatCannotBindInItsRunFolderEndsWithAStatusAndOneLine) {
    const std::string show = Show("bind.show");
    // Its load shows a box (its theme frame is missing) and waits: the run folder goes meanwhile.
    const std::string boxed = Show("boxed.show", FRAMEFEEDER_PROGRAM, false, "c:\\gone\\frame.png");
    const std::string runFolder = TempRoot + "/reelrunner";
    // Room for neither the run folder's name nor a fresh one beside it in a socket's address.
    const std::string longTemp = Folder.Path() + std::string(100, 'l');
    fs::create_directories(longTemp);
    const std::string noRuntimeFolder = Folder.Path() + "no-runtime-folder";
    // Unmounted when the case is done.
    std::string mounted;
    const auto unmount = [&] {
        if (!mounted.empty())
            ::umount2(std::exchange(mounted, "").c_str(), MNT_DETACH);
    };
    const std::unique_ptr<void, std::function<void(void*)>> unmountAtEnd(&mounted,
                                                                         [&](void*) { unmount(); });
    // A run folder of ours that no socket can be made in; false when this machine cannot have
    // one.
    const auto readOnlyRunFolder = [&] {
        fs::create_directory(runFolder);
        fs::permissions(runFolder, fs::perms::owner_read | fs::perms::owner_exec);
        // Permissions do not hold for root; a read-only file system does.
        if (::geteuid() != 0)
            return true;
        if (::mount("tmpfs", runFolder.c_str(), "tmpfs", MS_RDONLY, "mode=0700") != 0) {
            std::fprintf(stderr, "no read-only run folder, this machine allows no mount: %s\n",
                         std::strerror(errno));
            return false;
        }
        mounted = runFolder;
        return true;
    };
    const struct {
        const char* Name;
        std::string Show;
        std::string Temp;
        std::function<bool()> Prepare;
        std::function<void()> WhileLoading;
        std::string Cause = ""; // besides the unusable folder
    } cases[] = {
        {"a temporary folder's path too long for a socket's name",
         show,
         longTemp,
         {},
         {},
         "path too long for a socket; no fresh folder beside it: path too long for a socket"},
        {"a run folder removed while the show loads",
         boxed,
         TempRoot,
         {},
         [&] {
             // The box comes over the loading box, both of the program's name, and takes the
             // keys from it.
             const auto boxHasTheKeys = [&] {
                 unsigned long box = 0;
                 int windows = 0;
                 for (const auto& window : Screen.MappedWindows())
                     if (window.Name == "Slide Show") {
                         box = std::max(box, window.Id);
                         ++windows;
                     }
                 return windows == 2 && Screen.FocusedWindow() == box;
             };
             ASSERT_TRUE(TXScreen::WaitFor(boxHasTheKeys, KPatience)) << Stderr();
             ASSERT_TRUE(fs::is_directory(runFolder));
             fs::remove_all(runFolder);
             Screen.TapKey("Return");
         }},
        {"a run folder nobody may write to", show, TempRoot, readOnlyRunFolder, {}},
    };
    for (const auto& c : cases)
        for (const bool saver : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (saver ? ", screen saver" : ", player"));
            RuntimeDir = c.Temp == longTemp ? noRuntimeFolder : TempRoot;
            unmount();
            fs::remove_all(runFolder);
            if (c.Prepare && !c.Prepare())
                continue;
            const pid_t player =
                saver ? Start(c.Show, {"/s"}, c.Temp) : Start(REELRUNNER_PROGRAM, {c.Show}, c.Temp);
            if (c.WhileLoading)
                c.WhileLoading();
            const int status = Wait(player, KPatience);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
                << status << " (-1: it runs on)\n"
                << Stderr();
            // What the load of the show says comes first: the box of the missing theme frame
            // says on stderr that it showed, after the lines of the screen saver's own load,
            // which has no desktop for a box.
            std::string log = Stderr();
            if (const std::size_t box = log.rfind("message box: "); box != std::string::npos)
                log.erase(0, log.find('\n', box) + 1);
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << Stderr();
            EXPECT_EQ(log.rfind(fmt::format("reelrunner: {:?}: ", c.Show), 0), 0u) << Stderr();
            EXPECT_NE(log.find("no usable temporary folder"), std::string::npos) << Stderr();
            EXPECT_NE(log.find(c.Cause), std::string::npos) << Stderr();
            EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
            EXPECT_TRUE(Leftovers(c.Temp).empty()) << Describe(Leftovers(c.Temp));
        }
    unmount();
    fs::remove_all(runFolder);
}

TEST_F(PlayerLifecycle, AShowPlaysWhereTheTemporaryFolderRunsNoPrograms) {
    const std::string noexec = Folder.Path() + "noexec";
    fs::create_directories(noexec);
    if (::mount("tmpfs", noexec.c_str(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "mode=0700") !=
        0)
        GTEST_SKIP() << "this machine allows no mount: " << std::strerror(errno);
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{noexec};
    const std::string show = Show("noexec.show");
    for (const bool saver : {false, true}) {
        SCOPED_TRACE(saver ? "screen saver" : "player");
        const pid_t player =
            saver ? Start(show, {"/s"}, noexec) : Start(REELRUNNER_PROGRAM, {show}, noexec);
        EXPECT_TRUE(ShowsGreen(KPatience)) << Stderr();
        Screen.TapKey("space");
        const int status = Wait(player, KPatience);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << Stderr();
        EXPECT_EQ(WEXITSTATUS(status), 0) << Stderr();
        EXPECT_TRUE(NoneLeft("framefeeder", KPatience));
        EXPECT_TRUE(Leftovers(noexec).empty()) << Describe(Leftovers(noexec));
    }
}

// A show's renderer entry runs only when the show plays itself, as its own program or through
// the screen saver it runs as; the variables by which a saver's copy knows its saver prove
// nothing when another program sets them.
TEST_F(PlayerLifecycle, AShowsRendererEntryRunsOnlyWhenTheShowPlaysItself) {
    const std::string marker = Folder.Path() + "ran";
    const std::string script = Folder.Write(
        "script", "#!/bin/sh\ntouch '" + marker + "'\nexec '" FRAMEFEEDER_PROGRAM "' \"$@\"\n");
    fs::permissions(script, fs::perms::owner_all);
    const std::string show = Show("script.show", script);
    struct stat file {};
    ASSERT_EQ(::stat(show.c_str(), &file), 0);
    const std::vector<std::string> forged = {
        "REELRUNNER_SAVER_PARENT=" + std::to_string(::getpid()),
        fmt::format("REELRUNNER_SAVER_ORIGIN={}:{}", file.st_dev, file.st_ino)};
    const struct {
        const char* Name;
        std::string Program;
        std::vector<std::string> Args;
        std::vector<std::string> Environment;
        bool Runs;
    } cases[] = {
        {"another player", REELRUNNER_PROGRAM, {show}, {}, false},
        {"another player told it is the show's saver copy",
         REELRUNNER_PROGRAM,
         {show},
         forged,
         false},
        {"the show's screen saver", show, {"/s"}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(marker);
        const pid_t player = Start(c.Program, c.Args, "", c.Environment);
        // The player's own renderer draws it when the show's does not.
        EXPECT_TRUE(ShowsGreen(KPatience)) << Stderr();
        Screen.TapKey("space");
        EXPECT_NE(Wait(player, KPatience), -1);
        EXPECT_EQ(fs::exists(marker), c.Runs);
    }
}
