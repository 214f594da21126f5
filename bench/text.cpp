// Slide text layers: a caption of a full-HD slide in each fill mode, a large title, and the shown
// part of a line far longer than the slide.

#include "core/imaging/text/StrLayer.h"

#include <benchmark/benchmark.h>

namespace {

void Caption(TstrLayer& layer, int64_t fill) {
    layer.CalcText = "Summer at the seaside: Лето на море, 2023";
    layer.FontHeight = 72;
    layer.BackGround = TBackground(fill);
    layer.GradIndex = 4;
    layer.texture.SetSize(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            layer.texture.Pixel(x, y) = Color32(uint8_t(x * 4), uint8_t(y * 4), 128);
}

void BM_CaptionLayer(benchmark::State& state) {
    TstrLayer layer;
    Caption(layer, state.range(0));
    for (auto _ : state) {
        layer.draw();
        benchmark::DoNotOptimize(layer.Bitmap().Bits());
    }
    const char* names[] = {"colour", "gradient", "texture"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_CaptionLayer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_TitleLayer(benchmark::State& state) {
    TstrLayer layer;
    layer.CalcText = "Wedding Day";
    layer.FontHeight = 300;
    layer.BackGround = bgGradient;
    for (auto _ : state) {
        layer.draw();
        benchmark::DoNotOptimize(layer.Bitmap().Bits());
    }
}
BENCHMARK(BM_TitleLayer)->Unit(benchmark::kMillisecond);

// Ten thousand characters at 200 pixels, of which a full-HD canvas shows the start.
void BM_LongLineShownPart(benchmark::State& state) {
    TstrLayer layer;
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "Long line ";
    layer.CalcText = text;
    layer.FontHeight = 200;
    for (auto _ : state) {
        layer.draw({0, 0, 1920, 1080});
        benchmark::DoNotOptimize(layer.Bitmap().Bits());
    }
}
BENCHMARK(BM_LongLineShownPart)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
