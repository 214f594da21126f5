// A show's project loaded as the player loads it: entry 0 of a container file read into the
// process-wide kind of show, and, in the cases that say so, handed over to the renderer as the
// player hands it: saved back to text and made the bytes of its message. Each case reports,
// besides its time, the entry's size, the size of the text handed over (handed_bytes) and the
// memory it held at its peak and allocated in all, through operator new (peak_bytes,
// allocated_bytes) and as the process's resident set grew (peak_resident_bytes), so the memory a
// load takes can be set against the bytes the show stores. Every load starts on a heap that gave
// back what earlier ones freed, as a player's one load starts in a fresh process: its time counts
// the pages it touches first.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "core/model/BackgroundObject.h"
#include "core/model/FileArchive.h"
#include "core/model/ImageObject.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "player/demo/DemoShow.h"
#include "renderer/protocol/RendererProtocol.h"

namespace {
std::atomic<size_t> GHeld = 0;
std::atomic<size_t> GMostHeld = 0;
std::atomic<size_t> GAllocated = 0;
} // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    const size_t usable = malloc_usable_size(p);
    GAllocated += usable;
    const size_t held = GHeld += usable;
    size_t most = GMostHeld.load();
    while (held > most && !GMostHeld.compare_exchange_weak(most, held)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p) {
        GHeld -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

// The resident set's high-water mark in bytes, after it was set back to the present size.
size_t ResidentPeak() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}
size_t Resident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}
void ResetResidentPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A folder below /tmp for the containers, removed at exit.
const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/rrbench-load-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        return std::string(name) + "/";
    }();
    return folder;
}

struct TFolderAtExit {
    ~TFolderAtExit() {
        std::string command = "rm -rf '" + Folder() + "'";
        if (std::system(command.c_str()) != 0)
            std::fputs("the benchmark's folder stays\n", stderr);
    }
};

// A container at path: a program part, then an entry of size bytes that write fills from its
// offset on (a hole where it writes nothing), then the directory naming that entry project.xml.
void WriteContainer(const std::string& path, int64_t size,
                    const std::function<void(int fd, int64_t at)>& write) {
    static TFolderAtExit folderGoes;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        std::abort();
    const std::string program = "PROGRAM";
    const int64_t start = static_cast<int64_t>(program.size());
    if (::pwrite(fd, program.data(), program.size(), 0) != ssize_t(program.size()))
        std::abort();
    write(fd, start);
    const int64_t end = start + size;
    TMemoryStream directory;
    const uint32_t magic = 0x01020304;
    const std::u16string name = u"project.xml";
    bool ok = directory.WriteValue(magic) && directory.WriteValue(int32_t(name.size())) &&
              directory.WriteExact(name.data(), name.size() * 2) && directory.WriteValue(start) &&
              directory.WriteValue(end) && directory.WriteValue(end);
    ok = ok && ::pwrite(fd, directory.Bytes().data(), directory.Bytes().size(), end) ==
                   ssize_t(directory.Bytes().size());
    if (!ok || ::close(fd) != 0)
        std::abort();
}

// A container whose project is the text, stored as UTF-16LE as a show stores it.
std::string TextContainer(const std::string& name, const std::string& text) {
    const std::string path = Folder() + name;
    std::u16string units = u"\uFEFF" + Utf8ToUtf16(text);
    const int64_t size = static_cast<int64_t>(units.size() * 2);
    WriteContainer(path, size, [&](int fd, int64_t at) {
        if (::pwrite(fd, units.data(), size_t(size), at) != size)
            std::abort();
    });
    return path;
}

