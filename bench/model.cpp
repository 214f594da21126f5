// Loading, saving and querying a large project through the project model.

#include <benchmark/benchmark.h>

#include <string>

#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"

namespace {

// 2,000 picture slides, each with a text, a background and an enabled photo filter.
std::string ProjectText() {
    // The effect settings go in as entity-escaped XML text, and every photo gets this same string,
    // so all 2,000 slides carry identical effect values.
    const std::string effects =
        "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
        "&#60;TBCSEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;&#60;B&#62;10&#60;/"
        "B&#62;"
        "&#60;/TBCSEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";
    TSlideShow show;
    for (int i = 0; i < 2000; ++i) {
        auto slide = std::make_unique<TSlide>();
        auto image = std::make_unique<TImageObject>();
        // File names and texts hold Cyrillic characters, so non-ASCII text passes through both
        // saving and loading.
        image->FileName = "C:\\Фото\\Отпуск 2024\\IMG_" + std::to_string(i) + ".jpg";
        image->EffectsObject().IsDefault = false;
        image->EffectsObject().EffectsValues = effects;
        slide->AddObject(std::make_unique<TBackgroundObject>());
        slide->AddObject(std::move(image));
        auto text = std::make_unique<TTextObject>();
        text->Text = "Слайд [&SlideNum] из [&SlideCount]";
        slide->AddObject(std::move(text));
        show.AddSlide(std::move(slide), false);
    }
    // The show is built in memory only to be serialised; the benchmarks measure reading and
    // writing this text, not building the model.
    return show.SaveToText("", smxFileProject);
}

const std::string& Text() {
    // Static, so the large text is made once per process on first use and shared by all three
    // benchmarks.
    static const std::string text = ProjectText();
    return text;
}

void BM_LoadFromText(benchmark::State& state) {
    TSlideShow show;
    for (auto _ : state)
        show.LoadFromText(Text(), "", smxFileProject);
    // Throughput is the text's length times the iterations, reported as bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);

void BM_SaveToText(benchmark::State& state) {
    TSlideShow show;
    // Loaded once before the loop, so only serialisation is timed; DoNotOptimize keeps the
    // returned string from being discarded.
    show.LoadFromText(Text(), "", smxFileProject);
    for (auto _ : state)
        benchmark::DoNotOptimize(show.SaveToText("", smxFileProject));
}
BENCHMARK(BM_SaveToText)->Unit(benchmark::kMillisecond);

// Every slide's photo-effect string is read: the player asks once per show.
void BM_IsOpenGLMode(benchmark::State& state) {
    TSlideShow show;
    // The show is loaded once before the loop, so each iteration times only the query over the
    // loaded slides.
    show.LoadFromText(Text(), "", smxFileProject);
    for (auto _ : state)
        benchmark::DoNotOptimize(show.IsOpenGLMode());
}
BENCHMARK(BM_IsOpenGLMode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
