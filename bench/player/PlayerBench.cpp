// The player as a user meets it, measured from outside: the real reelrunner program playing a real
// container with its real framefeeder, on a private 1920 x 1080 X server.
//
// - Start to first frame: from starting `reelrunner SHOW` to the first slide's picture on the
//   screen, for a show of 20 slides of 24-megapixel camera photos. The picture counts as shown
//   when three points of the screen (the centre and two points on the diagonal) hold the first
//   photo's colours there: its own blue, and red and green rising from the top left.
// - Peak memory: the highest sum of the resident memory of the player and the renderer, sampled
//   every 10 ms while the show plays once through and comes back to its first slide, beside each
//   process's own high-water mark.
//
// Both run for a flat show (one composed picture per slide) and an animated one (pan and zoom on
// every photo: OpenGL layers, five pictures per slide).
// - Transition masks: the player's own high-water mark while a show of a few slides, each left
//   through the mask transition, plays once through, and the time from a key to the player's end
//   pressed while the next slide's mask decodes; for a mask made for the screen, a JPEG 2000
//   file of 100 bytes that claims 10000 x 10000 grey pixels, and a progressive JPEG
//   of 496 scans over 8160 x 8160 pixels. The photos are made once into a cache
// folder (BenchPhotos.h); the containers are built afresh in a temporary folder by each run.
// RR_BENCH_PLAYER and RR_BENCH_RENDERER name other builds of the two programs to measure, so
// that two builds can be set side by side on the same machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "bench/player/BenchPhotos.h"
#include "bench/player/BenchShow.h"
#include "bench/player/PlayerProcess.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "platform/ui/testing/XScreen.h"
#include "platform/ui/testing/XvfbServer.h"
#include "tests/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr int KScreenWidth = 1920, KScreenHeight = 1080;
constexpr int KSlides = 20;
constexpr int KMaskSlides = 4;
constexpr const char* KWindowTitle = "player benchmark";

TXScreen* Screen = nullptr;
TTestFolder* Work = nullptr;

// The programs measured: these builds' own, unless the environment names others (to set two
// builds side by side).
std::string Program(const char* variable, const char* built) {
    const char* other = std::getenv(variable);
    return other && *other ? other : built;
}
const std::string& PlayerProgram() {
    static const std::string program = Program("RR_BENCH_PLAYER", REELRUNNER_PROGRAM);
    return program;
}
const std::string& RendererProgram() {
    static const std::string program = Program("RR_BENCH_RENDERER", FRAMEFEEDER_PROGRAM);
    return program;
}

bool Near(int value, int expected, int tolerance) {
    return value >= expected - tolerance && value <= expected + tolerance;
}

// The first photo covers the screen (its sides cut off, never its middle), so its colours at
// these points follow from the gradients alone, within the grain and the scaling.
bool FirstSlideShown() {
    struct TProbe {
        int X, Y;
        bool RedGreenLow, RedGreenHigh;
    };
    constexpr TProbe probes[] = {{KScreenWidth / 2, KScreenHeight / 2, false, false},
                                 {KScreenWidth / 4, KScreenHeight / 4, true, false},
                                 {KScreenWidth * 3 / 4, KScreenHeight * 3 / 4, false, true}};
    for (const TProbe& probe : probes) {
        const TColor32 pixel = Screen->PixelAt(probe.X, probe.Y);
        const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
        if (!Near(b, KFirstBlue + KGrain / 2, 30))
            return false;
        const bool low = r < 110 && g<110, high = r> 145 && g > 145;
        const bool middle = Near(r, 127, 30) && Near(g, 127, 30);
        if (probe.RedGreenLow ? !low : probe.RedGreenHigh ? !high : !middle)
            return false;
    }
    return true;
}

