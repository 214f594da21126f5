// The player program end to end: real containers played under a private X server, checked
// through screenshots of the screen, the processes and the temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/model/SoundObject.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "player/e2e/E2EProcess.h"
#include "player/e2e/E2EShows.h"
#include "tests/TestSupport.h"

extern char** environ;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int KScreenWidth = 640, KScreenHeight = 480;

const auto* const GEnvironment =
    testing::AddGlobalTestEnvironment(new TXvfbEnvironment<KScreenWidth, KScreenHeight>);

constexpr TColor32 KRed = 0xFFE01010, KGreen = 0xFF10C020, KBlue = 0xFF1030E0;

// A project of flat slides in the colours, each shown for SlideTime ms and left by the cut.
std::string ColourProject(const std::vector<TColor32>& colours, int slideTime) {
    TSlideShow show;
    show.SetScreenProportion(sp4_3);
    show.WindowTitle = "e2e show";
    for (const TColor32 colour : colours)
        show.AddSlide(ColourSlide(show, colour, slideTime), false);
    return show.SaveToText("", smxFileProject);
}

// A slide of one colour, left by the transition Effect of EffectTime ms; with Photo (a file in
// the current folder) the slide also shows that photo over the whole canvas, zoomed in by Zoom
// percent over the slide's time.
void AddSlide(TSlideShow& show, TColor32 colour, int slideTime, int effect, int effectTime,
              const std::string& photo = "", int zoom = 0) {
    std::unique_ptr<TSlide> slide = ColourSlide(show, colour, slideTime, effect, effectTime);
    if (!photo.empty()) {
        auto image = std::make_unique<TImageObject>();
        image->FileName = photo;
        image->Stretch = true;
        TEffectsObject& effects = image->EffectsObject();
        effects.IsDefault = false;
        effects.PanZoomEnabled = zoom != 0;
        effects.ZoomValue = zoom;
        slide->AddObject(std::move(image));
    }
    show.AddSlide(std::move(slide), false);
}

std::string SaveProject(TSlideShow& show) {
    show.SetScreenProportion(sp4_3);
    show.WindowTitle = "e2e show";
    return show.SaveToText("", smxFileProject);
}

// A 4:3 photo of Colour with a white square in its middle (a quarter of its width).
TBitmap32 SquarePhoto(TColor32 colour, bool withSquare) {
    TBitmap32 photo;
    EXPECT_TRUE(photo.SetSize(400, 300));
    photo.Clear(colour);
    if (withSquare)
        photo.FillRect({150, 100, 250, 200}, 0xFFFFFFFF);
    return photo;
}

// One flat slide and one track, Tune (a file in the current folder), faded in over FadeIn ms.
std::string MusicProject(const std::string& tune, int tuneTime, int fadeIn) {
    TSlideShow show;
    show.SetScreenProportion(sp4_3);
    show.WindowTitle = "e2e show";
    show.FaderEnabled = true;
    show.FaderIn = fadeIn;
    show.FaderOut = 0;
    show.AddSlide(ColourSlide(show, KGreen, 5000), false);
    const TSoundParams track{tune, tuneTime, 0, tuneTime};
    EXPECT_NE(show.AddTrack(&track), -1);
    return show.SaveToText("", smxFileProject);
}

