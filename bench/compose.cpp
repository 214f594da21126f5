// Slide composition: a full-HD slide from a 24-megapixel camera JPEG with a caption and two photo
// filters (a static brightness/contrast one and a start-stage grey one), composed into the five
// layer bitmaps and into one flat picture, beside the scaled decode of the same JPEG alone.

#include "bench/support/BenchSupport.h"
#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/composition/SlideView.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/model/ImageObject.h"
#include "core/model/TextObject.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t KOutputWidth = 1920;
constexpr int32_t KOutputHeight = 1080;

constexpr const char* KTwoFilters =
    "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
    "&#60;TBCSEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;&#60;B&#62;10&#60;/B&#62;"
    "&#60;C&#62;20&#60;/C&#62;&#60;S&#62;0&#60;/S&#62;&#60;A&#62;0&#60;/A&#62;&#60;/TBCSEffect&#62;"
    "&#60;TGrayScaleEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;2&#60;/D&#62;"
    "&#60;/TGrayScaleEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";

// The camera JPEG on the disk, and a 16:9 show of one slide showing it with a caption and two
// filters.
class TCameraSlide {
  public:
    TCameraSlide() {
        FShow.SetScreenProportion(sp16_9);
        auto slide = std::make_unique<TSlide>(&FShow);
        auto image = std::make_unique<TImageObject>();
        image->FileName = FFile.Path();
        slide->AddObject(std::move(image));
        auto caption = std::make_unique<TTextObject>();
        caption->Text = "Summer at the lake, day [&SlideNum]";
        caption->Height = 72;
        caption->Top = 760;
        caption->AlignHorz = aCenter;
        slide->AddObject(std::move(caption));
        FShow.AddSlide(std::move(slide), false);
        FShow.GetSlide(0)->ImageObject()->EffectsObject().EffectsValues = KTwoFilters;
    }
    const std::string& Path() const { return FFile.Path(); }
    TSlideShow& Show() { return FShow; }
    TSlide* Slide() { return FShow.GetSlide(0); }

  private:
    TCameraFile FFile;
    TSlideShow FShow;
};

TCameraSlide& Camera() {
    static TCameraSlide camera;
    return camera;
}

// The yardstick: the loader alone, decoding the JPEG scaled for the full-HD output.
void BM_ScaledDecodeAlone(benchmark::State& state) {
    const std::string& path = Camera().Path();
    TBitmap32 bitmap;
    for (auto _ : state) {
        const std::string error =
            LoadPictureToBitmap32(&bitmap, path, nullptr, KOutputWidth, KOutputHeight);
        if (!error.empty())
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetLabel(std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()));
}
BENCHMARK(BM_ScaledDecodeAlone)->Unit(benchmark::kMillisecond);

// The renderer's layer mode: the five layers, scaled to the output size.
void BM_ComposeFiveLayers(benchmark::State& state) {
    TCameraSlide& camera = Camera();
    TIOParamsVals params;
    for (auto _ : state) {
        // Composing writes the normal form of the string back; every run starts from the same.
        camera.Slide()->ImageObject()->EffectsObject().EffectsValues = KTwoFilters;
        PrepareSlideLayers(camera.Show(), camera.Slide(), 1, true, KOutputWidth, KOutputHeight,
                           &params);
        benchmark::DoNotOptimize(SlideLayers()[LayerPhoto].Bits());
    }
    const TBitmap32& photo = SlideLayers()[LayerPhoto];
    state.SetLabel("photo " + std::to_string(photo.Width()) + "x" + std::to_string(photo.Height()));
}
BENCHMARK(BM_ComposeFiveLayers)->Unit(benchmark::kMillisecond);

// The renderer's flat mode: one picture of the output size.
void BM_ComposeFlatPicture(benchmark::State& state) {
    TCameraSlide& camera = Camera();
    TBitmap32 picture;
    for (auto _ : state) {
        camera.Slide()->ImageObject()->EffectsObject().EffectsValues = KTwoFilters;
        DrawSlideFlat(picture, camera.Show(), camera.Slide(), KOutputWidth, KOutputHeight, true,
                      true);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_ComposeFlatPicture)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