// Picture slides as a real show has them, each with a text, a background and a photo filter.
std::string RealProject(int slides) {
    const std::string effects =
        "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
        "&#60;TBCSEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;&#60;B&#62;10&#60;/"
        "B&#62;&#60;/TBCSEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";
    TSlideShow show;
    for (int i = 0; i < slides; ++i) {
        auto slide = std::make_unique<TSlide>();
        auto image = std::make_unique<TImageObject>();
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
    return show.SaveToText("", smxFileProject);
}

// A file's bytes.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A container whose project is the bytes as they stand.
std::string BytesContainer(const std::string& name, const std::string& bytes) {
    const std::string path = Folder() + name;
    WriteContainer(path, int64_t(bytes.size()), [&](int fd, int64_t at) {
        if (::pwrite(fd, bytes.data(), bytes.size(), at) != ssize_t(bytes.size()))
            std::abort();
    });
    return path;
}

// The project mkdemoshow writes for a show of that many slides, an element a line.
std::string DemoContainer(int slides) {
    const std::string folder = Folder() + "demo" + std::to_string(slides);
    if (!WriteDemoShow(folder, slides))
        std::abort();
    return BytesContainer("demo" + std::to_string(slides) + ".show",
                          ReadFile(folder + "/project.xml"));
}

// A stored settings document: its angle brackets as character references.
std::string StoredDocument(const std::string& xml) {
    return ReplaceAll(ReplaceAll(xml, "<", "&#60;"), ">", "&#62;");
}

// Every value of the tags, as a layer element holds them.
std::string Values(const std::vector<std::pair<const char*, const char*>>& values) {
    std::string out;
    for (const auto& [tag, value] : values)
        out += fmt::format("<{0}>{1}</{0}>", tag, value);
    return out;
}

// A photo's effect settings as a show stores them: the filters, all off, and two overlay layers,
// a caption and a logo, each with every value its layer writes.
std::string TwoOverlays(int slide) {
    const std::string filters =
        "<TAutoLevelsEffect><E>0</E><D>0</D></TAutoLevelsEffect>"
        "<TBCSEffect><E>0</E><D>0</D><B>0</B><C>0</C><S>0</S><A>0</A></TBCSEffect>"
        "<THSLEffect><E>0</E><D>0</D><H>0</H><S>0</S><L>0</L></THSLEffect>"
        "<TMosaicEffect><E>0</E><D>0</D><C>1000</C><L>10</L><T>2</T></TMosaicEffect>"
        "<TVignetteEffect><E>0</E><D>0</D><Op>255</Op><Sc>100</Sc><F>0</F></TVignetteEffect>"
        "<TOldPhotoEffect><E>0</E><D>0</D><F>0</F></TOldPhotoEffect>"
        "<TGrayScaleEffect><E>0</E><D>0</D></TGrayScaleEffect>"
        "<TNegativeEffect><E>0</E><D>0</D></TNegativeEffect>";
    const std::string text = Values({{"Type", "2"},
                                     {"W", "0.41875"},
                                     {"H", "0.0740740740740741"},
                                     {"L", "0.290625"},
                                     {"T", "0.8240741"},
                                     {"R", "0.709375"},
                                     {"B", "0.8981481"}});
    const std::string caption = fmt::format("Day {} on the coast", slide);
    const std::string textRest = Values({{"FontName", "Liberation Serif"},
                                         {"FontH", "0.0555555555555556"},
                                         {"FontStyle", "1"},
                                         {"CoreHAlign", "1"},
                                         {"CoreVAlign", "1"},
                                         {"ShadowEnable", "-1"},
                                         {"FillMode", "0"},
                                         {"FillSolid", "4294967295"},
                                         {"FillGradientCount", "2"},
                                         {"FillGradientColor1", "4294967295"},
                                         {"FillGradientColor2", "4286545791"},
                                         {"ContureEnable", "0"},
                                         {"ContureLength", "1"},
                                         {"ContureColor", "4278190080"},
                                         {"CoreAngle", "0"},
                                         {"Alpha", "255"}});
    const std::string logo = Values({{"Type", "3"},
                                     {"OldCanvasX", "1920"},
                                     {"OldCanvasY", "1080"},
                                     {"W", "0.15625"},
                                     {"H", "0.0925925925925926"},
                                     {"L", "0.81875"},
                                     {"T", "0.0462963"},
                                     {"R", "0.975"},
                                     {"B", "0.1388889"},
                                     {"FileName", "C:\\Users\\me\\Pictures\\Logos\\logo.png"},
                                     {"MaskFileName", ""},
                                     {"BorderFileName", ""},
                                     {"MaskEnabled", "0"},
                                     {"ShadowEnabled", "-1"},
                                     {"BorderEnabled", "0"},
                                     {"BorderSize", "5"},
                                     {"ContureEnabled", "0"},
                                     {"ContureColor", "4294967295"},
                                     {"ContureSize", "2"},
                                     {"AutoCrop", "-1"},
                                     {"Angle", "0"},
                                     {"Sx", "0.5"},
                                     {"Sy", "0.5"},
                                     {"OldW", "300"},
                                     {"OldH", "100"},
                                     {"OldOriginalW", "600"},
                                     {"OldOriginalH", "200"},
                                     {"MasterAlpha", "230"},
                                     {"Brightness", "0"},
                                     {"Contrast", "0"},
                                     {"Saturation", "0"},
                                     {"CropL", "0"},
                                     {"CropT", "0"},
                                     {"CropR", "1"},
                                     {"CropB", "1"},
                                     {"IsClipart", "0"}});
    return StoredDocument("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Settings><Effects>" +
                          filters + "<TVideoWaterMarksAndTexts><Count>2</Count><Layer0>" + text +
                          "<Text>" + caption + "</Text>" + textRest + "</Layer0><Layer1>" + logo +
                          "</Layer1></TVideoWaterMarksAndTexts></Effects></Settings>");
}

// A show of photo slides as a user makes them, each slide its own photo, and music tracks. With
// overlays each photo is panned and zoomed and carries two overlay layers, and each slide a
// caption.
std::string PhotoProject(int slides, int tracks, bool overlays) {
    TSlideShow show;
    for (int i = 0; i < slides; ++i) {
        auto slide = std::make_unique<TSlide>(&show);
        auto image = std::make_unique<TImageObject>();
        image->FileName = fmt::format("C:\\Users\\me\\Pictures\\Trip 2024\\IMG_{:05}.JPG", i);
        TEffectsObject& effects = image->EffectsObject();
        effects.IsDefault = false;
        if (overlays) {
            effects.PanZoomEnabled = true;
            effects.ZoomValue = 20;
            effects.PanValueX = 5;
            effects.EffectsValues = TwoOverlays(i);
        }
        slide->AddObject(std::move(image));
        if (overlays) {
            auto text = std::make_unique<TTextObject>();
            text->Text = fmt::format("Slide {} of the trip", i + 1);
            slide->AddObject(std::move(text));
        }
        show.AddSlide(std::move(slide), false);
    }
    // A track is taken only from a file that exists; each then gets a name of its own.
    const std::string file = Folder() + "track.mp3";
    std::ofstream(file) << "ID3";
    for (int i = 0; i < tracks; ++i) {
        TSoundParams track{file, 215000, 0, 215000};
        show.AddTrack(&track);
        show.GetTrack(i)->Params.FileName =
            fmt::format("C:\\Music\\Album {}\\{:02} Track.mp3", i / 12, i % 12);
    }
    return show.SaveToText("", smxFileProject);
}

// One slide whose first object holds elements nested depth deep: the most elements a text of
// its size can hold.
std::string NestedProject(int depth) {
    std::string text = RealProject(1);
    const std::string into = "<Slide>";
    std::string nest;
    nest.reserve(size_t(depth) * 7);
    for (int i = 0; i < depth; ++i)
        nest += "<a>";
    for (int i = 0; i < depth; ++i)
        nest += "</a>";
    text.insert(text.find(into) + into.size(), nest);
    return text;
}

// The player's load of entry 0.
bool LoadEntry(const TFileArchive& archive, TSlideShow& show) {
    auto project = archive.Files().empty() ? std::nullopt : archive.OpenEntry(archive.Files()[0]);
    if (!project)
        return false;
    show.LoadFromStream(*project, "", smxFileProject);
    return true;
}

// The player's hand-over of a loaded show: its text, and the message bytes made of it.
size_t HandOver(const TSlideShow& show) {
    const std::string text = show.SaveToText("", smxFileProject);
    const std::vector<uint8_t> bytes = EncodeProtocolText(text);
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
}

void Load(benchmark::State& state, const std::string& container, bool loads,
          bool handOver = false) {
    auto file = TFileStream::Open(container, TFileStream::TMode::Read);
    TFileArchive archive;
    if (!file || !archive.LoadFromStream(file->get()))
        return state.SkipWithError("the container cannot be read");
    const int64_t entry = archive.Positions()[0].End - archive.Positions()[0].Start;
    size_t peak = 0, allocated = 0, resident = 0, handed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<TSlideShow> show(std::in_place);
        // What earlier loads freed goes back to the system, so the resident set grows by what
        // this one takes.
        malloc_trim(0);
        const size_t before = GHeld, allocatedBefore = GAllocated, residentBefore = Resident();
        GMostHeld = before;
        ResetResidentPeak();
        state.ResumeTiming();
        bool loaded = false;
        try {
            loaded = LoadEntry(archive, *show) && show->CountSlides() > 0;
            if (loaded && handOver)
                handed = HandOver(*show);
        } catch (const std::exception&) {
        }
        state.PauseTiming();
        if (loaded != loads)
            return state.SkipWithError(loads ? "the project did not load" : "the project loaded");
        peak = std::max(peak, GMostHeld - before);
        allocated = std::max(allocated, GAllocated - allocatedBefore);
        const size_t residentPeak = ResidentPeak();
        resident = std::max(resident, residentPeak - std::min(residentPeak, residentBefore));
        show.reset();
        state.ResumeTiming();
    }
    state.counters["entry_bytes"] = double(entry);
    if (handOver)
        state.counters["handed_bytes"] = double(handed);
    state.counters["peak_bytes"] = double(peak);
    state.counters["allocated_bytes"] = double(allocated);
    state.counters["peak_resident_bytes"] = double(resident);
    state.counters["peak_per_entry_byte"] = double(peak) / double(entry);
    state.SetBytesProcessed(state.iterations() * entry);
}