class PlayerE2E : public testing::Test {
  protected:
    void SetUp() override {
        TempRoot = Folder.Path() + "tmp";
        fs::create_directories(TempRoot);
    }
    std::string Container(const std::string& name, const std::string& project,
                          const std::string& renderer = FRAMEFEEDER_PROGRAM,
                          std::vector<std::pair<std::string, std::string>> extra = {}) {
        TShowOptions options;
        options.Extra = std::move(extra);
        options.OutPath = Folder.Path() + name;
        options.PlayerPath = REELRUNNER_PROGRAM;
        options.RendererPath = renderer;
        options.ProjectPath = Folder.Write(name + ".xml", Utf16File(project));
        EXPECT_TRUE(BuildShow(options));
        return options.OutPath;
    }
    // A show of MusicProject's slide and a three-second tune, "tune.wav", faded in over a second.
    std::string TuneShow(const std::string& name) {
        const std::string tuneFile = Folder.Path() + "tune.wav";
        WriteMusic(tuneFile, 3.0, Tone());
        // The project names its track relative to the show's folder, as a saved project does.
        const fs::path previous = fs::current_path();
        fs::current_path(Folder.Path());
        const std::string project = MusicProject("tune.wav", 3000, 1000);
        fs::current_path(previous);
        return Container(name, project, FRAMEFEEDER_PROGRAM, {{"tune.wav", tuneFile}});
    }
    // Runs the program with the arguments, its temporary files under TempRoot, its standard
    // error into a file; its sound goes nowhere unless Capture names a file for SDL's disk driver.
    void Start(TProcess& process, const std::string& program, std::vector<std::string> args,
               const std::string& capture = "") {
        StderrPath = Folder.Path() + "stderr.txt";
        args.insert(args.begin(), program);
        std::vector<std::string> env = {"DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                        "TMPDIR=" + TempRoot, "XDG_RUNTIME_DIR=" + TempRoot,
                                        "HOME=" + Folder.Path()};
        // The desktop's message box runs in a forked copy of the program, whose exit the leak
        // checker would fail: only a test that shows no box looks for leaks, with the checker
        // told what the test programs are told.
        if (!DetectLeaks)
            env.push_back("ASAN_OPTIONS=detect_leaks=0");
        else if (const char* leaks = std::getenv("LSAN_OPTIONS"))
            env.push_back("LSAN_OPTIONS=" + std::string(leaks));
        if (capture.empty()) {
            env.push_back("SDL_AUDIODRIVER=dummy");
        } else {
            env.push_back("SDL_AUDIODRIVER=disk");
            env.push_back("SDL_DISKAUDIOFILE=" + capture);
        }
        ASSERT_TRUE(process.Spawn(std::move(args), std::move(env), StderrPath));
    }
    std::string Stderr() const {
        std::ifstream in(StderrPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Everything the player left in the temporary root (its private folder included).
    std::vector<std::string> TempLeftovers() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(TempRoot))
            if (entry.path().filename() != "reelrunner") // the run folder of published windows
                if (entry.path().parent_path().filename() != "reelrunner")
                    left.push_back(entry.path().string());
        return left;
    }
    TColor32 Centre() { return Screen.PixelAt(KScreenWidth / 2, KScreenHeight / 2); }
    bool WaitForColour(TColor32 colour, std::chrono::milliseconds timeout) {
        return TXScreen::WaitFor([&] { return Near(Centre(), colour); }, timeout);
    }
    // This test's processes (by their temporary root) whose program name starts with name.
    int CountProcesses(const std::string& name) const {
        int count = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            std::ifstream cmd(entry.path() / "comm");
            std::string comm;
            if (!(cmd >> comm) || comm.rfind(name.substr(0, 15), 0) != 0)
                continue;
            std::ifstream environ(entry.path() / "environ");
            const std::string all(std::istreambuf_iterator<char>(environ), {});
            if (all.find("TMPDIR=" + TempRoot + '\0') != std::string::npos)
                ++count;
        }
        return count;
    }

    TTestFolder Folder;
    std::string TempRoot;
    std::string StderrPath;
    TXScreen Screen;
    // The leak checker of a checked build runs in the programs started (see Start).
    bool DetectLeaks = false;
};

} // namespace

