// The transitions' pixel loops over whole frames of 1920 x 1080 and 3840 x 2160 32-bit pictures,
// beside a plain copy of one frame: the cross-fade at a level above 128 through both loops, the
// bitmap-mask copy and its smoothing, the mask ramp and the 1-bit mask copy, and the canvas's
// pattern blit and frame copy. A transition runs one of these per frame, so its frames per
// second are at most the rate shown.

#include "platform/gdi/ScreenDevice.h"
#include "platform/gdi/fixtures/DibFixtures.h"
#include "transitions/pixels/MaskCopy.h"
#include "transitions/pixels/PixelBlend.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

struct TFrame {
    int32_t Width, Height;
};
constexpr TFrame kFrames[] = {{1920, 1080}, {3840, 2160}};

TFrame FrameOf(const benchmark::State& state) {
    return kFrames[state.range(0)];
}

void Label(benchmark::State& state, const TDib& picture) {
    const TFrame f = FrameOf(state);
    state.SetLabel(std::to_string(f.Width) + "x" + std::to_string(f.Height));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.ByteSize()));
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

TDib Picture(const TFrame& f, TPixelFormat format, uint32_t seed) {
    std::mt19937 rng(seed);
    return RandomDib(f.Width, f.Height, format, rng, format == pf8bit ? &GreyPalette() : nullptr);
}

void BM_MemcpyFrame(benchmark::State& state) {
    const TDib from = Picture(FrameOf(state), pf32bit, 1);
    TDib to = Picture(FrameOf(state), pf32bit, 2);
    for (auto _ : state) {
        std::memcpy(to.Bits(), from.Bits(), from.ByteSize());
        benchmark::DoNotOptimize(to.Bits());
    }
    Label(state, from);
}
BENCHMARK(BM_MemcpyFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// range(1): 1 the fast loop (weight L / 256), 0 the general loop (weight (L + 1) / 256).
void BM_BlendPictures(benchmark::State& state) {
    TScreenDeviceScope scope(pf32bit, TProcessorFeatures{.Mmx = state.range(1) == 1, .Sse = true});
    const TDib old = Picture(FrameOf(state), pf32bit, 1), nw = Picture(FrameOf(state), pf32bit, 2);
    TDib work = old.Clone();
    for (auto _ : state) {
        BlendPictures(work.View(), nw, old, 0, 200, pf32bit);
        benchmark::DoNotOptimize(work.Bits());
    }
    Label(state, old);
}
BENCHMARK(BM_BlendPictures)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

// The bitmap-mask transition without smoothing: a band of levels taken each frame.
void BM_CopyMaskRange(benchmark::State& state) {
    const TDib nw = Picture(FrameOf(state), pf32bit, 2), grey = Picture(FrameOf(state), pf8bit, 3);
    TDib work = Picture(FrameOf(state), pf32bit, 1);
    int32_t frame = 0;
    for (auto _ : state) {
        frame = frame % 254 + 1;
        CopyMaskRange(work.View(), nw, grey, 255 - frame + 1, 255 - frame);
        benchmark::DoNotOptimize(work.Bits());
    }
    Label(state, work);
}
BENCHMARK(BM_CopyMaskRange)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The bitmap-mask transition with smoothing step 8, over the whole picture.
void BM_BmpMaskSmoothing(benchmark::State& state) {
    const TDib old = Picture(FrameOf(state), pf32bit, 1), nw = Picture(FrameOf(state), pf32bit, 2);
    const TDib grey = Picture(FrameOf(state), pf8bit, 3);
    TDib work = old.Clone();
    const TBmpMaskProc sub = BuildBmpMaskProc(8, false), add = BuildBmpMaskProc(8, true);
    const TRect all = work.BoundsRect();
    for (auto _ : state) {
        ApplyBmpMaskProc(sub, add, work.View(), {}, all, 128, grey, old, nw);
        benchmark::DoNotOptimize(work.Bits());
    }
    Label(state, work);
}
BENCHMARK(BM_BmpMaskSmoothing)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A smooth masked transition mixing through its grey mask, over the whole picture.
void BM_MaskRamp(benchmark::State& state) {
    const TDib old = Picture(FrameOf(state), pf32bit, 1), nw = Picture(FrameOf(state), pf32bit, 2);
    const TDib grey = Picture(FrameOf(state), pf8bit, 3);
    TDib work = old.Clone();
    const TMaskRampProc ramp = BuildMaskRampProc();
    for (auto _ : state) {
        ApplyMaskRamp(ramp, work.View(), nw, {}, work.BoundsRect(), grey, old);
        benchmark::DoNotOptimize(work.Bits());
    }
    Label(state, work);
}
BENCHMARK(BM_MaskRamp)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A masked transition copying through a 1-bit mask with random bits, the worst case.
void BM_CopyThroughMask(benchmark::State& state) {
    const TDib nw = Picture(FrameOf(state), pf32bit, 2), mask = Picture(FrameOf(state), pf1bit, 3);
    TDib work = Picture(FrameOf(state), pf32bit, 1);
    for (auto _ : state) {
        CopyThroughMask(work.View(), nw, mask, {}, work.BoundsRect());
        benchmark::DoNotOptimize(work.Bits());
    }
    Label(state, work);
}
BENCHMARK(BM_CopyThroughMask)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The fuse dissolve's frame: the new picture copied in through an 8 x 8 pattern brush.
void BM_PatternBlit(benchmark::State& state) {
    const TDib nw = Picture(FrameOf(state), pf32bit, 2);
    TDib work = Picture(FrameOf(state), pf32bit, 1);
    TCanvas& canvas = work.Canvas();
    canvas.Brush.Style = bsPattern;
    canvas.Brush.Pattern = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    for (auto _ : state) {
        canvas.BitBlt(0, 0, nw.Width(), nw.Height(), nw, 0, 0, ropSrcWherePatternBlack);
        benchmark::DoNotOptimize(work.Bits());
    }
    Label(state, work);
}
BENCHMARK(BM_PatternBlit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A frame copied onto another through the canvas, as the end of every pass does.
void BM_CanvasCopy(benchmark::State& state) {
    const TDib from = Picture(FrameOf(state), pf32bit, 2);
    TDib to = Picture(FrameOf(state), pf32bit, 1);
    for (auto _ : state) {
        to.Canvas().BitBlt(0, 0, from.Width(), from.Height(), from, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(to.Bits());
    }
    Label(state, to);
}
BENCHMARK(BM_CanvasCopy)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
