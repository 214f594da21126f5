// Picture loading and scaling: a camera photo loaded for a full-HD slide beside libjpeg-turbo's
// own decode of the same file at the same scale, and a camera-sized bitmap fitted to a slide
// with each resampler.

#include "bench/support/BenchSupport.h"
#include "core/imaging/pictures/BitmapResize.h"
#include "core/imaging/pictures/PictureLoader.h"

#include <benchmark/benchmark.h>

namespace {

const TCameraFile& Camera() {
    static const TCameraFile camera;
    return camera;
}

// The loader as the renderer uses it: from the file, for a 1920 x 1080 slide (decoded at 1/2).
void BM_LoadJpeg24MpForFullHdSlide(benchmark::State& state) {
    const std::string& path = Camera().Path();
    TBitmap32 bitmap;
    TIOParamsVals params;
    for (auto _ : state) {
        const std::string error = LoadPictureToBitmap32(&bitmap, path, &params, 1920, 1080);
        if (!error.empty())
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetLabel(std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()));
}
BENCHMARK(BM_LoadJpeg24MpForFullHdSlide)->Unit(benchmark::kMillisecond);

// The yardstick: TurboJPEG decoding the same bytes, already in memory, to B, G, R, A at 1/2.
void BM_TurboJpegScaledDecodeReference(benchmark::State& state) {
    const TFileBytes& bytes = Camera().Bytes();
    for (auto _ : state) {
        TBitmap32 bitmap = ReferenceDecodeBgra(bytes, 2);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
}
BENCHMARK(BM_TurboJpegScaledDecodeReference)->Unit(benchmark::kMillisecond);

void BM_ResizeBitmap32_6000x4000To1920x1280(benchmark::State& state) {
    const TResamplerType type = TResamplerType(state.range(0));
    const TBitmap32 source =
        GrainyPicture({.Width = 6000, .Height = 4000, .BlueBase = 128, .Grain = 31});
    TBitmap32 work;
    for (auto _ : state) {
        state.PauseTiming();
        work = source.Clone();
        work.SetDrawMode(dmBlend);
        state.ResumeTiming();
        ResizeBitmap32(&work, 1920, 1280, true, type);
        benchmark::DoNotOptimize(work.Bits());
    }
    state.SetLabel(KResamplerNames[type]);
}
BENCHMARK(BM_ResizeBitmap32_6000x4000To1920x1280)
    ->DenseRange(rtNearest, rtKernel)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