TEST_F(PlayerE2E, ShowChangesColoursInOrderAtTheirTimesAndAKeyEndsItCleanly) {
    const std::string show = Container("rgb.show", ColourProject({KRed, KGreen, KBlue}, 1000));
    TProcess player;
    Start(player, REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
    // The slides' colours as they come, from red until red comes round again.
    std::vector<TColor32> order = {KRed};
    std::vector<std::chrono::steady_clock::time_point> seen = {std::chrono::steady_clock::now()};
    const auto nextColour = [&] {
        const TColor32 now = Centre();
        for (const TColor32 c : {KRed, KGreen, KBlue})
            if (Near(now, c) && c != order.back()) {
                order.push_back(c);
                seen.push_back(std::chrono::steady_clock::now());
                return true;
            }
        return false;
    };
    while (order.size() < 4)
        ASSERT_TRUE(TXScreen::WaitFor(nextColour, KPatience)) << Stderr();
    EXPECT_EQ(order, (std::vector<TColor32>{KRed, KGreen, KBlue, KRed}));
    // The cut adds its time to the slide's: every colour stays 1300 ms. A look at the screen can
    // come late on a busy machine, so only what no lateness explains fails: green and blue
    // together showing for less than one slide's time, or a colour staying far longer than its.
    EXPECT_GT(seen[3] - seen[1], 1300ms);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_LT(seen[i + 1] - seen[i], 1300ms + KLateness) << i;

    ASSERT_EQ(CountProcesses("framefeeder"), 1);
    Screen.TapKey("space");
    EXPECT_TRUE(player.WaitExit(KPatience));
    EXPECT_TRUE(TXScreen::WaitFor([&] { return CountProcesses("framefeeder") == 0; }, KPatience));
    EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
}

// A show that a key ends leaves nothing for the leak checker of a checked build to find, in the
// player, its renderer and the screen saver's copy alike, with flat pictures and with the layer
// animation's GL drawing: each ends with status 0.
TEST_F(PlayerE2E, AShowEndedByAKeyEndsWithStatusZeroAndNothingLeaked) {
    const std::string photo = Folder.Path() + "blue.png";
    ASSERT_TRUE(WritePng(photo, SquarePhoto(KBlue, false)));
    TSlideShow animated;
    AddSlide(animated, KGreen, 1000, 45, 300);
    // A zoomed photo makes the show an animated one.
    AddSlide(animated, KBlue, 1500, 45, 300, "blue.png", 20);
    const std::string shows[] = {
        Container("leaks.show", ColourProject({KGreen, KBlue}, 1000)),
        Container("leaks-gl.show", SaveProject(animated), FRAMEFEEDER_PROGRAM,
                  {{"blue.png", photo}}),
    };
    DetectLeaks = true;
    for (const std::string& show : shows)
        for (const bool saver : {false, true}) {
            SCOPED_TRACE(show + (saver ? ", screen saver" : ", player"));
            TProcess player;
            if (saver)
                Start(player, show, {"/s"});
            else
                Start(player, REELRUNNER_PROGRAM, {show});
            ASSERT_TRUE(WaitForColour(KBlue, KPatience)) << Stderr();
            Screen.TapKey("space");
            ASSERT_TRUE(player.WaitExit(KPatience)) << Stderr();
            EXPECT_TRUE(WIFEXITED(player.Status) && WEXITSTATUS(player.Status) == 0)
                << player.Status << "\n"
                << Stderr();
            EXPECT_EQ(Stderr().find("LeakSanitizer"), std::string::npos) << Stderr();
            EXPECT_TRUE(
                TXScreen::WaitFor([&] { return CountProcesses("framefeeder") == 0; }, KPatience));
        }
}

TEST_F(PlayerE2E, ShiftAndSmallMouseMovesKeepTheShowAndAFiveMoveEndsIt) {
    const std::string show = Container("moves.show", ColourProject({KGreen}, 1000));
    Screen.MoveMouse(300, 300);
    TProcess player;
    Start(player, REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(WaitForColour(KGreen, KPatience)) << Stderr();
    Screen.TapKey("Shift_L");
    Screen.MoveMouse(303, 297);
    // What must not happen has no event to wait for: a while in which the player stays.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(player.Running());
    Screen.MoveMouse(308, 297);
    EXPECT_TRUE(player.WaitExit(KPatience));
}

TEST_F(PlayerE2E, RendererErrorGivesExactlyOneBoxAndTheWindowStaysOpen) {
    // The container plays itself, so its own renderer entry runs.
    const std::string show =
        Container("error.show", ColourProject({KRed, KGreen}, 1000), ERROR_RENDERER_PROGRAM);
    TProcess player;
    Start(player, show, {show});
    const auto windows = [&] {
        const auto names = Screen.MappedWindowNames();
        return std::count(names.begin(), names.end(), "e2e show");
    };
    ASSERT_TRUE(TXScreen::WaitFor([&] { return windows() == 2; }, KPatience)) << Stderr();
    if (const char* shot = std::getenv("RR_E2E_SHOT"))
        (void)WritePng(shot, Screen.Screenshot());
    const std::string box = "message box: Не удается загрузить слайд-шоу, возможно установлены "
                            "неверные параметры. | Содержимое сообщения: ETestRenderError: the "
                            "test renderer fails\n";
    EXPECT_TRUE(
        TXScreen::WaitFor([&] { return Stderr().find(box) != std::string::npos; }, KPatience))
        << Stderr();
    ASSERT_TRUE(TXScreen::WaitFor([&] { return BoxHasTheKeys(Screen, "e2e show"); }, KPatience))
        << Stderr();
    Screen.TapKey("Return"); // closes the box; the window stays
    ASSERT_TRUE(TXScreen::WaitFor([&] { return windows() == 1; }, KPatience)) << Stderr();
    // More than a slide's time with the box gone: no second box comes.
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(player.Running());
    EXPECT_EQ(windows(), 1);
    Screen.TapKey("space");
    EXPECT_TRUE(player.WaitExit(KPatience));
    EXPECT_EQ(Stderr().find("message box:"), Stderr().rfind("message box:")) << Stderr();
}

TEST_F(PlayerE2E, ContainerWithoutARendererGivesNoWindow) {
    const std::string empty = Folder.Write("empty-renderer", "");
    const std::string show = Container("norenderer.show", ColourProject({KRed}, 1000), empty);
    TProcess player;
    Start(player, show, {show});
    bool window = false;
    EXPECT_TRUE(TXScreen::WaitFor(
        [&] {
            const auto names = Screen.MappedWindowNames();
            window = window || std::count(names.begin(), names.end(), "e2e show") > 0;
            return !player.Running();
        },
        KPatience));
    EXPECT_FALSE(window);
    EXPECT_TRUE(WIFEXITED(player.Status));
    EXPECT_NE(WEXITSTATUS(player.Status), 0);
}

TEST_F(PlayerE2E, PreviewFillsTheParentWindowAndABadParentEndsQuietly) {
    const unsigned long parent = Screen.CreateWindow(100, 80, 320, 240, 0x000000);
    TProcess preview;
    Start(preview, REELRUNNER_PROGRAM, {"/p", std::to_string(parent)});
    const auto inside = [&] {
        const TColor32 corner = Screen.PixelAt(102, 82), far = Screen.PixelAt(417, 317);
        return corner != 0xFF000000u && far != 0xFF000000u;
    };
    EXPECT_TRUE(TXScreen::WaitFor(inside, KPatience)) << Stderr();
    EXPECT_EQ(Screen.PixelAt(98, 78) & 0xFFFFFF, Screen.PixelAt(5, 5) & 0xFFFFFF)
        << "nothing is drawn outside the parent";
    preview.Kill();

    TProcess bad;
    Start(bad, REELRUNNER_PROGRAM, {"/P", "123"});
    ASSERT_TRUE(bad.WaitExit(KPatience));
    EXPECT_TRUE(WIFEXITED(bad.Status));
    EXPECT_NE(WEXITSTATUS(bad.Status), 0);
    // A preview without its window's id is refused as a bad one is.
    TProcess none;
    Start(none, REELRUNNER_PROGRAM, {"-p"});
    ASSERT_TRUE(none.WaitExit(KPatience));
    EXPECT_TRUE(WIFEXITED(none.Status));
    EXPECT_EQ(WEXITSTATUS(none.Status), 1);
}

TEST_F(PlayerE2E, ScreenSaverModePlaysItsOwnShowThroughACopyAndLeavesNothing) {
    const std::string show = Container("saver.show", ColourProject({KBlue}, 1000));
    TProcess saver;
    Start(saver, show, {"/s"});
    ASSERT_TRUE(WaitForColour(KBlue, KPatience)) << Stderr();
    EXPECT_EQ(CountProcesses("SlideShow"), 1);
    Screen.TapKey("space");
    ASSERT_TRUE(saver.WaitExit(KPatience));
    EXPECT_EQ(WEXITSTATUS(saver.Status), 0);
    EXPECT_TRUE(TXScreen::WaitFor([&] { return CountProcesses("SlideShow") == 0; }, KPatience));
    EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
}

TEST_F(PlayerE2E, ShowsTuneIsHeardFadingInAndNoTemporaryFileStaysAfterAKey) {
    const std::string show = TuneShow("music.show");
    const std::string capture = Folder.Path() + "capture.raw";
    TProcess player;
    Start(player, REELRUNNER_PROGRAM, {show}, capture);
    ASSERT_TRUE(WaitForColour(KGreen, KPatience)) << Stderr();
    // The fade-in and a little more. The player keeps writing the capture while it is looked
    // at: each look reads only what came since the last, and looks for the tune's start only
    // there.
    TCaptureReader captured(capture);
    std::size_t first = std::string::npos, searched = 0;
    const auto enough = [&] {
        const std::vector<float>& samples = captured.Update();
        if (first == std::string::npos) {
            first = FirstLoudFrame(samples, searched, 0.001f);
            searched = samples.size() / 2;
        }
        return first != std::string::npos &&
               samples.size() / 2 > first + std::size_t(CaptureRate) * 6 / 5;
    };
    ASSERT_TRUE(TXScreen::WaitFor(enough, KPatience)) << Stderr();
    const std::vector<float>& samples = captured.Samples();
    const std::size_t tenth = CaptureRate / 10;
    const double early = Rms(samples, first, tenth);
    const double middle = Rms(samples, first + 4 * tenth, tenth);
    const double late = Rms(samples, first + 11 * tenth, tenth);
    EXPECT_GT(middle, early * 1.5) << early << " " << middle << " " << late;
    EXPECT_GT(late, middle * 1.2) << early << " " << middle << " " << late;
    EXPECT_GT(late, 0.2) << "the tune plays at full volume once faded in";
    EXPECT_EQ(Stderr().find("message box:"), std::string::npos) << Stderr();

    Screen.TapKey("space");
    EXPECT_TRUE(player.WaitExit(KPatience));
    EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
}

// A track that cannot be played, here a text file under a music file's name, leaves the show
// playing on in silence when the track before it ends: no box covers it, and nothing stays.
TEST_F(PlayerE2E, ATrackThatCannotBePlayedIsSilentAndPutsUpNoBox) {
    const std::string tuneFile = Folder.Path() + "tune.wav";
    WriteMusic(tuneFile, 1.0, Tone());
    const std::string notesFile = Folder.Write("notes.mp3", "these are no sounds\n");
    const fs::path previous = fs::current_path();
    fs::current_path(Folder.Path());
    TSlideShow project;
    AddSlide(project, KRed, 1000, 45, 0);
    AddSlide(project, KGreen, 1000, 45, 0);
    for (const TSoundParams& track :
         {TSoundParams{"tune.wav", 1000, 0, 1000}, TSoundParams{"notes.mp3", 3000, 0, 3000}})
        EXPECT_NE(project.AddTrack(&track), -1);
    const std::string text = SaveProject(project);
    fs::current_path(previous);
    const std::string show = Container("notes.show", text, FRAMEFEEDER_PROGRAM,
                                       {{"tune.wav", tuneFile}, {"notes.mp3", notesFile}});
    TProcess player;
    Start(player, REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
    // After the tune's second the player turns to the second track: it names it as silent, or it
    // puts up a box.
    const auto turned = [&] {
        const std::string said = Stderr();
        return said.find("notes.mp3") != std::string::npos ||
               said.find("message box:") != std::string::npos;
    };
    ASSERT_TRUE(TXScreen::WaitFor(turned, KPatience)) << Stderr();
    EXPECT_EQ(Stderr().find("message box:"), std::string::npos) << Stderr();
    // The slides go on changing, and the show's window is the only one.
    ASSERT_TRUE(WaitForColour(KGreen, KPatience)) << Stderr();
    ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
    const auto names = Screen.MappedWindowNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "e2e show"), 1);
    EXPECT_EQ(Stderr().find("message box:"), std::string::npos) << Stderr();

    Screen.TapKey("space");
    EXPECT_TRUE(player.WaitExit(KPatience));
    EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
}

// A temporary folder on a full file system: the track's copy cannot be written there, and the
// line that says so names the folder and the system's reason, not the track, which is fine. The
// show plays on in silence and leaves nothing.
TEST_F(PlayerE2E, ATrackWhoseCopyFindsTheTemporaryFolderFullIsToldSo) {
    // Room for the player's small files, not for the track.
    if (::mount("tmpfs", TempRoot.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") !=
        0)
        GTEST_SKIP() << "this machine allows no mount: " << std::strerror(errno);
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{TempRoot};
    const std::string show = TuneShow("full.show");
    TProcess player;
    Start(player, REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(
        TXScreen::WaitFor([&] { return Stderr().find("music:") != std::string::npos; }, KPatience));
    const std::string said = Stderr();
    EXPECT_NE(said.find("music: the temporary copy of \"tune.wav\" in \"" + TempRoot + "/"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("could not be written: No space left on device; the show goes on "
                        "without music\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("cannot be played"), std::string::npos) << said;
    ASSERT_TRUE(WaitForColour(KGreen, KPatience)) << said;
    Screen.TapKey("space");
    ASSERT_TRUE(player.WaitExit(KPatience));
    EXPECT_TRUE(WIFEXITED(player.Status) && WEXITSTATUS(player.Status) == 0) << player.Status;
    EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
}

namespace {

// The width of the white run through the middle of the screen's centre row; 0 when the centre is
// not white.
int WhiteWidthAtCentre(const TBitmap32& shot) {
    const int y = shot.Height() / 2;
    const auto white = [&](int x) { return Near(shot.Pixel(x, y), 0xFFFFFFFF); };
    int left = shot.Width() / 2, right = left;
    if (!white(left))
        return 0;
    while (left > 0 && white(left - 1))
        --left;
    while (right + 1 < shot.Width() && white(right + 1))
        ++right;
    return right - left + 1;
}

} // namespace

TEST_F(PlayerE2E, ZoomSlideGrowsOverItsTime) {
    const std::string photo = Folder.Path() + "square.png";
    ASSERT_TRUE(WritePng(photo, SquarePhoto(KBlue, true)));
    TSlideShow project;
    AddSlide(project, 0xFF000000, 6000, 45, 300, "square.png", 50);
    const std::string show =
        Container("zoom.show", SaveProject(project), FRAMEFEEDER_PROGRAM, {{"square.png", photo}});
    TProcess player;
    Start(player, REELRUNNER_PROGRAM, {show});
    // The square starts at a quarter of the screen's width and eases towards three eighths over
    // the slide's six seconds: it is never seen outside these, and it is seen grown.
    std::vector<int> widths;
    const auto grown = [&] {
        widths.push_back(WhiteWidthAtCentre(Screen.Screenshot()));
        return widths.back() > KScreenWidth / 4 + 16;
    };
    ASSERT_TRUE(
        TXScreen::WaitFor([&] { return WhiteWidthAtCentre(Screen.Screenshot()) > 0; }, KPatience))
        << Stderr();
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(TXScreen::WaitFor(grown, KPatience)) << Stderr();
    EXPECT_LT(std::chrono::steady_clock::now() - shown, 6000ms + KLateness)
        << "the square grows over the slide's time";
    for (const int width : widths) {
        EXPECT_GE(width, KScreenWidth / 4 - 4);
        EXPECT_LE(width, KScreenWidth * 3 / 8 + 4);
    }
    Screen.TapKey("space");
    EXPECT_TRUE(player.WaitExit(KPatience));
}

TEST_F(PlayerE2E, ABlendFromRedToBlueShowsTheirMixMidway) {
    const std::string photo = Folder.Path() + "blue.png";
    ASSERT_TRUE(WritePng(photo, SquarePhoto(KBlue, false)));
    // Flat pictures, and the layer animation's captured frames (a zoomed photo makes the show
    // an animated one).
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "layer animation" : "flat pictures");
        TSlideShow project;
        // A long blend, so a busy machine draws some of its frames, and blue held: the show
        // keeps its time, and blue's own step would cut short a blend that started late.
        AddSlide(project, KRed, 1000, 0, 6000);
        AddSlide(project, KBlue, KHeldSlideTime, 45, 300, animated ? "blue.png" : "",
                 animated ? 20 : 0);
        const std::string show =
            Container(animated ? "blend-gl.show" : "blend.show", SaveProject(project),
                      FRAMEFEEDER_PROGRAM, {{"blue.png", photo}});
        TProcess player;
        Start(player, REELRUNNER_PROGRAM, {show});
        ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
        const auto red = std::chrono::steady_clock::now();
        ASSERT_TRUE(TXScreen::WaitFor([&] { return !Near(Centre(), KRed); }, KPatience))
            << Stderr();
        // Every colour on the way to blue.
        std::vector<TColor32> way;
        ASSERT_TRUE(TXScreen::WaitFor(
            [&] {
                way.push_back(Centre());
                return Near(way.back(), KBlue);
            },
            KPatience))
            << Stderr();
        EXPECT_LT(std::chrono::steady_clock::now() - red, 1000ms + 6000ms + KLateness)
            << "red's time and the blend's";
        std::ostringstream colours;
        for (const TColor32 c : way)
            colours << std::hex << c << " ";
        EXPECT_TRUE(
            std::any_of(way.begin(), way.end(), [](TColor32 c) { return MixOf(c, KRed, KBlue); }))
            << colours.str() << "\n"
            << Stderr();
        Screen.TapKey("space");
        EXPECT_TRUE(player.WaitExit(KPatience));
    }
}

TEST_F(PlayerE2E, AWipeRevealsTheWholeNewPictureBetweenTheBlackBars) {
    // A 16:9 show on the 4:3 screen plays in 640 x 360 from row 60; the wipe brings only the
    // band that changed in each of its frames.
    TSlideShow project;
    AddSlide(project, KRed, 1000, 41, 1500);
    AddSlide(project, KGreen, KHeldSlideTime, 45, 300);
    project.SetScreenProportion(sp16_9);
    project.WindowTitle = "e2e show";
    const std::string show = Container("wipe.show", project.SaveToText("", smxFileProject));
    TProcess player;
    Start(player, REELRUNNER_PROGRAM, {show});
    ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
    const auto red = std::chrono::steady_clock::now();
    EXPECT_TRUE(TXScreen::WaitFor(
        [&] {
            return Near(Screen.PixelAt(320, 70), KGreen) && Near(Screen.PixelAt(320, 410), KRed);
        },
        KPatience))
        << "no frame of the wipe between the colours\n"
        << Stderr();
    const auto allGreen = [&] {
        for (const int y : {61, 150, 240, 330, 418})
            for (const int x : {1, 160, 320, 480, 638})
                if (!Near(Screen.PixelAt(x, y), KGreen))
                    return false;
        return true;
    };
    EXPECT_TRUE(TXScreen::WaitFor(allGreen, KPatience)) << Stderr();
    EXPECT_LT(std::chrono::steady_clock::now() - red, 1000ms + 1500ms + KLateness)
        << "red's time and the wipe's";
    for (const int y : {2, 58, 422, 478})
        EXPECT_TRUE(Near(Screen.PixelAt(320, y), 0xFF000000)) << y;
    Screen.TapKey("space");
    EXPECT_TRUE(player.WaitExit(KPatience));
}

// A transition mask costs what a picture of the screen's size costs and never holds the window:
// masks that claim far more are refused, with one line, and their slides leave by a cut; a key
// ends the show at once wherever the show is.
TEST_F(PlayerE2E, HostileTransitionMasksAreRefusedAndAKeyStillEndsTheShowAtOnce) {
    struct TCase {
        const char* Name;
        std::function<TFileBytes()> Mask;
    } cases[] = {
        {"a JPEG 2000 file of 145 bytes claiming 10000 x 10000 pixels in four components",
         [] { return Jpeg2000Claiming(10000, 10000, 4, true); }},
        {"a progressive JPEG of 290 bytes claiming 8160 x 8160 pixels",
         [] { return JpegClaiming(8160, 8160, jcGrey, true); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string mask = Folder.Write("mask.jpg", c.Mask());
        TSlideShow project;
        project.EventEndShow = eesReplay;
        for (const TColor32 colour : {KRed, KGreen}) {
            AddSlide(project, colour, 1000, 46, 1000);
            project.GetSlide(project.CountSlides() - 1)->EffectMask = 7;
        }
        const std::string text =
            WithEveryElementText(SaveProject(project), "MaskFileName", "masks/7.jpg");
        const std::string show =
            Container("masks.show", text, FRAMEFEEDER_PROGRAM, {{"masks/7.jpg", mask}});
        TProcess player;
        Start(player, REELRUNNER_PROGRAM, {show});
        ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
        ASSERT_TRUE(WaitForColour(KGreen, KPatience)) << "the show goes on\n" << Stderr();
        // The player is well into the step to the next slide by now, the mask's decode with it.
        std::this_thread::sleep_for(1500ms);
        Screen.TapKey("space");
        const auto pressed = std::chrono::steady_clock::now();
        ASSERT_TRUE(player.WaitExit(KPatience));
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, KLateness);
        const std::string said = Stderr();
        const std::string refusal = "The transition mask \"masks/7.jpg\" is not used: ";
        EXPECT_NE(said.find(refusal), std::string::npos) << said;
        EXPECT_EQ(said.find(refusal), said.rfind(refusal)) << "told once\n" << said;
        EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
    }
}

// A show is a program of its own, often in a folder others share: fonts that anyone but the user
// and root could change beside it are left unread, each named with the reason, and the show
// plays.
TEST_F(PlayerE2E, FontsBesideTheShowThatOthersCouldChangeAreLeftUnread) {
    const auto font =
        ReadWholeFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    ASSERT_TRUE(font);
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    struct TCase {
        const char* Name;
        bool Possible;
        std::function<void(const std::string& fonts)> Make;
        const char* Reason;
    } cases[] = {
        {"a fonts folder every user may write to", true,
         [](const std::string& fonts) { fs::permissions(fonts, fs::perms::all); },
         "every user may write to it"},
        {"a fonts folder another user made", other != nullptr,
         [other](const std::string& fonts) {
             ASSERT_EQ(::chown(fonts.c_str(), other->pw_uid, other->pw_gid), 0);
         },
         "it belongs to another user"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Possible) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": only root can act as another user here\n";
            continue;
        }
        const TTestFolder shared;
        TSlideShow project;
        AddSlide(project, KRed, 1000, 45, 0);
        const std::string show = shared.Path() + "fonts.show";
        {
            TShowOptions options;
            options.OutPath = show;
            options.PlayerPath = REELRUNNER_PROGRAM;
            options.RendererPath = FRAMEFEEDER_PROGRAM;
            options.ProjectPath = shared.Write("fonts.xml", Utf16File(SaveProject(project)));
            ASSERT_TRUE(BuildShow(options));
        }
        const std::string planted = shared.Write("Fonts/planted.ttf", font.Value());
        c.Make(shared.Path() + "Fonts");
        // The show plays itself, as the program beside those fonts.
        TProcess player;
        Start(player, show, {show});
        ASSERT_TRUE(WaitForColour(KRed, KPatience)) << Stderr();
        Screen.TapKey("space");
        ASSERT_TRUE(player.WaitExit(KPatience));
        EXPECT_NE(Stderr().find("The font " + planted + " is not used: "), std::string::npos)
            << Stderr();
        EXPECT_NE(Stderr().find(c.Reason), std::string::npos) << Stderr();
    }
}

// Whether the process holds the file at Path open, by that name.
bool HoldsOpen(pid_t pid, const std::string& path) {
    std::error_code error;
    for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && fd != end; fd.increment(error))
        if (fs::read_symlink(fd->path(), error) == path)
            return true;
    return false;
}

// Someone who may write the show's folder renames the show away and puts a named pipe in its
// place: before the player has looked at it, the player names the file and fails; at any moment
// after, the show plays from the file the player checked, its photo and all (the renderer reads
// that file too, never the pipe), and what ends it leaves nothing behind.
TEST_F(PlayerE2E, AShowRenamedToAPipeOnceChecked) {
    const std::string photo = Folder.Path() + "blue.png";
    ASSERT_TRUE(WritePng(photo, SquarePhoto(KBlue, false)));
    TSlideShow project;
    AddSlide(project, KGreen, 1000, 45, 0, "blue.png");
    const std::string text = SaveProject(project);
    enum class TSwap { BeforeTheStart, OnceHeldOpen, AsTheRendererStarts };
    const struct {
        const char* Name;
        TSwap When;
        bool ByKey; // else by SIGTERM
    } cases[] = {
        {"before the player's start", TSwap::BeforeTheStart, true},
        {"once the player holds the show open", TSwap::OnceHeldOpen, false},
        {"as the renderer starts", TSwap::AsTheRendererStarts, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = std::string("swap-") + std::to_string(int(c.When)) + ".show";
        const std::string show = Folder.Path() + name, moved = show + ".moved";
        // The swap made at the very moment the renderer starts, by the renderer the show carries:
        // the player has checked the show long before.
        const std::string swapper = Folder.Write(
            name + ".renderer", "#!/bin/sh\nPATH=/usr/bin:/bin\nmv -- '" + show + "' '" + moved +
                                    "' && mkfifo -- '" + show + "' || exit 1\nexec '" +
                                    FRAMEFEEDER_PROGRAM + "' \"$@\"\n");
        ASSERT_EQ(::chmod(swapper.c_str(), 0755), 0);
        Container(name, text, c.When == TSwap::AsTheRendererStarts ? swapper : FRAMEFEEDER_PROGRAM,
                  {{"blue.png", photo}});
        const auto swap = [&] {
            ASSERT_EQ(::rename(show.c_str(), moved.c_str()), 0);
            ASSERT_EQ(::mkfifo(show.c_str(), 0600), 0);
        };
        TProcess player;
        if (c.When == TSwap::BeforeTheStart) {
            swap();
            // The show's program runs from its new name, asked to play the old one.
            Start(player, moved, {show});
            ASSERT_TRUE(player.WaitExit(KPatience)) << "held by the pipe\n" << Stderr();
            EXPECT_TRUE(WIFEXITED(player.Status) && WEXITSTATUS(player.Status) == 1)
                << player.Status;
            EXPECT_EQ(Stderr(), "reelrunner: \"" + show + "\": is not a regular file\n");
        } else {
            // The show plays itself, so the renderer it carries runs.
            Start(player, show, {show});
            if (c.When == TSwap::OnceHeldOpen) {
                ASSERT_TRUE(
                    TXScreen::WaitFor([&] { return HoldsOpen(player.Pid, show); }, KPatience))
                    << Stderr();
                swap();
            }
            // A renderer that took the pipe for the show would say so and leave the photo out.
            ASSERT_TRUE(TXScreen::WaitFor(
                [&] {
                    return Near(Centre(), KBlue) ||
                           Stderr().find("Frame Feeder") != std::string::npos;
                },
                KPatience))
                << Stderr();
            EXPECT_TRUE(Near(Centre(), KBlue)) << Stderr();
            EXPECT_EQ(Stderr().find("Frame Feeder"), std::string::npos) << Stderr();
            EXPECT_EQ(fs::status(show).type(), fs::file_type::fifo);
            if (c.ByKey)
                Screen.TapKey("space");
            else
                ::kill(player.Pid, SIGTERM);
            ASSERT_TRUE(player.WaitExit(KPatience)) << Stderr();
            EXPECT_TRUE(WIFEXITED(player.Status)) << player.Status;
            if (c.ByKey)
                EXPECT_EQ(WEXITSTATUS(player.Status), 0) << Stderr();
        }
        EXPECT_TRUE(
            TXScreen::WaitFor([&] { return CountProcesses("framefeeder") == 0; }, KPatience));
        EXPECT_EQ(LeftAfterWaiting([&] { return TempLeftovers(); }), std::vector<std::string>{});
    }
}