// 2,000 and 5,000 slides of a picture, a background and a caption.
void BM_RealProject(benchmark::State& state) {
    const int slides = int(state.range(0));
    static std::map<int, std::string> containers;
    if (!containers.contains(slides))
        containers[slides] =
            TextContainer("real" + std::to_string(slides) + ".show", RealProject(slides));
    Load(state, containers[slides], true, true);
}
BENCHMARK(BM_RealProject)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Real shows of every size a user makes: the most slides mkdemoshow writes, 10,000 photos, 3,000
// slides each with a caption, two overlay layers and pan and zoom under 200 tracks, and the like
// of 20,000 slides under 1,000 tracks. Each is handed over as the player hands it.
void BM_DemoShow(benchmark::State& state) {
    static const std::string container = DemoContainer(10000);
    Load(state, container, true, true);
}
BENCHMARK(BM_DemoShow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PhotoShow(benchmark::State& state) {
    const int slides = int(state.range(0)), tracks = int(state.range(1));
    const bool overlays = state.range(2) != 0;
    static std::map<std::tuple<int, int, bool>, std::string> containers;
    const std::tuple key(slides, tracks, overlays);
    if (!containers.contains(key))
        containers[key] =
            TextContainer(fmt::format("photos{}-{}-{}.show", slides, tracks, int(overlays)),
                          PhotoProject(slides, tracks, overlays));
    Load(state, containers[key], true, true);
}
BENCHMARK(BM_PhotoShow)
    ->ArgNames({"slides", "tracks", "overlays"})
    ->Args({10000, 0, 0})
    ->Args({3000, 200, 1})
    ->Args({20000, 1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A million nested elements in one slide, more than the reader holds for one: refused once it
// holds as many as it may.
void BM_NestedElements(benchmark::State& state) {
    static const std::string container = TextContainer("nested.show", NestedProject(1000000));
    Load(state, container, false);
}
BENCHMARK(BM_NestedElements)->Unit(benchmark::kMillisecond)->Iterations(3);

// A project as large as the bound lets in, its slides' room filled with copies of unit: the
// shapes that cost the most memory for each byte a show stores.
std::string FilledProject(const std::string& unit) {
    const std::string start = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject>";
    // Two bytes a character as stored, behind the two of the byte-order mark.
    const size_t units = (size_t(KMaxProjectBytes) / 2 - 1 - start.size()) / unit.size();
    std::string text = start;
    text.reserve(start.size() + units * unit.size());
    for (size_t i = 0; i < units; ++i)
        text += unit;
    return text;
}

// The project filled with copies of unit: elements that are never closed, each the child of the
// one before, all open at once; tags whose whole text is a name ("<a/>" opens an element named
// "a/"); empty slides, each a slide of the show with its picture object and every setting at its
// default, many more than the renderer can be handed. None loads.
void BM_FilledToTheBound(benchmark::State& state, const std::string& unit) {
    static std::map<std::string, std::string> containers;
    if (!containers.contains(unit))
        containers[unit] = TextContainer("filled" + std::to_string(containers.size()) + ".show",
                                         FilledProject(unit));
    Load(state, containers[unit], false, true);
}
BENCHMARK_CAPTURE(BM_FilledToTheBound, UnclosedElements, std::string("<a>"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FilledToTheBound, SelfClosingTags, std::string("<a/>"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FilledToTheBound, EmptySlides, std::string("<Slide></Slide>"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// As many empty slides as the renderer can be handed: the most text for each byte stored but
// captions. Each is handed over as 632 characters.
void BM_EmptySlidesToTheHandOver(benchmark::State& state) {
    static const std::string container = [] {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject>";
        for (int64_t i = 0; i < KMaxProjectHandOverBytes / 1300; ++i)
            text += "<Slide></Slide>";
        return TextContainer("handover.show", text + "</LumivoProject>");
    }();
    Load(state, container, true, true);
}
BENCHMARK(BM_EmptySlidesToTheHandOver)->Unit(benchmark::kMillisecond)->Iterations(1);

// One slide of objects of the type, each stored with its type alone and saved with every value it
// has: as many as the reader holds for one slide, or one more than that.
void BM_OneSlideOfEmptyObjects(benchmark::State& state, int type, bool beyond) {
    static std::map<std::pair<int, bool>, std::string> containers;
    const std::pair key(type, beyond);
    if (!containers.contains(key)) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject><Slide>"
                           "<CountObjects>2147483647</CountObjects>";
        // Two elements an object, beside the root, the slide and its count.
        const int64_t objects = int64_t(KMostProjectElementsHeld - 3) / 2 + (beyond ? 1 : 0);
        const std::string value = "<Type>" + std::to_string(type) + "</Type>";
        for (int64_t i = 0; i < objects; ++i) {
            const std::string name = "Object" + std::to_string(i);
            text += "<" + name + ">" + value + "</" + name + ">";
        }
        containers[key] =
            TextContainer(fmt::format("objects{}{}.show", type, beyond ? "beyond" : "held"),
                          text + "</Slide></LumivoProject>");
    }
    Load(state, containers[key], !beyond, true);
}
BENCHMARK_CAPTURE(BM_OneSlideOfEmptyObjects, CaptionsHeld, 4, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OneSlideOfEmptyObjects, CaptionsBeyond, 4, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OneSlideOfEmptyObjects, BackgroundsHeld, 1, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// An 8 KB show whose directory claims a project of 256 MiB, all of it a hole in the file.
void BM_SparseClaim(benchmark::State& state) {
    static const std::string container = [] {
        const std::string path = Folder() + "sparse.show";
        WriteContainer(path, int64_t{256} << 20, [](int, int64_t) {});
        return path;
    }();
    Load(state, container, false);
}
BENCHMARK(BM_SparseClaim)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
