// The bitmap platform's hot paths: shrinking a camera picture to slide size with each resampler
// (the draft one also with the row loops of processors without wide vectors), and blending two
// full-HD pictures beside a plain copy of the same bytes.

#include "bench/support/BenchSupport.h"
#include "core/imaging/pictures/BitmapResize.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resample.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A smooth picture with some noise, so no loop can skip work.
TBitmap32 Photo(int32_t width, int32_t height, uint8_t alpha) {
    return GrainyPicture({.Width = width, .Height = height, .Grain = 63, .Alpha = alpha});
}

// As a picture is fitted to a slide: drawn blended (merge) onto a cleared bitmap.
void BM_Resize6000x4000To1920x1280(benchmark::State& state) {
    TBitmap32 source = Photo(6000, 4000, 255);
    source.SetDrawMode(dmBlend);
    source.SetCombineMode(cmMerge);
    source.SetResampler(MakeResampler(TResamplerType(state.range(0))));
    TBitmap32 target;
    for (auto _ : state) {
        target.SetSize(1920, 1280);
        target.Draw(target.BoundsRect(), source.BoundsRect(), source);
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetLabel(KResamplerNames[state.range(0)]);
}
BENCHMARK(BM_Resize6000x4000To1920x1280)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The draft resize with the row loops every processor runs, for machines without wide vectors.
void BM_DraftResize6000x4000To1920x1280Baseline(benchmark::State& state) {
    const TBitmap32 source = Photo(6000, 4000, 255);
    const TRect from = source.BoundsRect(), to = {0, 0, 1920, 1280};
    const TAxisWeights columns = AreaWeights(HorizontalSpan(to, to, from));
    const TAxisWeights rows = AreaWeights(VerticalSpan(to, to, from));
    const TRowCombiner merge = SelectRowCombiner(dmBlend, cmMerge, 255);
    TBitmap32 target;
    for (auto _ : state) {
        target.SetSize(1920, 1280);
        ResampleWeighted(target.View(), to, source.View(), columns, rows, merge,
                         TVectorIsa::Baseline);
        benchmark::DoNotOptimize(target.Bits());
    }
}
BENCHMARK(BM_DraftResize6000x4000To1920x1280Baseline)->Unit(benchmark::kMillisecond);

void Blend1920x1080(benchmark::State& state, TCombineMode mode) {
    TBitmap32 source = Photo(1920, 1080, 160);
    source.SetDrawMode(dmBlend);
    source.SetCombineMode(mode);
    TBitmap32 target = Photo(1920, 1080, 255);
    for (auto _ : state) {
        target.Draw(0, 0, source);
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.ByteSize()));
}

void BM_Blend1920x1080(benchmark::State& state) {
    Blend1920x1080(state, cmBlend);
}
BENCHMARK(BM_Blend1920x1080)->Unit(benchmark::kMicrosecond);

void BM_Merge1920x1080OntoOpaque(benchmark::State& state) {
    Blend1920x1080(state, cmMerge);
}
BENCHMARK(BM_Merge1920x1080OntoOpaque)->Unit(benchmark::kMicrosecond);

void BM_Memcpy1920x1080(benchmark::State& state) {
    const TBitmap32 source = Photo(1920, 1080, 160);
    TBitmap32 target = Photo(1920, 1080, 255);
    for (auto _ : state) {
        std::memcpy(target.Bits(), source.Bits(), source.ByteSize());
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.ByteSize()));
}
BENCHMARK(BM_Memcpy1920x1080)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
