/*
 * Composes a slide into the process-wide layer bitmaps: background, photo, photo for the end
 * stages, text and theme frame. PrepareSlideLayers first empties both photo layers and clears text
 * and background to the canvas size. It then either draws each object onto its own layer (effects
 * on) or flattens the whole slide into the background. Next it adds the frame and, with resize,
 * scales every non-empty layer into the output box. The drawing calls here get no target bitmap,
 * so the layers are sized and cleared before them.
 */
#include "core/imaging/SlideLayers.h"

#include "core/imaging/BitmapResize.h"
#include "core/imaging/SlideObjectsDraw.h"
#include "core/imaging/SlideView.h"
#include "core/imaging/ThemeFrame.h"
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

// Background, photos and texts each on their own layer.
void DrawLayered(const TSlideShow& show, const TSlide& slide, int slideCount, bool resize,
                 TPoint limit, TPoint canvas, TIOParamsVals* params) {
    DrawSlideBackground(&show, &slide, canvas.X, canvas.Y);
    for (int i = 0; i < slide.GetCountObjects(); ++i) {
        switch (slide.GetObject(i)->ObjectType()) {
        case sotImage:
            // Image objects are decoded no larger than limit.
            DrawImageObject(nullptr, &show, slide, i, resize, params, limit.X, limit.Y);
            break;
        case sotText:
            DrawTextObject(nullptr, slide, slideCount, params, i);
            break;
        // Objects of any other type go on no layer.
        default:
            break;
        }
    }
}

void DrawFrame(const TSlideShow& show, const TSlide& slide, TPoint canvas) {
    TBitmap32& frame = SlideLayers()[LayerFrame];
    // With no theme the frame stays 0 x 0, so ResizeLayers skips it.
    if (!slide.ThemeEnabled || show.ThemeName().empty()) {
        frame.SetSize(0, 0);
        return;
    }
    Clear(frame, canvas);
    frame.SetDrawMode(dmBlend);
    DrawThemeFrame(show.Theme(), frame);
}

void ResizeLayers(TResamplerType resampler, int32_t width, int32_t height) {
    static constexpr TSlideLayerIndex KOrder[] = {LayerBackground, LayerText, LayerFrame,
                                                  LayerPhoto, LayerPhotoPre};
    for (const TSlideLayerIndex index : KOrder) {
        TBitmap32& layer = SlideLayers()[index];
        // Empty layers stay 0 x 0 instead of being scaled up to the box.
        if (!layer.Empty())
            ResizeBitmap32(&layer, width, height, true, resampler);
    }
}

} // namespace

TSlideLayers& SlideLayers() {
    // This runs once, on the first call, so each layer has a linear resampler before anything
    // draws into it.
    static TSlideLayers layers = [] {
        TSlideLayers made;
        for (TBitmap32& layer : made)
            layer.SetResampler(std::make_unique<TLinearResampler>());
        return made;
    }();
    return layers;
}

void PrepareSlideLayers(const TSlideShow& show, const TSlide* slide, int slideCount, bool resize,
                        int32_t width, int32_t height, TIOParamsVals* params) {
    if (slide == nullptr)
        return;
    TSlideLayers& layers = SlideLayers();
    const TPoint canvas = SlideCanvasSize(show.ScreenProportion());
    // Emptying the photo layers first keeps a slide without a photo from showing the previous
    // slide's.
    layers[LayerPhoto].SetSize(0, 0);
    layers[LayerPhotoPre].SetSize(0, 0);
    Clear(layers[LayerText], canvas);
    Clear(layers[LayerBackground], canvas);
    // Texts blend over the transparent white instead of replacing it.
    layers[LayerText].SetDrawMode(dmBlend);

    if (slide->EffectsEnabled()) {
        // With resize, photos are bounded by the output box; otherwise by the canvas.
        const TPoint limit = resize ? TPoint{width, height} : canvas;
        DrawLayered(show, *slide, slideCount, resize, limit, canvas, params);
    } else {
        DrawSlideFlat(layers[LayerBackground], show, slide, canvas.X, canvas.Y, resize, false);
        // The flat drawing holds everything in the background, so the other layers are emptied and
        // skipped when scaling.
        layers[LayerText].SetSize(0, 0);
        layers[LayerPhoto].SetSize(0, 0);
        layers[LayerPhotoPre].SetSize(0, 0);
    }
    DrawFrame(show, *slide, canvas);
    // Scaling comes after the frame, so the frame is fitted to width x height with the show's
    // resampler like the rest.
    if (resize)
        ResizeLayers(show.OpenGLResampler, width, height);
}
