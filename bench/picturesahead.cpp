// The pictures a refill decodes ahead, planned as the renderer plans them for a full-HD screen
// and taken one after another as its slides are composed, each dropped once taken: six forged
// JPEGs (a few hundred bytes claiming 22000 x 22000 in several scans), six 100-megapixel PNGs
// (a few kilobytes each, 400 MB decoded) and six tiny PNGs that carry 160 MB of compressed text.
// Each case reports how far the resident set grew at its peak and the most the pictures ahead held
// at once, with the shared budget and without one.

#include "core/imaging/pictures/PicturesAhead.h"
#include "bench/support/ResidentSet.h"
#include "platform/imageio/fixtures/PictureFixtures.h"

#include <benchmark/benchmark.h>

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

// The files under /tmp, removed at exit.
class TPictureFiles {
  public:
    explicit TPictureFiles(const TFileBytes& bytes) {
        for (int i = 0; i < KPictures; ++i) {
            char name[] = "/tmp/rrbench-ahead-XXXXXX";
            const int fd = mkstemp(name);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                std::abort();
            ::close(fd);
            FPaths.push_back(name);
        }
    }
    ~TPictureFiles() {
        for (const std::string& path : FPaths)
            std::remove(path.c_str());
    }
    const std::vector<std::string>& Paths() const { return FPaths; }

  private:
    std::vector<std::string> FPaths;
};

void Refill(benchmark::State& state, const TPictureFiles& files) {
    const bool shared = state.range(0) != 0;
    std::vector<TPictureLoadPlan> plan;
    for (const std::string& path : files.Paths())
        plan.push_back({path, KWidth, KHeight});
    size_t resident = 0;
    int64_t held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = Resident();
        ResetResidentPeak();
        state.ResumeTiming();
        {
            const TPicturesAhead ahead(plan, shared ? TPicturesAhead::KBudgetBytes
                                                    : std::numeric_limits<int64_t>::max());
            for (const TPictureLoadPlan& load : plan) {
                TBitmap32 picture;
                benchmark::DoNotOptimize(LoadPictureToBitmap32(&picture, load.FileName, nullptr,
                                                               load.MaxWidth, load.MaxHeight));
            }
            held = std::max(held, ahead.MostHeld());
        }
        state.PauseTiming();
        const size_t peak = ResidentPeak();
        resident = std::max(resident, peak - std::min(peak, before));
        state.ResumeTiming();
    }
    state.counters["peak_resident_bytes"] = double(resident);
    state.counters["most_held_bytes"] = double(held);
    state.SetLabel(shared ? "shared budget" : "no shared budget");
}

void BM_ForgedJpegs(benchmark::State& state) {
    static const TPictureFiles files(ForgedJpeg());
    Refill(state, files);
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

} // namespace

BENCHMARK_MAIN();
