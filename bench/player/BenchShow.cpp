/*
 * Builds the benchmark's container. A TSlideShow gets one slide per cached photo and is saved as
 * project text. The text is written into Folder as a UTF-16LE project.xml and passed to BuildShow,
 * with the photos and any mask listed in options.Extra. Slides name their photos by stored names
 * under photos/, and Extra pairs each stored name with the file in the cache.
 */
#include "bench/player/BenchShow.h"

#include <fmt/format.h>
#include <memory>
#include <utility>
#include <vector>

#include "bench/player/BenchPhotos.h"
#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/ShowBuilder.h"
#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/text/TextFile.h"
#include "tests/TestSupport.h"

namespace {

// Cross-fade, circle, fuse, page, push, roll, waterfall and wipe: pictures blended, masked and
// moved, as a show made by hand mixes them.
constexpr int KTransitions[] = {0, 4, 11, 16, 21, 29, 38, 44};
// The transition every masked slide uses, the EffectMask value set with it, and the name the mask
// file takes in the container.
constexpr int KMaskTransition = 46;
constexpr int KMask = 7;
const char* const KStoredMask = "masks/7.jpg";

void AddPhotoSlide(TSlideShow& Show, const std::string& Photo, int Index,
                   const TBenchShowSpec& Spec) {
    auto slide = std::make_unique<TSlide>(&Show);
    // Without a mask the slides take KTransitions in turn: slide 9 takes entry 9 % 8 = 1, effect
    // 4.
    slide->SetEffectIndex(Spec.MaskFile.empty()
                              ? KTransitions[std::size_t(Index) % std::size(KTransitions)]
                              : KMaskTransition);
    if (!Spec.MaskFile.empty())
        slide->EffectMask = KMask;
    slide->TimeDelay = Spec.DisplayTime;
    slide->EffectDelay = Spec.EffectTime;
    slide->ThemeEnabled = false;
    auto fill = std::make_unique<TBackgroundObject>();
    fill->FillColor1 = 0x00201810;
    slide->AddObject(std::move(fill));
    auto image = std::make_unique<TImageObject>();
    image->FileName = Photo;
    image->Stretch = true;
    if (Spec.Animated) {
        TEffectsObject& effects = image->EffectsObject();
        effects.IsDefault = false;
        effects.PanZoomEnabled = true;
        // Even slides get ZoomValue 20 and odd ones -20, so neighbouring slides differ.
        effects.ZoomValue = Index % 2 == 0 ? 20 : -20;
        effects.PanValueX = 5;
    }
    slide->AddObject(std::move(image));
    Show.AddSlide(std::move(slide), false);
}

} // namespace

TResult<std::string> BuildBenchShow(const std::string& Folder, const TBenchShowSpec& Spec) {
    TSlideShow show;
    show.SetScreenProportion(sp16_9);
    show.WindowTitle = "player benchmark";
    TShowOptions options;
    // A photo that cannot be made ends the build with its error, before any project file is
    // written.
    for (int i = 0; i < Spec.Slides; ++i) {
        TResult<std::string> photo = CachedCameraPhoto(i);
        if (!photo)
            return TResult<std::string>::Fail(photo.Error());
        const std::string stored = fmt::format("photos/camera{:02}.jpg", i + 1);
        AddPhotoSlide(show, stored, i, Spec);
        // Each slide's stored name is paired with the photo's path in the cache.
        options.Extra.emplace_back(stored, photo.Value());
    }
    std::string text = show.SaveToText("", smxFileProject);
    if (!Spec.MaskFile.empty()) {
        // The mask is not set on the slides; each MaskFileName element of the saved text gets the
        // stored mask name instead, and the mask file is listed under that name.
        text = WithEveryElementText(std::move(text), "MaskFileName", KStoredMask);
        options.Extra.emplace_back(KStoredMask, Spec.MaskFile);
    }
    const std::vector<uint8_t> project = EncodeUtf16LE(text, true);
    options.ProjectPath = Folder + "/project.xml";
    // A failed write ends the build before BuildShow runs.
    if (const TStatus written = WriteWholeFile(options.ProjectPath, project.data(), project.size());
        !written)
        return TResult<std::string>::Fail(written.Error());
    options.OutPath = Folder + "/bench.show";
    options.PlayerPath = Spec.PlayerProgram;
    options.RendererPath = Spec.RendererProgram;
    if (const TStatus built = BuildShow(options); !built)
        return TResult<std::string>::Fail(built.Error());
    // On success the container is Folder/bench.show.
    return options.OutPath;
}
