// The design engine where size could run away: a layer reaching far beyond its page, printed and
// edited, a glow wider than the page, and a long line of dashes finer than a pixel. Each reports
// the pixels the layer holds and the process's peak resident size, so memory can be read next to
// time.

#include "design/DesignEngine.h"
#include "design/graphics/effects/FgeEffectGlow.h"
#include "design/graphics/paint/FgeStrokePolygon.h"
#include "design/page/FgePage.h"
#include "design/page/layers/FgeLayerPolygon.h"
#include "design/page/view/FgeView.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double PeakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct TDesign {
    TFgeOwned<TFgeView> View;
    TFgeLayerPolygon* Layer = nullptr;
    explicit TDesign(const TFloatRect& Location) {
        StartDesignEngine();
        View = FgeCreateOwned<TFgeView>();
        View->Format()->SetSize({300, 200});
        View->Resize(302, 202);
        View->Empty();
        Layer = TFgeLayerPolygon::Create(View->GetActivePage());
        Layer->BeginUpdate();
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
            Layer->Polygon().Add(FixedPoint(x, y));
        Layer->Fill()->SetSolid(0xFF204080);
        Layer->SetLocation(Location);
        Layer->EndUpdate(2);
    }
    void Report(benchmark::State& State) const {
        const int64_t held =
            int64_t(Layer->ContentBitmap().Width()) * Layer->ContentBitmap().Height() +
            int64_t(Layer->Buffer().Width()) * Layer->Buffer().Height();
        State.counters["layer_MB"] = double(held) * 4 / 1e6;
        State.counters["peak_rss_MB"] = PeakResidentMB();
    }
};

// A square of 2 x range(0) units round the page's middle, printed.
void BM_FarLayerPrint(benchmark::State& state) {
    const float half = float(state.range(0));
    TDesign design({150 - half, 100 - half, 150 + half, 100 + half});
    for (auto _ : state) {
        TBitmap32 printed;
        design.View->GetActivePage()->Print(printed);
        benchmark::DoNotOptimize(printed.Pixel(150, 100));
    }
    design.Report(state);
}
BENCHMARK(BM_FarLayerPrint)->Arg(100)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A square of 2 x range(0) units round the page's middle, its colour changed: just under and just
// over 4096 x 4096 pixels the edit costs what the page costs.
void BM_FarLayerEdit(benchmark::State& state) {
    const float half = float(state.range(0));
    TDesign design({150 - half, 100 - half, 150 + half, 100 + half});
    TColor32 colour = 0xFF204080;
    for (auto _ : state) {
        colour ^= 0x00FFFFFF;
        design.Layer->Fill()->SetSolid(colour);
    }
    design.Report(state);
}
BENCHMARK(BM_FarLayerEdit)->Arg(2000)->Arg(2100)->Unit(benchmark::kMillisecond);

// A glow of range(0) units round a small square, rendered again.
void BM_Glow(benchmark::State& state) {
    TDesign design({100, 50, 200, 150});
    auto* glow = design.Layer->Effects()->FindIs<TFgeEffectGlow>();
    glow->SetColor(0xFFFF0000);
    glow->SetEnable(true);
    for (auto _ : state) {
        glow->SetSmooth(float(state.range(0)));
        glow->SetSmooth(float(state.range(0)) + 1);
    }
    design.Report(state);
}
BENCHMARK(BM_Glow)->Arg(20)->Arg(3700)->Unit(benchmark::kMillisecond);

// A 250 000-pixel zig-zag stroked with dashes and gaps of a tenth of its width.
void BM_FineDashes(benchmark::State& state) {
    StartDesignEngine();
    auto stroke = FgeCreateOwned<TFgeStrokePolygon>();
    stroke->SetEnable(true);
    stroke->SetSolid(0xFF000000);
    stroke->SetStyle(ss_Dash);
    stroke->SetDashLength({0.1f, 0.1f});
    TPolygon32 zigzag;
    zigzag.SetClosed(false);
    for (int i = 0; i < 1400; ++i)
        zigzag.Add(FixedPoint(10.5 + (i / 2 % 10) * 2, i % 2 ? 190.0 : 10.0));
    for (auto _ : state) {
        TBitmap32 bitmap;
        (void)bitmap.SetSize(40, 200);
        stroke->BeginCache(&bitmap, bitmap.BoundsRect());
        stroke->DrawPolygon(bitmap, zigzag);
        stroke->EndCache();
        benchmark::DoNotOptimize(bitmap.Pixel(10, 100));
    }
    state.counters["peak_rss_MB"] = PeakResidentMB();
}
BENCHMARK(BM_FineDashes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
