// Loading and writing a project-sized XML document.

#include <benchmark/benchmark.h>

#include <string>

#include "core/model/VerovaXML.h"

namespace {

// 2,000 slides of 15 children each, one of them an object with children of its own, and a
// settings element with an escaped effect string: about the shape of a large project.
std::string ProjectText() {
    // The text is built with the model's own API and serialised by AsString, so the loading
    // benchmark parses exactly what the writer produces, escapes included: the Effects text holds
    // markup characters, each Comment holds an ampersand, and FileName and Comment carry non-ASCII
    // text.
    TVerovaXML doc;
    doc.CreateRoot("LumivoProject");
    TElementDocXML* settings = doc.Root()->AddElement("Settings");
    for (int i = 0; i < 40; ++i)
        settings->AddElement("Setting" + std::to_string(i))->SetText(std::to_string(i * 37));
    settings->AddElement("Effects")->SetText(
        "<?xml version=\"1.0\"?><Filters><Blur>3</Blur></Filters>");
    for (int slide = 0; slide < 2000; ++slide) {
        TElementDocXML* element = doc.Root()->AddElement("Slide");
        element->AddElement("FileName")
            ->SetText("C:\\Фото\\Отпуск 2024\\IMG_" + std::to_string(slide) + ".jpg");
        element->AddElement("Comment")->SetText("Слайд номер " + std::to_string(slide) +
                                                " & друзья");
        for (int field = 0; field < 12; ++field)
            element->AddElement("Field" + std::to_string(field))
                ->SetText(std::to_string(slide * field));
        TElementDocXML* object = element->AddElement("Object0");
        for (int field = 0; field < 10; ++field)
            object->AddElement("Value" + std::to_string(field))->SetText("-1");
    }
    return doc.AsString();
}

// A function-local static, so the text is built once, on first use, and both benchmarks share it;
// C++ makes that first initialisation thread-safe.
const std::string& Text() {
    static const std::string text = ProjectText();
    return text;
}

void BM_LoadFromString(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        // A fresh document each iteration, so the timing covers building the tree and tearing it
        // down as well as parsing.
        TVerovaXML doc;
        benchmark::DoNotOptimize(doc.LoadFromString(text));
    }
    // Throughput is counted over the input text: iterations times its length in bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadFromString)->Unit(benchmark::kMillisecond);

void BM_AsString(benchmark::State& state) {
    TVerovaXML doc;
    // The load happens once, outside the timed loop, so only serialisation is measured.
    if (!doc.LoadFromString(Text()))
        state.SkipWithError("the project text did not load");
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.AsString());
    // The bytes reported are the input text's size, which equals the output's only when AsString
    // writes back the text it loaded.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_AsString)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
