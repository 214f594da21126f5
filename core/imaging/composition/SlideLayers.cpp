#include "core/imaging/composition/SlideLayers.h"

#include "core/imaging/composition/SlideObjectsDraw.h"
#include "core/imaging/composition/SlideView.h"
#include "core/imaging/composition/ThemeFrame.h"
#include "core/imaging/pictures/BitmapResize.h"
#include "core/model/ScreenProportion.h"
#include "platform/gr32/LinearResampler.h"

#include <memory>

namespace {

// Cleared layers start transparent white, so that scaling blends their edges towards white.
constexpr TColor32 KClearLayer = 0x00FFFFFF;

void Clear(TBitmap32& layer, TPoint size) {
    layer.SetSize(size.X, size.Y);
    layer.Clear(KClearLayer);
}

// Background, photos and texts each on their own layer; the background and the texts at size,
// photos no larger than limit.
void DrawLayered(const TSlideShow& show, const TSlide& slide, int slideCount, bool resize,
                 TPoint limit, TPoint canvas, TPoint size, TIOParamsVals* params) {
    DrawSlideBackground(&show, &slide, size.X, size.Y, canvas);
    for (int i = 0; i < slide.GetCountObjects(); ++i) {
        switch (slide.GetObject(i)->ObjectType()) {
        case sotImage:
            DrawImageObject(nullptr, &show, slide, i, resize, params, limit.X, limit.Y);
            break;
        case sotText:
            DrawTextObjectScaled(slide, slideCount, params, i, canvas);
            break;
        default:
            break;
        }
    }
}

void DrawFrame(const TSlideShow& show, const TSlide& slide, TPoint size) {
    TBitmap32& frame = SlideLayers()[LayerFrame];
    if (!slide.ThemeEnabled || show.ThemeName().empty()) {
        frame.SetSize(0, 0);
        return;
    }
    Clear(frame, size);
    frame.SetDrawMode(dmBlend);
    DrawThemeFrame(show.Theme(), frame);
}

// Scaled for the output, every layer is painted at the size it will have there, the canvas
// fitted into width x height, instead of being painted at the canvas size and scaled: the same
// pictures for less work. Photos are scaled once, as they are read.
TPoint LayerSize(TPoint canvas, bool resize, int32_t width, int32_t height) {
    if (!resize)
        return canvas;
    const TBitmapInfo fitted = FittedEvenSize(canvas.X, canvas.Y, width, height);
    return {fitted.Width, fitted.Height};
}

} // namespace

TSlideLayers& SlideLayers() {
    static TSlideLayers layers = [] {
        TSlideLayers made;
        for (TBitmap32& layer : made)
            layer.SetResampler(std::make_unique<TLinearResampler>());
        return made;
    }();
    return layers;
}

void TakeSlideLayer(TSlideLayerIndex index, TBitmap32& target) {
    TBitmap32& layer = SlideLayers()[index];
    target = std::move(layer);
    layer.SetResampler(std::make_unique<TLinearResampler>());
}

void PrepareSlideLayers(const TSlideShow& show, const TSlide* slide, int slideCount, bool resize,
                        int32_t width, int32_t height, TIOParamsVals* params) {
    if (slide == nullptr)
        return;
    TSlideLayers& layers = SlideLayers();
    const TPoint canvas = SlideCanvasSize(show.ScreenProportion());
    const TPoint size = LayerSize(canvas, resize, width, height);
    layers[LayerPhoto].SetSize(0, 0);
    layers[LayerPhotoPre].SetSize(0, 0);
    Clear(layers[LayerText], size);
    Clear(layers[LayerBackground], size);
    layers[LayerText].SetDrawMode(dmBlend);

    if (slide->EffectsEnabled()) {
        const TPoint limit = resize ? TPoint{width, height} : canvas;
        DrawLayered(show, *slide, slideCount, resize, limit, canvas, size, params);
    } else {
        DrawSlideFlat(layers[LayerBackground], show, slide, size.X, size.Y, resize, false);
        layers[LayerText].SetSize(0, 0);
        layers[LayerPhoto].SetSize(0, 0);
        layers[LayerPhotoPre].SetSize(0, 0);
    }
    DrawFrame(show, *slide, size);
}

std::vector<TPictureLoadPlan> PlanSlideLayerLoads(const TSlideShow& show, const TSlide* slide,
                                                  bool resize, int32_t width, int32_t height) {
    if (slide == nullptr)
        return {};
    const TPoint canvas = SlideCanvasSize(show.ScreenProportion());
    if (!slide->EffectsEnabled()) {
        const TPoint size = LayerSize(canvas, resize, width, height);
        return PlanSlideFlatLoads(slide, size.X, size.Y, resize);
    }
    std::vector<TPictureLoadPlan> plan;
    const TPoint limit = resize ? TPoint{width, height} : canvas;
    PlanPhotoLoads(*slide, resize, limit.X, limit.Y, plan);
    return plan;
}
