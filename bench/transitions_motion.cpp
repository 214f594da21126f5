// The moving-picture transitions with the player's settings (push, slide with the old picture
// squeezed, roll, page curl, drip) at full HD and 4K in 32 bits, run untimed through the picture
// control with a presenter that shows nothing, frames counted per second. "calling thread" runs
// redraw every frame on the effect's own bitmap; "worker" runs draw on the device's work bitmap,
// which push and slide scroll. Beside them a memcpy of one frame, the floor any frame costs.

#include "bench/support/BenchSupport.h"
#include "bench/support/FrameFloor.h"
#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"
#include "transitions/motion/DripTransition.h"
#include "transitions/motion/PageTransition.h"
#include "transitions/motion/PushTransition.h"
#include "transitions/motion/RollTransition.h"
#include "transitions/motion/SlideTransition.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <span>

namespace {

// Shows nothing; counts the frames presented.
class TCountingPresenter : public TPresenter {
  public:
    void SetSize(int32_t, int32_t) override {}
    void Present(TConstDibView, std::span<const TRect>, TPoint) override { ++Presents; }
    std::atomic<int64_t> Presents{0};
};

// Whole runs of an effect between two grainy pictures; the counter is frames per second.
void RunTransition(benchmark::State& state, TTransitionEffect& effect, bool worker) {
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    TScreenDeviceScope screen(pf32bit);
    ScreenPixelFormat(true);
    TMessageLoop loop;
    auto presenter = std::make_unique<TCountingPresenter>();
    TCountingPresenter& counter = *presenter;
    TTEImage image(loop, std::move(presenter));
    image.SetSize(width, height);
    const TBitmap32 from = GrainyPicture({width, height, 0, 63, 255, 1});
    const TBitmap32 to = GrainyPicture({width, height, 128, 63, 255, 2});
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!image.SetPicture(from) || !image.PrepareTransition(effect, true) ||
            !image.SetPicture(to)) {
            state.SkipWithError("the transition cannot be prepared");
            return;
        }
        counter.Presents = 0;
        state.ResumeTiming();
        image.ExecuteTransition(!worker);
        while (image.TransitionPrepared())
            loop.HandleMessage(std::chrono::milliseconds(1));
        // Every frame is presented, and then the new picture once more.
        frames += std::max<int64_t>(counter.Presents - 1, 0);
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

template <class TEffect>
void Run(benchmark::State& state, TTEEffectDirection direction, bool worker,
         void (*configure)(TEffect&) = nullptr) {
    TEffect effect;
    effect.SetDirection(direction);
    if (configure)
        configure(effect);
    RunTransition(state, effect, worker);
}

void Squeezed(TSlideTransition& slide) {
    slide.SetElasticSrc(true);
}

void BM_PushDown(benchmark::State& s) {
    Run<TPushTransition>(s, tedDown, false);
}
void BM_PushLeft(benchmark::State& s) {
    Run<TPushTransition>(s, tedLeft, false);
}
void BM_PushLeftWorker(benchmark::State& s) {
    Run<TPushTransition>(s, tedLeft, true);
}
void BM_SlideDown(benchmark::State& s) {
    Run<TSlideTransition>(s, tedDown, false, &Squeezed);
}
void BM_SlideLeft(benchmark::State& s) {
    Run<TSlideTransition>(s, tedLeft, false, &Squeezed);
}
void BM_SlideLeftWorker(benchmark::State& s) {
    Run<TSlideTransition>(s, tedLeft, true, &Squeezed);
}
void BM_RollDown(benchmark::State& s) {
    Run<TRollTransition>(s, tedDown, false);
}
void BM_RollLeft(benchmark::State& s) {
    Run<TRollTransition>(s, tedLeft, false);
}
void BM_PageLeft(benchmark::State& s) {
    Run<TPageTransition>(s, tedLeft, false);
}
void BM_PageDown(benchmark::State& s) {
    Run<TPageTransition>(s, tedDown, false);
}
void BM_DripRight(benchmark::State& s) {
    Run<TDripTransition>(s, tedRight, false);
}
void BM_DripDown(benchmark::State& s) {
    Run<TDripTransition>(s, tedDown, false);
}

BENCHMARK(BM_MemcpyFrame)->Apply(Sizes);
BENCHMARK(BM_PushDown)->Apply(Sizes);
BENCHMARK(BM_PushLeft)->Apply(Sizes);
BENCHMARK(BM_PushLeftWorker)->Apply(Sizes);
BENCHMARK(BM_SlideDown)->Apply(Sizes);
BENCHMARK(BM_SlideLeft)->Apply(Sizes);
BENCHMARK(BM_SlideLeftWorker)->Apply(Sizes);
BENCHMARK(BM_RollDown)->Apply(Sizes);
BENCHMARK(BM_RollLeft)->Apply(Sizes);
BENCHMARK(BM_PageLeft)->Apply(Sizes);
BENCHMARK(BM_PageDown)->Apply(Sizes);
BENCHMARK(BM_DripRight)->Apply(Sizes);
BENCHMARK(BM_DripDown)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
