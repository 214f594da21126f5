// The pictures a refill decodes ahead, planned as the renderer plans them for a full-HD screen
// and taken one after another as its slides are composed, each dropped once taken: six forged
// JPEGs (a few hundred bytes claiming 22000 x 22000 in several scans), six 100-megapixel PNGs
// (a few kilobytes each, 400 MB decoded), six tiny PNGs that carry 160 MB of compressed text;
// a show of eight slides whose archive entries all claim one region of 256 or 512 MiB (a small
// JPEG and a hole) or of 1 GiB (a 10000 x 10000 PNG and a hole), and one entry of 300 MB on
// eight slides; a 10000 x 10000 PNG over an entry of 1 GiB loaded as a slide's only photo, and
// as a background while two such photos over entries of 300 MiB decode ahead; four JPEG 2000
// codestreams of 255 x 257 pixels in 65,535 tiles of five components, and four of 2000 x 2000
// pixels in precincts of one pixel; and real large photos, each on two slides: a progressive JPEG
// of 11648 x 8736 (a 100-megapixel camera's), a 24-megapixel JPEG 2000 in tiles of 256 pixels and
// a TIFF of 12000 x 8000 in strips of 7000 rows. Each case reports how far the resident set grew at
// its peak, the most the pictures ahead held at once and the most the process's picture budget
// counted, with the shared budget and its ceiling and, where that is not gigabytes, without.

#include "core/imaging/pictures/PicturesAhead.h"
#include "bench/support/ResidentSet.h"
#include "core/imaging/pictures/PictureBudget.h"
#include "core/model/FileArchive.h"
#include "core/util/files/Stream.h"
#include "core/util/files/StreamStrings.h"
#include "platform/imageio/fixtures/PictureFixtures.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int32_t KWidth = 1920, KHeight = 1080;
constexpr int KPictures = 6;

// A grey 16 x 16 picture in several scans whose frame header claims 22000 x 22000.
TFileBytes ForgedJpeg() {
    TBitmap32 picture;
    picture.SetSize(16, 16);
    TFileBytes jpeg = EncodeJpeg(picture, 80, jcGrey, {}, true);
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {
            for (const size_t at : {i + 5, i + 7})
                jpeg[at] = uint8_t(22000 >> 8), jpeg[at + 1] = uint8_t(22000 & 0xFF);
            break;
        }
    return jpeg;
}

