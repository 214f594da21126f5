// The photo-effects chain as the composition and the model use it: reading and writing a
// photo-effect string, the model's question whether a picture's effects are active (asked for
// every slide), and one photo painted in both stages.

#include "core/imaging/effects/ColorEffects.h"
#include "core/imaging/effects/EffectsManager.h"
#include "core/model/PhotoEffectFlags.h"
#include "platform/gr32/Bitmap32.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// BCS with automatic values and a hue shift on the whole slide, grey fading in.
std::string TypicalString() {
    TEffectsManager chain;
    chain.LoadFromString("");
    auto& bcs = static_cast<TBCSEffect&>(*chain.FindEffectByName("TBCSEffect"));
    bcs.Enabled = true;
    bcs.SetAutoValues(true);
    auto& hsl = static_cast<THSLEffect&>(*chain.FindEffectByName("THSLEffect"));
    hsl.Enabled = true;
    hsl.Hue = 20;
    TImageEffect& grey = *chain.FindEffectByName("TGrayScaleEffect");
    grey.Enabled = true;
    grey.Data = esPreDynamic;
    return chain.SaveToString();
}

const std::string& Typical() {
    static const std::string text = TypicalString();
    return text;
}

void BM_StringRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        TEffectsManager chain;
        chain.LoadFromString(Typical());
        benchmark::DoNotOptimize(chain.SaveToString());
    }
}

void BM_ModelFlags(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(InspectPhotoEffects(Typical()));
}

// A 1920 x 1080 photo painted for LayerPhoto and LayerPhotoPre.
void BM_PaintBothStages(benchmark::State& state) {
    TBitmap32 photo;
    photo.SetSize(1920, 1080);
    std::mt19937 random(1);
    for (int32_t y = 0; y < photo.Height(); ++y)
        for (TColor32& p : photo.Row(y))
            p = random() | 0xFF000000u;
    TBitmap32 post, pre;
    for (auto _ : state) {
        post.Assign(photo);
        pre.Assign(photo);
        TEffectsManager chain;
        chain.LoadFromString(Typical());
        chain.Prepare({photo.Width(), photo.Height()});
        chain.OnPaint(post, KPostStages, false);
        chain.OnPaint(pre, KPreStages, false);
        benchmark::DoNotOptimize(pre.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(photo.ByteSize()));
}

BENCHMARK(BM_StringRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelFlags)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintBothStages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
