// The renderer's first refill of a flat show, the one the player waits for before its first
// slide: four full-HD slides, each covered by a 24-megapixel camera photo, composed one after
// another, with their photos decoded ahead side by side (as the renderer does when its queue is
// empty) and without.

#include "bench/support/BenchSupport.h"
#include "core/imaging/composition/SlideView.h"
#include "core/imaging/pictures/PicturesAhead.h"
#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int32_t KWidth = 1920, KHeight = 1080;
constexpr int KSlides = 4;

// Four slides of a 16:9 show, each a background under its own copy of the camera photo.
class TFourCameraSlides {
  public:
    TFourCameraSlides() {
        FShow.SetScreenProportion(sp16_9);
        const std::string folder = FCamera.Path().substr(0, FCamera.Path().rfind('/') + 1);
        for (int i = 0; i < KSlides; ++i) {
            const std::string path = folder + "slide" + std::to_string(i) + ".jpg";
            if (!WriteWholeFile(path, FCamera.Bytes().data(), FCamera.Bytes().size()))
                std::abort();
            FPaths.push_back(path);
            auto slide = std::make_unique<TSlide>(&FShow);
            slide->AddObject(std::make_unique<TBackgroundObject>());
            auto image = std::make_unique<TImageObject>();
            image->FileName = path;
            image->Stretch = true;
            slide->AddObject(std::move(image));
            FShow.AddSlide(std::move(slide), false);
        }
    }
    ~TFourCameraSlides() {
        for (const std::string& path : FPaths)
            std::remove(path.c_str());
    }
    const TSlideShow& Show() const { return FShow; }

  private:
    TCameraFile FCamera;
    TSlideShow FShow;
    std::vector<std::string> FPaths;
};

void BM_FirstRefillOfFourCameraSlides(benchmark::State& state) {
    static const TFourCameraSlides slides;
    const TSlideShow& show = slides.Show();
    const bool ahead = state.range(0) != 0;
    TBitmap32 picture;
    for (auto _ : state) {
        std::optional<TPicturesAhead> decoding;
        if (ahead) {
            std::vector<TPictureLoadPlan> plan;
            for (int i = 0; i < KSlides; ++i)
                for (TPictureLoadPlan& load :
                     PlanSlideFlatLoads(show.GetSlide(i), KWidth, KHeight, true))
                    plan.push_back(std::move(load));
            decoding.emplace(plan);
        }
        for (int i = 0; i < KSlides; ++i) {
            DrawSlideFlat(picture, show, show.GetSlide(i), KWidth, KHeight, true, true);
            benchmark::DoNotOptimize(picture.Bits());
        }
    }
    state.SetLabel(ahead ? "photos decoded ahead" : "one after another");
}
BENCHMARK(BM_FirstRefillOfFourCameraSlides)
    ->ArgName("ahead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
