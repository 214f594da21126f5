// Every item of the player's catalogue at full HD and 4K in 32 bits, each a whole run between
// two grainy pictures, untimed, on the worker thread as the player runs it, through a picture
// control whose presenter shows nothing: frames per second from the start of the run (its
// OnStartTransition) to the new picture shown at its end, the pass's own set-up and clean-up
// included; capturing the pictures before the run is not. The mask transition gets a grey ramp
// as its mask, as a slide gives it one. Beside them a memcpy of one 32-bit frame in the same
// run, the floor any frame costs.

#include "bench/support/BenchSupport.h"
#include "bench/support/FrameFloor.h"
#include "platform/gdi/Presenter.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/win/MessageLoop.h"
#include "transitions/catalogue/TransitionCatalogue.h"
#include "transitions/effects/BmpMaskTransition.h"
#include "transitions/engine/TEImage.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Shows nothing; counts the worker's presents (the run's frames and its last picture) and notes
// when the last came.
class TCountingPresenter : public TPresenter {
  public:
    void SetSize(int32_t, int32_t) override {}
    void Present(TConstDibView, std::span<const TRect>, TPoint) override {
        if (std::this_thread::get_id() == FGui)
            return;
        ++Presents;
        Last = TClock::now().time_since_epoch().count();
    }
    std::atomic<int64_t> Presents{0};
    std::atomic<TClock::rep> Last{0};

  private:
    std::thread::id FGui = std::this_thread::get_id();
};

// A grey mask falling from white at the left to black at the right: every level occurs.
TDib RampMask(int32_t Width, int32_t Height) {
    std::vector<uint8_t> levels(size_t(Width) * size_t(Height));
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(255 - int64_t(i % size_t(Width)) * 255 / std::max(Width - 1, 1));
    return GreyMaskPicture(Width, Height, levels);
}

void RunItem(benchmark::State& state, int32_t Item) {
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    TScreenDeviceScope screen(pf32bit);
    ScreenPixelFormat(true);
    auto effect = CreateCatalogueItem(Item);
    effect->SetMilliseconds(0);
    const TDib mask = RampMask(width, height);
    if (auto* masked = dynamic_cast<TBmpMaskTransition*>(effect.get()))
        masked->SetMask(&mask);
    TMessageLoop loop;
    auto presenter = std::make_unique<TCountingPresenter>();
    TCountingPresenter& counter = *presenter;
    TTEImage image(loop, std::move(presenter));
    image.SetSize(width, height);
    const TBitmap32 from = GrainyPicture({width, height, 0, 63, 255, 1});
    const TBitmap32 to = GrainyPicture({width, height, 128, 63, 255, 2});
    TClock::rep started = 0;
    effect->OnStartTransition = [&](TTETransitionDevice*) {
        started = TClock::now().time_since_epoch().count();
    };
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (!image.SetPicture(from) || !image.PrepareTransition(*effect, true) ||
            !image.SetPicture(to)) {
            state.SkipWithError("the transition cannot be prepared");
            return;
        }
        loop.ProcessMessages();
        counter.Presents = 0;
        image.ExecuteTransition(false);
        while (image.TransitionPrepared())
            loop.HandleMessage(std::chrono::milliseconds(1));
        const double run =
            std::chrono::duration<double>(TClock::duration(counter.Last - started)).count();
        state.SetIterationTime(run);
        seconds += run;
        // Every frame is presented, then the new picture once more.
        frames += std::max<int64_t>(counter.Presents - 1, 0);
    }
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] = benchmark::Counter(seconds > 0 ? double(frames) / seconds : 0);
}

BENCHMARK(BM_MemcpyFrame)->Apply(Sizes);

// One benchmark per item; a whole run is long enough to time on its own.
const bool KItemsRegistered = [] {
    for (int32_t item = 0; item < KCatalogueCount; ++item)
        benchmark::RegisterBenchmark(
            fmt::format("Item{:02}_{}", item, PlayerCatalogue()[size_t(item)].ClassName).c_str(),
            [item](benchmark::State& state) { RunItem(state, item); })
            ->Args({1920, 1080})
            ->Args({3840, 2160})
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
