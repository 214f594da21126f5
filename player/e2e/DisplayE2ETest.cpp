// The player on displays that offer less than the layer animation wants: an X server without
// OpenGL, an OpenGL too old for the animator, one without framebuffer objects. Each case plays a
// real animated show on its own Xvfb and looks at the screen: a window appears, the slides are
// neither black nor missing, and a transition shows a mix of the two slides, not black frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "core/imaging/pictures/PngWriter.h"
#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "player/e2e/E2EProcess.h"
#include "player/e2e/E2EShows.h"
#include "tests/TestSupport.h"

using namespace std::chrono_literals;

namespace {

constexpr int KScreenWidth = 640, KScreenHeight = 480;
constexpr TColor32 KRed = 0xFFE01010, KBlue = 0xFF1030E0;

// Two slides whose photos slowly zoom in, so the show plays as a layer animation: red, left
// through a six-second blend, then blue, held until the test ends the show. The long blend leaves
// mixed frames to see however slowly a loaded machine draws them.
std::string AnimatedProject(const std::string& RedPhoto, const std::string& BluePhoto) {
    TSlideShow show;
    show.SetScreenProportion(sp4_3);
    show.WindowTitle = "e2e show";
    const struct {
        std::string Photo;
        int Time, Effect, EffectTime;
    } slides[] = {{RedPhoto, 1500, 0, 6000}, {BluePhoto, KHeldSlideTime, 45, 300}};
    for (const auto& s : slides) {
        auto slide = std::make_unique<TSlide>(&show);
        slide->SetEffectIndex(s.Effect);
        slide->TimeDelay = s.Time;
        slide->EffectDelay = s.EffectTime;
        slide->ThemeEnabled = false;
        slide->AddObject(std::make_unique<TBackgroundObject>());
        auto image = std::make_unique<TImageObject>();
        image->FileName = s.Photo;
        image->Stretch = true;
        TEffectsObject& effects = image->EffectsObject();
        effects.IsDefault = false;
        effects.PanZoomEnabled = true;
        effects.ZoomValue = 20;
        slide->AddObject(std::move(image));
        show.AddSlide(std::move(slide), false);
    }
    return show.SaveToText("", smxFileProject);
}

struct TDisplayCase {
    const char* Name;
    std::vector<std::string> ServerOptions;
    std::vector<std::string> Environment;
    // The player says once on stderr that it plays without its layer animation.
    bool Flat;
};

void PrintTo(const TDisplayCase& c, std::ostream* out) {
    *out << c.Name;
}

class PlayerWindow : public testing::Test {
  protected:
    // A container of the animated show, built with the test's own player and renderer.
    std::string AnimatedContainer() {
        TBitmap32 red, blue;
        EXPECT_TRUE(red.SetSize(400, 300) && blue.SetSize(400, 300));
        red.Clear(KRed);
        blue.Clear(KBlue);
        const std::string redPath = Folder.Path() + "red.png";
        const std::string bluePath = Folder.Path() + "blue.png";
        EXPECT_TRUE(WritePng(redPath, red) && WritePng(bluePath, blue));
        TShowOptions options;
        options.Extra = {{"red.png", redPath}, {"blue.png", bluePath}};
        options.OutPath = Folder.Path() + "animated.show";
        options.PlayerPath = REELRUNNER_PROGRAM;
        options.RendererPath = FRAMEFEEDER_PROGRAM;
        options.ProjectPath =
            Folder.Write("animated.xml", Utf16Bytes(AnimatedProject("red.png", "blue.png"), false));
        EXPECT_TRUE(BuildShow(options));
        return options.OutPath;
    }
    void Start(TProcess& process, const std::string& show,
               const std::vector<std::string>& extraEnvironment) {
        StderrPath = Folder.Path() + "stderr.txt";
        const std::string temp = Folder.Path() + "tmp";
        (void)::mkdir(temp.c_str(), 0700);
        std::vector<std::string> env = {"DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                        "TMPDIR=" + temp,
                                        "XDG_RUNTIME_DIR=" + temp,
                                        "HOME=" + Folder.Path(),
                                        "ASAN_OPTIONS=detect_leaks=0",
                                        "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
        ASSERT_TRUE(process.Spawn({REELRUNNER_PROGRAM, show}, std::move(env), StderrPath));
    }
    std::string Stderr() const {
        std::ifstream in(StderrPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TTestFolder Folder;
    std::string StderrPath;
};

class DisplayE2E : public PlayerWindow, public testing::WithParamInterface<TDisplayCase> {};

// Runs until Done holds, writing the screen to $RR_E2E_SHOT when it does not.
bool WaitForScreen(TXScreen& screen, const std::function<bool(TColor32)>& Done,
                   std::chrono::milliseconds timeout, TColor32& seen) {
    const bool done = TXScreen::WaitFor(
        [&] { return Done(seen = screen.PixelAt(KScreenWidth / 2, KScreenHeight / 2)); }, timeout);
    if (!done)
        if (const char* shot = std::getenv("RR_E2E_SHOT"))
            (void)WritePng(shot, screen.Screenshot());
    return done;
}

} // namespace

TEST_P(DisplayE2E, AnimatedShowPlaysItsSlidesAndTransitionVisibly) {
    const TDisplayCase& c = GetParam();
    TXvfbServer server(KScreenWidth, KScreenHeight, c.ServerOptions);
    ASSERT_TRUE(server.Started());
    TXScreen screen;
    ASSERT_TRUE(screen.Connected());
    const std::string show = AnimatedContainer();
    TProcess player;
    Start(player, show, c.Environment);

    ASSERT_TRUE(TXScreen::WaitFor(
        [&] {
            const auto names = screen.MappedWindowNames();
            return std::count(names.begin(), names.end(), "e2e show") > 0 || !player.Running();
        },
        KPatience));
    ASSERT_TRUE(player.Running()) << Stderr();
    TColor32 seen = 0;
    EXPECT_TRUE(WaitForScreen(
        screen, [](TColor32 c) { return Near(c, KRed); }, KPatience, seen))
        << std::hex << seen << "\n"
        << Stderr();
    const auto red = std::chrono::steady_clock::now();
    // From red to blue every colour on the way is a mix of the two, never black.
    std::vector<TColor32> way;
    EXPECT_TRUE(WaitForScreen(
        screen,
        [&](TColor32 c) {
            if (way.empty() || way.back() != c)
                way.push_back(c);
            return Near(c, KBlue);
        },
        KPatience, seen));
    EXPECT_LT(std::chrono::steady_clock::now() - red, 1500ms + 6000ms + KLateness)
        << "red's time and the blend's";
    const bool mixed =
        std::any_of(way.begin(), way.end(), [](TColor32 c) { return MixOf(c, KRed, KBlue); });
    const bool black = std::any_of(way.begin(), way.end(), [](TColor32 c) {
        return (c >> 16 & 0xFF) < 0x40 && (c & 0xFF) < 0x40;
    });
    std::ostringstream colours;
    for (const TColor32 c : way)
        colours << std::hex << c << " ";
    EXPECT_TRUE(mixed && !black) << colours.str() << "\n" << Stderr();

    const std::string log = Stderr();
    const auto lines = std::count(log.begin(), log.end(), '\n');
    if (c.Flat) {
        EXPECT_EQ(lines, 1) << log;
        EXPECT_NE(log.find("without its layer animation"), std::string::npos) << log;
    } else {
        EXPECT_EQ(lines, 0) << log;
    }
    screen.TapKey("space");
    EXPECT_TRUE(player.WaitExit(KPatience));
    EXPECT_TRUE(WIFEXITED(player.Status));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayE2E,
    testing::Values(TDisplayCase{"FullOpenGL", {}, {}, false},
                    TDisplayCase{"NoGlx", {"-extension", "GLX"}, {}, true},
                    TDisplayCase{"OpenGL14", {}, {"MESA_GL_VERSION_OVERRIDE=1.4"}, false},
                    TDisplayCase{"OpenGL13", {}, {"MESA_GL_VERSION_OVERRIDE=1.3"}, true},
                    // GL 2.1 with only the older extension's framebuffer objects.
                    TDisplayCase{"OpenGL21WithoutArbFramebufferObjects",
                                 {},
                                 {"MESA_GL_VERSION_OVERRIDE=2.1",
                                  "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object"},
                                 false}),
    [](const testing::TestParamInfo<TDisplayCase>& info) { return info.param.Name; });

// A display on which no window can be made (here: one whose windows must all have a visual the
// server does not have) ends the player at once, with one line on stderr and a failure status.
TEST_F(PlayerWindow, NoWindowForTheShowEndsThePlayerWithOneLineAndAFailure) {
    TXvfbServer server(KScreenWidth, KScreenHeight);
    ASSERT_TRUE(server.Started());
    const std::string show = AnimatedContainer();
    TProcess player;
    Start(player, show, {"SDL_VIDEO_X11_WINDOW_VISUALID=0x7fffffff"});
    ASSERT_TRUE(player.WaitExit(KPatience)) << Stderr();
    ASSERT_TRUE(WIFEXITED(player.Status));
    EXPECT_NE(WEXITSTATUS(player.Status), 0);
    const std::string log = Stderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.rfind("reelrunner: no window for the show: ", 0), 0u) << log;
    // Nothing is left behind but the run folder of published windows (XDG_RUNTIME_DIR's).
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder.Path() + "tmp"))
        if (entry.path().filename() != "reelrunner" &&
            entry.path().parent_path().filename() != "reelrunner")
            ADD_FAILURE() << entry.path() << " is left";
}