// 10000 x 10000 pixels of one-bit grey, stripes of four.
TFileBytes LargePng() {
    TPngSpec spec{10'000, 10'000, 0, 1, {}, {}, {}, false};
    spec.Pixels.assign(size_t(10'000 / 8) * 10'000, 0x0F);
    return EncodePng(spec);
}

// One pixel after forty compressed texts of 4 MB each, 200 KB in all.
TFileBytes PngWithTexts() {
    return EncodePng({1, 1, 2, 8, {1, 2, 3}, {}, {}, false},
                     std::vector<std::string>(40, std::string(size_t(4) << 20, 'a')));
}

// A file under /tmp, removed at exit.
class TTempFile {
  public:
    TTempFile() {
        char name[] = "/tmp/rrbench-ahead-XXXXXX";
        FFd = mkstemp(name);
        if (FFd < 0)
            std::abort();
        FPath = name;
    }
    ~TTempFile() {
        ::close(FFd);
        std::remove(FPath.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    void WriteAt(int64_t offset, const std::vector<uint8_t>& bytes) const {
        if (::pwrite(FFd, bytes.data(), bytes.size(), offset) != ssize_t(bytes.size()))
            std::abort();
    }
    const std::string& Path() const { return FPath; }

  private:
    int FFd = -1;
    std::string FPath;
};

// The same picture in KPictures files.
class TPictureFiles {
  public:
    explicit TPictureFiles(const TFileBytes& bytes, int count = KPictures) : FFiles(size_t(count)) {
        for (const TTempFile& file : FFiles) {
            file.WriteAt(0, bytes);
            FPlan.push_back({file.Path(), KWidth, KHeight});
        }
    }
    const std::vector<TPictureLoadPlan>& Plan() const { return FPlan; }

  private:
    std::vector<TTempFile> FFiles;
    std::vector<TPictureLoadPlan> FPlan;
};

// A show's archive of forged entries: each region starts with a picture and claims bytes in all
// (the rest a hole the file system keeps sparse), under one name or several.
class TForgedShow {
  public:
    struct TRegion {
        TFileBytes Picture;
        int64_t Bytes;
        std::vector<std::string> Names;
    };
    explicit TForgedShow(const std::vector<TRegion>& regions) {
        TMemoryStream directory;
        bool ok = directory.WriteValue(uint32_t(0x01020304));
        int64_t at = 0;
        for (const TRegion& region : regions) {
            FFile.WriteAt(at, region.Picture);
            for (const std::string& name : region.Names)
                ok = ok && WriteStreamString(directory, name) && directory.WriteValue(at) &&
                     directory.WriteValue(at + region.Bytes);
            at += region.Bytes;
        }
        ok = ok && directory.WriteValue(at);
        FFile.WriteAt(at, directory.Bytes());
        if (!ok || !FArchive.LoadFromFile(FFile.Path()))
            std::abort();
        FileArchive = &FArchive;
    }
    ~TForgedShow() { FileArchive = nullptr; }
    TForgedShow(const TForgedShow&) = delete;
    TForgedShow& operator=(const TForgedShow&) = delete;

  private:
    TTempFile FFile;
    TFileArchive FArchive;
};

TFileBytes SmallJpeg() {
    TBitmap32 picture;
    picture.SetSize(640, 480);
    picture.Clear(Color32(90, 120, 40));
    return EncodeJpeg(picture, 90);
}

std::string PhotoName(int i) {
    return "media\\photo" + std::to_string(i) + ".jpg";
}

// Eight slides load entries 0, 1, ... names - 1, 0, 1, ... in turn, all claiming one region.
std::vector<TPictureLoadPlan> EightSlides(int names) {
    std::vector<TPictureLoadPlan> plan;
    for (int i = 0; i < 8; ++i)
        plan.push_back({PhotoName(i % names), KWidth, KHeight});
    return plan;
}

std::vector<std::string> PhotoNames(int names) {
    std::vector<std::string> all;
    for (int i = 0; i < names; ++i)
        all.push_back(PhotoName(i));
    return all;
}

// The slides load loads in turn, each in a slide of its own, while the pictures of plan decode
// ahead. mustLoad: a picture that does not load is an error of the case.
void Refill(benchmark::State& state, const std::vector<TPictureLoadPlan>& plan,
            const std::vector<TPictureLoadPlan>& loads, bool shared, bool mustLoad) {
    size_t resident = 0;
    int64_t held = 0, counted = 0;
    bool failed = false;
    TPictureBudget& budget = TPictureBudget::Process();
    const int64_t ceiling = budget.SetCeiling(shared ? TPictureBudget::KCeilingBytes
                                                     : std::numeric_limits<int64_t>::max());
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = Resident();
        ResetResidentPeak();
        budget.ResetMostHeld();
        state.ResumeTiming();
        {
            const TPicturesAhead ahead(plan, shared ? TPicturesAhead::KBudgetBytes
                                                    : std::numeric_limits<int64_t>::max());
            for (const TPictureLoadPlan& load : loads) {
                const TPicturesKept slide;
                TBitmap32 picture;
                if (!LoadPictureToBitmap32(&picture, load.FileName, nullptr, load.MaxWidth,
                                           load.MaxHeight)
                         .empty())
                    failed = failed || mustLoad;
            }
            held = std::max(held, ahead.MostHeld());
        }
        state.PauseTiming();
        const size_t peak = ResidentPeak();
        resident = std::max(resident, peak - std::min(peak, before));
        counted = std::max(counted, budget.MostHeld());
        state.ResumeTiming();
    }
    budget.SetCeiling(ceiling);
    state.counters["peak_resident_bytes"] = double(resident);
    state.counters["most_held_bytes"] = double(held);
    state.counters["most_counted_bytes"] = double(counted);
    state.SetLabel(shared ? "shared budget" : "no shared budget");
    if (failed)
        state.SkipWithError("a picture did not load");
}

void Refill(benchmark::State& state, const std::vector<TPictureLoadPlan>& plan, bool shared,
            bool mustLoad) {
    Refill(state, plan, plan, shared, mustLoad);
}

void Refill(benchmark::State& state, const TPictureFiles& files, bool mustLoad = true) {
    Refill(state, files.Plan(), state.range(0) != 0, mustLoad);
}

void BM_ForgedJpegs(benchmark::State& state) {
    static const TPictureFiles files(ForgedJpeg());
    Refill(state, files, false);
}
BENCHMARK(BM_ForgedJpegs)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HundredMegapixelPngs(benchmark::State& state) {
    static const TPictureFiles files(LargePng());
    Refill(state, files);
}
BENCHMARK(BM_HundredMegapixelPngs)
    ->ArgName("shared")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_PngsWithCompressedTexts(benchmark::State& state) {
    static const TPictureFiles files(PngWithTexts());
    Refill(state, files);
}
BENCHMARK(BM_PngsWithCompressedTexts)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Four slides of two photos whose eight entries claim one region of range(1) MiB, holding a
// small JPEG, or with range(2) a 10000 x 10000 PNG.
void BM_EntriesClaimingOneRegion(benchmark::State& state) {
    const TForgedShow show(
        {{state.range(2) != 0 ? LargePng() : SmallJpeg(), state.range(1) << 20, PhotoNames(8)}});
    Refill(state, EightSlides(8), state.range(0) != 0, state.range(2) == 0);
}
BENCHMARK(BM_EntriesClaimingOneRegion)
    ->ArgNames({"shared", "MiB", "large"})
    ->Args({0, 256, 0})
    ->Args({1, 256, 0})
    ->Args({1, 512, 0})
    ->Args({1, 1024, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One entry of 300 MB, a small JPEG and zeros, on eight slides.
void BM_OneLargeEntryOnEightSlides(benchmark::State& state) {
    const TForgedShow show({{SmallJpeg(), 300'000'000, PhotoNames(1)}});
    Refill(state, EightSlides(1), state.range(0) != 0, true);
}
BENCHMARK(BM_OneLargeEntryOnEightSlides)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A 10000 x 10000 PNG at the start of an entry of 1 GiB, the one photo of a show: nothing is
// planned for a single photo, so its slide loads it as it loads a background.
void BM_LargePngOverAGibibyteEntry(benchmark::State& state) {
    const TForgedShow show({{LargePng(), int64_t(1) << 30, PhotoNames(1)}});
    Refill(state, {}, EightSlides(1), state.range(0) != 0, false);
}
BENCHMARK(BM_LargePngOverAGibibyteEntry)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A slide whose background is a 10000 x 10000 PNG over an entry of 1 GiB, loaded while its two
// photos, 10000 x 10000 PNGs over entries of 300 MiB, decode ahead.
void BM_BackgroundBesidePhotosAhead(benchmark::State& state) {
    const TForgedShow show({{LargePng(), int64_t(1) << 30, {"media\\background.png"}},
                            {LargePng(), int64_t(300) << 20, {PhotoName(0)}},
                            {LargePng(), int64_t(300) << 20, {PhotoName(1)}}});
    const std::vector<TPictureLoadPlan> photos = EightSlides(2);
    const std::vector<TPictureLoadPlan> plan(photos.begin(), photos.begin() + 2);
    std::vector<TPictureLoadPlan> loads{{"media\\background.png", 4096, 4096}};
    loads.insert(loads.end(), plan.begin(), plan.end());
    Refill(state, plan, loads, state.range(0) != 0, false);
}
BENCHMARK(BM_BackgroundBesidePhotosAhead)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_Jpeg2000TileRecords(benchmark::State& state) {
    // 255 x 257 pixels in tiles of one pixel, five components: OpenJPEG would build a record for
    // each tile as it reads the header, more than it may keep, so each is refused before that.
    static const TPictureFiles files(Jpeg2000Claiming(255, 257, 5, false, 1, 1), 4);
    Refill(state, files, false);
}
BENCHMARK(BM_Jpeg2000TileRecords)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// 2000 x 2000 grey pixels in precincts of one pixel, without decomposition levels, in one empty
// tile (a hundred bytes): OpenJPEG would build over two gigabytes of precinct and code-block
// records as it decodes the tile, so each is refused before it reads the header.
void BM_Jpeg2000PrecinctRecords(benchmark::State& state) {
    TJ2kCoding coding;
    coding.Levels = 0, coding.Precinct = 0, coding.Tiles = true;
    static const TPictureFiles files(Jpeg2000Claiming(2000, 2000, 1, false, 0, 0, coding), 4);
    Refill(state, files, false);
}
BENCHMARK(BM_Jpeg2000PrecinctRecords)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A photo-like picture: smooth light and fine noise, so it compresses as photos do.
TBitmap32 PhotoLike(int32_t width, int32_t height) {
    TBitmap32 picture;
    if (!picture.SetSize(width, height))
        std::abort();
    uint32_t noise = 1;
    for (int32_t y = 0; y < height; ++y) {
        TColor32* row = picture.Row(y).data();
        for (int32_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28) - 8;
            row[x] =
                Color32(uint8_t(std::clamp(x * 200 / width + n + 30, 0, 255)),
                        uint8_t(std::clamp(y * 200 / height + n + 20, 0, 255)),
                        uint8_t(std::clamp((x + y) * 100 / (width + height) + n + 60, 0, 255)));
        }
    }
    return picture;
}

// A progressive JPEG of 11648 x 8736 (a 100-megapixel camera's) at quality 95, 4:4:4, on two
// slides: its coefficients alone are 610 MB, beyond the budget, so it decodes alone.
void BM_HundredMegapixelProgressiveJpeg(benchmark::State& state) {
    static const TPictureFiles files(EncodeJpeg(PhotoLike(11648, 8736), 95, jcRgb, {}, true), 2);
    Refill(state, files);
}
BENCHMARK(BM_HundredMegapixelProgressiveJpeg)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A 24-megapixel JPEG 2000 in tiles of 256 pixels with the encoder's default levels, on two
// slides: its samples, 288 MB, and its pixels are decoded in full whatever the screen.
void BM_Jpeg2000Photo(benchmark::State& state) {
    static const TPictureFiles files(EncodeJpeg2000(PhotoLike(6000, 4000), false, true, 6, 256), 2);
    Refill(state, files);
}
BENCHMARK(BM_Jpeg2000Photo)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A TIFF of 12000 x 8000 in strips of 7000 rows (252 MB each), on two slides.
void BM_TiffInTallStrips(benchmark::State& state) {
    static const TPictureFiles files(EncodeTiff(PhotoLike(12000, 8000), false, 7000), 2);
    Refill(state, files);
}
BENCHMARK(BM_TiffInTallStrips)
    ->ArgName("shared")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