// Every other photo is far less blue than the first, all over, and lit in the middle: the
// screen has moved on to another slide, not merely through a dark frame.
bool OtherSlideShown() {
    for (const TPoint probe :
         {TPoint{KScreenWidth / 2, KScreenHeight / 2}, TPoint{KScreenWidth / 4, KScreenHeight / 4},
          TPoint{KScreenWidth * 3 / 4, KScreenHeight * 3 / 4}})
        if ((Screen->PixelAt(probe.X, probe.Y) & 0xFF) > KFirstBlue - 40)
            return false;
    const TColor32 middle = Screen->PixelAt(KScreenWidth / 2, KScreenHeight / 2);
    return Near(middle >> 16 & 0xFF, 127, 40) && Near(middle >> 8 & 0xFF, 127, 40);
}

bool PlayerWindowShown() {
    for (const std::string& name : Screen->MappedWindowNames())
        if (name == KWindowTitle)
            return true;
    return false;
}

// The show the settings describe, built into the folder; nothing, saying why, when it cannot be.
std::string BuiltShow(const std::string& Folder, const TBenchShowSpec& Settings) {
    TResult<std::string> container = BuildBenchShow(Folder, Settings);
    if (!container) {
        fmt::print(stderr, "bench_player: {}\n", container.Error());
        return "";
    }
    return container.Value();
}

// The container of the flat or the animated show, built once per run of this program.
const std::string& Container(bool animated) {
    static std::map<bool, std::string> built;
    std::string& path = built[animated];
    if (!path.empty())
        return path;
    const std::string folder = Work->Path() + (animated ? "animated" : "flat");
    std::filesystem::create_directories(folder);
    TBenchShowSpec spec;
    spec.PlayerProgram = PlayerProgram();
    spec.RendererProgram = RendererProgram();
    spec.Slides = KSlides;
    spec.Animated = animated;
    path = BuiltShow(folder, spec);
    return path;
}

// The container for the benchmark's argument (0 flat, 1 animated); nothing, and the benchmark
// skipped, when it cannot be built.
const std::string* ContainerFor(benchmark::State& state) {
    const std::string& container = Container(state.range(0) != 0);
    if (container.empty()) {
        state.SkipWithError("no show container");
        return nullptr;
    }
    return &container;
}

std::string ShowLabel(bool animated) {
    return fmt::format("{}, {} slides of 24 MP photos, {}x{}", animated ? "animated" : "flat",
                       KSlides, KScreenWidth, KScreenHeight);
}

