// The bitmap platform's hot paths: shrinking a camera picture to slide size with each resampler,
// and blending two full-HD pictures beside a plain copy of the same bytes.

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/KernelResampler.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/gr32/NearestResampler.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

// A smooth opaque picture with some noise, so no loop can skip work.
TBitmap32 Photo(int32_t width, int32_t height, uint8_t alpha) {
    TBitmap32 b;
    b.SetSize(width, height);
    std::mt19937 random(1);
    for (int32_t y = 0; y < height; ++y) {
        TColor32* row = b.Row(y).data();
        for (int32_t x = 0; x < width; ++x)
            row[x] = Color32(uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                             uint8_t(random() & 63), alpha);
    }
    return b;
}

std::unique_ptr<TBitmap32Resampler> MakeResampler(int64_t kind) {
    switch (kind) {
    case 0:
        return std::make_unique<TNearestResampler>();
    case 1:
        return std::make_unique<TDraftResampler>();
    case 2:
        return std::make_unique<TLinearResampler>();
    default: {
        auto kernel = std::make_unique<TKernelResampler>();
        kernel->SetKernel(std::make_unique<TCubicKernel>());
        return kernel;
    }
    }
}

// As a picture is fitted to a slide: drawn blended (merge) onto a cleared bitmap.
void BM_Resize6000x4000To1920x1280(benchmark::State& state) {
    TBitmap32 source = Photo(6000, 4000, 255);
    source.SetDrawMode(dmBlend);
    source.SetCombineMode(cmMerge);
    source.SetResampler(MakeResampler(state.range(0)));
    TBitmap32 target;
    for (auto _ : state) {
        target.SetSize(1920, 1280);
        target.Draw(target.BoundsRect(), source.BoundsRect(), source);
        benchmark::DoNotOptimize(target.Bits());
    }
    const char* names[] = {"nearest", "draft", "linear", "kernel (cubic)"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_Resize6000x4000To1920x1280)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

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
