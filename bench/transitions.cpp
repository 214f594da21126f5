// Transitions: the cross-fade and the mask transition (smoothed, as the player runs it, and
// without smoothing) at full HD and 4K in 32 bits, run untimed through the picture control on
// this thread with a presenter that shows nothing, frames counted per second; beside them a
// memcpy of one frame, the floor any frame costs.

#include "bench/support/BenchSupport.h"
#include "bench/support/FrameFloor.h"
#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "transitions/effects/BlendTransition.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/engine/TEImage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A grey mask with a ramp across and grain, so every level occurs.
TDib GrainyMask(int32_t Width, int32_t Height) {
    std::vector<uint8_t> levels(size_t(Width) * size_t(Height));
    uint32_t seed = 7;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            levels[size_t(y) * size_t(Width) + size_t(x)] =
                uint8_t((x * 255 / Width + (seed >> 28)) & 255);
        }
    return GreyMaskPicture(Width, Height, levels);
}

// Whole runs of an effect between two grainy pictures; the counter is frames per second.
void RunTransition(benchmark::State& state, TTransitionEffect& effect) {
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    TScreenDeviceScope screen(pf32bit);
    ScreenPixelFormat(true);
    TMessageLoop loop;
    TTEImage image(loop, std::make_unique<TNullPresenter>());
    image.SetSize(width, height);
    const TBitmap32 from = GrainyPicture({width, height, 0, 63, 255, 1});
    const TBitmap32 to = GrainyPicture({width, height, 128, 63, 255, 2});
    int64_t frames = 0;
    int32_t counted = 0;
    effect.OnEndTransition = [&](TTETransitionDevice* device) {
        counted = device->Data() ? device->Data()->TotalFrameIndex : 0;
    };
    for (auto _ : state) {
        state.PauseTiming();
        if (!image.SetPicture(from) || !image.PrepareTransition(effect, true) ||
            !image.SetPicture(to)) {
            state.SkipWithError("the transition cannot be prepared");
            return;
        }
        state.ResumeTiming();
        counted = 0;
        image.ExecuteTransition(true);
        frames += counted;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_Blend(benchmark::State& state) {
    TBlendTransition blend;
    RunTransition(state, blend);
}

void BM_MaskSmooth(benchmark::State& state) {
    TBmpMaskTransition mask;
    const TDib picture = GrainyMask(int32_t(state.range(0)), int32_t(state.range(1)));
    mask.SetMask(&picture);
    mask.SetSmoothingLevel(5);
    RunTransition(state, mask);
}

void BM_Mask(benchmark::State& state) {
    TBmpMaskTransition mask;
    const TDib picture = GrainyMask(int32_t(state.range(0)), int32_t(state.range(1)));
    mask.SetMask(&picture);
    RunTransition(state, mask);
}

BENCHMARK(BM_MemcpyFrame)->Apply(Sizes);
BENCHMARK(BM_Blend)->Apply(Sizes);
BENCHMARK(BM_MaskSmooth)->Apply(Sizes);
BENCHMARK(BM_Mask)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
