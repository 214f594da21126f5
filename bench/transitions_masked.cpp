// Mask-driven transitions (wipe, block, circle, diagonal, interlaced, radial, waterfall) with the
// player's settings at full HD and 4K in 32 bits, run untimed through the picture control on
// this thread with a presenter that shows nothing, frames counted per second; beside them a
// memcpy of one frame, the floor any frame costs.

#include "bench/support/BenchSupport.h"
#include "bench/support/FrameFloor.h"
#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"
#include "transitions/masked/BlockTransition.h"
#include "transitions/masked/CircleTransition.h"
#include "transitions/masked/DiagonalTransition.h"
#include "transitions/masked/InterlacedTransition.h"
#include "transitions/masked/RadialTransition.h"
#include "transitions/masked/WaterfallTransition.h"
#include "transitions/masked/WipeTransition.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// The player's list items of the mask-driven classes, with their settings.
struct TItem {
    // Passed unchanged to RegisterBenchmark as the benchmark's name.
    const char* Name;
    // Builds a new effect for the control's width; only the block items read the width, and every
    // other item ignores it.
    std::function<std::unique_ptr<TTransitionEffect>(int32_t Width)> Make;
};

// Builds the items that differ only in the style and smoothing numbers given to the effect's
// setters, such as circle (1, 0) against circle (1, 5).
template <class T> std::unique_ptr<TTransitionEffect> Masked(uint16_t Style, uint16_t Smoothing) {
    auto effect = std::make_unique<T>();
    effect->SetStyle(Style);
    effect->SetSmoothingLevel(Smoothing);
    return effect;
}

// The player sizes the blocks from the control's width before every run.
std::unique_ptr<TTransitionEffect> Blocks(int32_t Width, bool Puzzle) {
    auto block = std::make_unique<TBlockTransition>();
    block->SetPuzzle(Puzzle);
    // Square blocks, each a 24th of the width: 1920 gives 80 pixels and 3840 gives 160.
    block->SetBlockWidth(Width / 24);
    // Read back from the effect, so the height equals whatever width the setter actually stored.
    block->SetBlockHeight(block->BlockWidth());
    return block;
}

// Builds the items set by direction alone; style and smoothing are left as the effect sets them.
template <class T> std::unique_ptr<TTransitionEffect> Directed(TTEEffectDirection Direction) {
    auto effect = std::make_unique<T>();
    effect->SetDirection(Direction);
    return effect;
}

// RunItem calls each maker once per size, so every size gets its own effect built for that width.
const TItem kItems[] = {
    {"Item01_block", [](int32_t w) { return Blocks(w, false); }},
    {"Item02_puzzle", [](int32_t w) { return Blocks(w, true); }},
    {"Item04_circle", [](int32_t) { return Masked<TCircleTransition>(1, 0); }},
    {"Item05_circle_smooth", [](int32_t) { return Masked<TCircleTransition>(1, 5); }},
    {"Item06_circle_corner_smooth", [](int32_t) { return Masked<TCircleTransition>(2, 5); }},
    {"Item07_circle_edge_smooth", [](int32_t) { return Masked<TCircleTransition>(3, 5); }},
    {"Item08_diagonal_smooth", [](int32_t) { return Masked<TDiagonalTransition>(1, 5); }},
    {"Item09_diagonal_two_sweeps", [](int32_t) { return Masked<TDiagonalTransition>(2, 5); }},
    {"Item14_interlaced", [](int32_t) { return Masked<TInterlacedTransition>(1, 0); }},
    {"Item15_interlaced_outlines_smooth",
     [](int32_t) { return Masked<TInterlacedTransition>(2, 2); }},
    {"Item25_radial_smooth", [](int32_t) { return Masked<TRadialTransition>(1, 5); }},
    {"Item26_radial_two_rays_smooth", [](int32_t) { return Masked<TRadialTransition>(2, 5); }},
    {"Item27_radial_four_rays_smooth", [](int32_t) { return Masked<TRadialTransition>(3, 5); }},
    {"Item28_radial_edge_smooth", [](int32_t) { return Masked<TRadialTransition>(4, 5); }},
    {"Item37_waterfall_down", [](int32_t) { return Directed<TWaterfallTransition>(tedDown); }},
    {"Item38_waterfall_left", [](int32_t) { return Directed<TWaterfallTransition>(tedLeft); }},
    {"Item39_waterfall_right", [](int32_t) { return Directed<TWaterfallTransition>(tedRight); }},
    {"Item40_waterfall_up", [](int32_t) { return Directed<TWaterfallTransition>(tedUp); }},
    {"Item41_wipe_down", [](int32_t) { return Directed<TWipeTransition>(tedDown); }},
    {"Item42_wipe_up", [](int32_t) { return Directed<TWipeTransition>(tedUp); }},
    {"Item43_wipe_left", [](int32_t) { return Directed<TWipeTransition>(tedLeft); }},
    {"Item44_wipe_right", [](int32_t) { return Directed<TWipeTransition>(tedRight); }},
};

// Whole runs of an item between two grainy pictures; the counter is frames per second.
void RunItem(benchmark::State& state, const TItem& item) {
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    // Puts the screen device in 32 bits for this run only.
    TScreenDeviceScope screen(pf32bit);
    ScreenPixelFormat(true);
    TMessageLoop loop;
    // Nothing is shown, so the frames are counted from the device's TotalFrameIndex instead of
    // from presents.
    TTEImage image(loop, std::make_unique<TNullPresenter>());
    image.SetSize(width, height);
    const TBitmap32 from = GrainyPicture({width, height, 0, 63, 255, 1});
    const TBitmap32 to = GrainyPicture({width, height, 128, 63, 255, 2});
    // Built only after the width is known, so the block items size their blocks from it.
    const auto effect = item.Make(width);
    int64_t frames = 0;
    int32_t counted = 0;
    // Captures counted by reference; the effect and counted both live until the end of this
    // function.
    effect->OnEndTransition = [&](TTETransitionDevice* device) {
        // A device without data counts as zero frames.
        counted = device->Data() ? device->Data()->TotalFrameIndex : 0;
    };
    for (auto _ : state) {
        // Setting the pictures and preparing the effect stay outside the timed part.
        state.PauseTiming();
        // The effect is prepared while from is the picture, and to is set only after that.
        if (!image.SetPicture(from) || !image.PrepareTransition(*effect, true) ||
            !image.SetPicture(to)) {
            // Ends this benchmark with the error and runs no further iterations.
            state.SkipWithError("the transition cannot be prepared");
            return;
        }
        state.ResumeTiming();
        // Reset so that a run whose end callback never fires adds zero, not the previous run's
        // count.
        counted = 0;
        // With true the whole run happens on this thread, so the timed part covers every frame.
        image.ExecuteTransition(true);
        frames += counted;
    }
    // kIsRate divides the total by the timed seconds: 600 frames over 2 seconds gives 300
    // frames/s.
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// Runs during static initialisation, before BENCHMARK_MAIN. Capturing each item by reference works
// because kItems lives for the whole program.
const bool kRegistered = [] {
    // Registered first, so the frame-copy floor runs and is reported before the items.
    benchmark::RegisterBenchmark("MemcpyFrame", BM_MemcpyFrame)->Apply(Sizes);
    for (const TItem& item : kItems)
        benchmark::RegisterBenchmark(item.Name, [&item](benchmark::State& state) {
            RunItem(state, item);
        })->Apply(Sizes);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
