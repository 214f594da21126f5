// The photo filters over a 24-megapixel picture, beside a plain copy of the same bytes. Each
// filter works in place, so every round filters what the last one left; the work per pixel does
// not depend on it.

#include "bench/support/BenchSupport.h"
#include "core/imaging/filters/AutoLevels.h"
#include "core/imaging/filters/BcsFilter.h"
#include "core/imaging/filters/ColorFilters.h"
#include "core/imaging/filters/FlipCrop.h"
#include "core/imaging/filters/HslFilter.h"
#include "core/imaging/filters/MaskFilters.h"
#include "core/imaging/filters/Mosaic.h"
#include "platform/gr32/Bitmap32.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

namespace {

// 6000 x 4000 is 24 million pixels, the size of a 24-megapixel camera picture.
constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

// A smooth opaque picture with some noise, so no loop can skip work.
TBitmap32 Photo(uint32_t seed) {
    // Picture and Overlay use different seeds, so the mask and overlay filters combine two
    // different pictures of the same size.
    return GrainyPicture({.Width = kWidth, .Height = kHeight, .Grain = 127, .Seed = seed});
}

TBitmap32& Picture() {
    // One picture is shared by every benchmark, so each starts from whatever the one before it
    // left. BM_Memcpy, registered first, overwrites it with the overlay's pixels.
    static TBitmap32 picture = Photo(1);
    return picture;
}

const TBitmap32& Overlay() {
    // It is never written, so it stays the seed-2 picture for the copy source, the mask and the
    // overlay.
    static const TBitmap32 overlay = Photo(2);
    return overlay;
}

// Applies the filter once per iteration to the shared picture and counts one full pass over its
// bytes for each iteration.
void Run(benchmark::State& state, const std::function<void(TBitmap32&)>& filter) {
    TBitmap32& picture = Picture();
    for (auto _ : state) {
        filter(picture);
        benchmark::DoNotOptimize(picture.Bits());
        // Together with DoNotOptimize, this keeps the filter's stores from being treated as unused
        // and dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.ByteSize()));
}

void BM_Memcpy(benchmark::State& state) {
    const TBitmap32& source = Overlay();
    TBitmap32& target = Picture();
    for (auto _ : state) {
        // Both bitmaps come from Photo with the same size, so the source's byte count fits the
        // target.
        std::memcpy(target.Bits(), source.Bits(), source.ByteSize());
        benchmark::DoNotOptimize(target.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.ByteSize()));
}

void BM_Grayscale(benchmark::State& state) {
    Run(state, GrayscaleBitmap);
}
void BM_Negative(benchmark::State& state) {
    Run(state, NegativeBitmap);
}
void BM_Tone(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { ToneBitmap(b, 40); });
}
void BM_Bcs(benchmark::State& state) {
    // The tables are built once, before Run, so only applying them is timed. The lambda captures
    // them by reference, and Run returns before they go out of scope.
    TBCSCorrectLut lut;
    BcsTables(lut, 10, 30, 30);
    Run(state, [&](TBitmap32& b) { BcsApply(b, lut); });
}
void BM_AutoLevels(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { AutoLevels(b, 0.4f); });
}
void BM_FillBlend(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { FillBlend(b, 0xFF336699, 100); });
}
void BM_Hsl(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { HslBitmap(b, 20, 40, 10); });
}
void BM_Mask(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { ApplyMask(b, Overlay(), true, false); });
}
void BM_Overlay(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { ApplyOverlay(b, Overlay(), 0xC0000000, 1); });
}
void BM_Flip(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { FlipBitmap(b, true, true); });
}
void BM_MosaicSquares(benchmark::State& state) {
    Run(state, [](TBitmap32& b) { MosaicBitmap(b, 1000, 45, 13, false, true); });
}
void BM_MosaicHexagons(benchmark::State& state) {
    // Differs from BM_MosaicSquares only in two arguments: 0 instead of 45, and true instead of
    // false.
    Run(state, [](TBitmap32& b) { MosaicBitmap(b, 1000, 0, 13, true, true); });
}

// Registration order is run order, and that decides what each filter starts from in the shared
// picture.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grayscale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bcs)->Unit(benchmark::kMillisecond);
// Counts a picture this large on two threads: the time that matters is the wall clock's.
BENCHMARK(BM_AutoLevels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MosaicSquares)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MosaicHexagons)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