double Milliseconds(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool WaitUntil(const auto& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
    const auto until = TClock::now() + timeout;
    while (!done()) {
        if (TClock::now() > until)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

void BM_PlayerStartToFirstFrame(benchmark::State& state) {
    const std::string* container = ContainerFor(state);
    if (!container)
        return;
    double window = 0, renderer = 0, afterRenderer = 0;
    for (auto _ : state) {
        // A screen still showing the last run's picture would end this run at once.
        if (!WaitUntil([] { return !FirstSlideShown(); }, 10s, 20ms)) {
            state.SkipWithError("the screen still shows the first slide");
            break;
        }
        TPlayerProcess player(PlayerProgram(), *container, Work->Path() + "run", *Screen);
        std::optional<TClock::time_point> windowAt, rendererAt;
        const bool shown = WaitUntil(
            [&] {
                if (!windowAt && PlayerWindowShown())
                    windowAt = TClock::now();
                if (!rendererAt && player.Renderer())
                    rendererAt = TClock::now();
                return FirstSlideShown() || !player.Running();
            },
            30s, 2ms);
        const auto at = TClock::now();
        if (!shown || !player.Running()) {
            state.SkipWithError(("the first slide did not show: " + player.Stderr()).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(at - player.StartTime()).count());
        window += windowAt ? Milliseconds(*windowAt - player.StartTime()) : 0;
        renderer += rendererAt ? Milliseconds(*rendererAt - player.StartTime()) : 0;
        afterRenderer += rendererAt ? Milliseconds(at - *rendererAt) : 0;
    }
    // When the window showed and the renderer started, and how long the first slide took from
    // there.
    const auto average = [&](double sum) {
        return benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
    };
    state.counters["window_ms"] = average(window);
    state.counters["renderer_ms"] = average(renderer);
    state.counters["from_renderer_ms"] = average(afterRenderer);
    state.SetLabel(ShowLabel(state.range(0) != 0));
}
BENCHMARK(BM_PlayerStartToFirstFrame)
    ->ArgName("animated")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Waits for the first slide, then for another one, then for the first again after a whole pass
// of Slides slides, calling Look at each look; a player that ends or a show that does not play
// through within its bound skips the benchmark, saying so.
bool PlayedThrough(benchmark::State& state, TPlayerProcess& player, int Slides,
                   const std::function<void()>& Look) {
    int phase = 0;
    const bool passed = WaitUntil(
        [&] {
            Look();
            if (phase == 1 ? OtherSlideShown() : FirstSlideShown())
                ++phase;
            return phase == 3 || !player.Running();
        },
        std::chrono::milliseconds(Slides * 2 * 1600) + 60s, 10ms);
    if (passed && player.Running())
        return true;
    state.SkipWithError(("the show did not play through: " + player.Stderr()).c_str());
    return false;
}

void BM_PlayerPeakMemory(benchmark::State& state) {
    const std::string* container = ContainerFor(state);
    if (!container)
        return;
    constexpr double KMiB = 1024;
    int64_t peakSum = 0;
    TResidentMemory playerPeak, rendererPeak;
    for (auto _ : state) {
        if (!WaitUntil([] { return !FirstSlideShown(); }, 10s, 20ms)) {
            state.SkipWithError("the screen still shows the first slide");
            break;
        }
        TPlayerProcess player(PlayerProgram(), *container, Work->Path() + "run", *Screen);
        if (!PlayedThrough(state, player, KSlides, [&] {
                peakSum =
                    std::max(peakSum, player.PlayerMemory().Now + player.RendererMemory().Now);
            }))
            break;
        playerPeak = player.PlayerMemory();
        rendererPeak = player.RendererMemory();
    }
    state.counters["peak_sum_MiB"] = double(peakSum) / KMiB;
    state.counters["player_hwm_MiB"] = double(playerPeak.Peak) / KMiB;
    state.counters["renderer_hwm_MiB"] = double(rendererPeak.Peak) / KMiB;
    state.counters["hwm_sum_MiB"] = double(playerPeak.Peak + rendererPeak.Peak) / KMiB;
    state.SetLabel(ShowLabel(state.range(0) != 0));
}
BENCHMARK(BM_PlayerPeakMemory)
    ->ArgName("animated")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// A colour ramp of width x height across, with soft bands, as a photo made into a mask has.
TBitmap32 MaskPhoto(int32_t Width, int32_t Height) {
    TBitmap32 picture;
    if (!picture.SetSize(Width, Height))
        return picture;
    for (int32_t y = 0; y < Height; ++y) {
        TColor32* row = picture.Row(y).data();
        for (int32_t x = 0; x < Width; ++x) {
            const uint8_t ramp = uint8_t(int64_t(x) * 191 / Width + ((y / 97) % 2) * 40);
            row[x] = Color32(ramp, uint8_t(ramp / 2 + 60), uint8_t(255 - ramp));
        }
    }
    return picture;
}

// The masks of the mask benchmark, made once into the work folder: 0 a grey ramp made for the
// screen, 1 a JPEG 2000 header claiming far more than a screen, 2 a progressive JPEG of many
// scans over a large picture, 3 a photo of 24 megapixels as a progressive colour JPEG, 4 a colour
// JPEG 2000 of the screen's size in six resolution levels.
std::string MaskFile(int64_t Kind) {
    const std::string path = Work->Path() + fmt::format("mask{}.jpg", Kind);
    if (FileExists(path))
        return path;
    TFileBytes bytes;
    if (Kind == 1) {
        bytes = Jpeg2000Claiming(10000, 10000, 1, true);
    } else if (Kind == 2) {
        bytes = JpegOfManyScans(8160, 8160, 496);
    } else if (Kind == 3) {
        bytes = EncodeJpeg(MaskPhoto(6000, 4000), 90, jcRgb, {}, true, js420);
    } else if (Kind == 4) {
        bytes = EncodeJpeg2000(MaskPhoto(KScreenWidth, KScreenHeight), false, true, 6);
    } else {
        TBitmap32 picture;
        if (!picture.SetSize(KScreenWidth, KScreenHeight))
            return "";
        for (int32_t x = 0; x < picture.Width(); ++x)
            picture.FillRect({x, 0, x + 1, picture.Height()},
                             Gray32(uint8_t(x * 255 / picture.Width())));
        bytes = EncodeJpeg(picture, 90, jcGrey);
    }
    return WriteWholeFile(path, bytes.data(), bytes.size()) ? path : "";
}

const std::string& MaskContainer(int64_t Kind) {
    static std::map<int64_t, std::string> built;
    std::string& path = built[Kind];
    if (!path.empty())
        return path;
    const std::string folder = Work->Path() + fmt::format("masked{}", Kind);
    std::filesystem::create_directories(folder);
    TBenchShowSpec spec;
    spec.PlayerProgram = PlayerProgram();
    spec.RendererProgram = RendererProgram();
    spec.Slides = KMaskSlides;
    spec.MaskFile = MaskFile(Kind);
    if (spec.MaskFile.empty())
        return path;
    path = BuiltShow(folder, spec);
    return path;
}

void BM_PlayerTransitionMask(benchmark::State& state) {
    const std::string& container = MaskContainer(state.range(0));
    if (container.empty()) {
        state.SkipWithError("no show container");
        return;
    }
    constexpr double KMiB = 1024;
    TResidentMemory playerPeak;
    double endMs = 0;
    for (auto _ : state) {
        if (!WaitUntil([] { return !FirstSlideShown(); }, 10s, 20ms)) {
            state.SkipWithError("the screen still shows the first slide");
            break;
        }
        TPlayerProcess player(PlayerProgram(), container, Work->Path() + "run", *Screen);
        if (!PlayedThrough(state, player, KMaskSlides, [&] { playerPeak = player.PlayerMemory(); }))
            break;
        // Well into the first slide again: the step to the next one, and its mask, come next.
        std::this_thread::sleep_for(900ms);
        playerPeak = player.PlayerMemory();
        const auto pressed = TClock::now();
        if (!player.End(60s)) {
            state.SkipWithError("a key did not end the player");
            break;
        }
        endMs = Milliseconds(TClock::now() - pressed);
    }
    state.counters["player_hwm_MiB"] = double(playerPeak.Peak) / KMiB;
    state.counters["key_to_end_ms"] = endMs;
    constexpr const char* KKinds[] = {
        "a mask made for the screen", "a JPEG 2000 header claiming 10000 x 10000",
        "a JPEG of 496 scans over 8160 x 8160", "a progressive colour JPEG of 6000 x 4000",
        "a colour JPEG 2000 of the screen's size"};
    state.SetLabel(fmt::format("{} slides left through {}, {}x{}", KMaskSlides,
                               KKinds[state.range(0)], KScreenWidth, KScreenHeight));
}
BENCHMARK(BM_PlayerTransitionMask)
    ->ArgName("mask")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!FileExists(PlayerProgram()) || !FileExists(RendererProgram())) {
        fmt::print(stderr, "bench_player: build reelrunner and framefeeder first\n");
        return 1;
    }
    TXvfbServer server(KScreenWidth, KScreenHeight);
    if (!server.Started()) {
        fmt::print(stderr, "bench_player: Xvfb did not start\n");
        return 1;
    }
    TXScreen screen;
    TTestFolder work;
    Screen = &screen;
    Work = &work;
    benchmark::AddCustomContext("load average at start", LoadAverage());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
