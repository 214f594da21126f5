#include "core/imaging/composition/SlideView.h"

#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/composition/SlideObjectsDraw.h"
#include "core/imaging/composition/ThemeFrame.h"
#include "core/model/ScreenProportion.h"
#include "platform/gr32/DraftResampler.h"

#include <exception>
#include <memory>

namespace {

constexpr int32_t KCanvasWidth = 1600;

// The size the background is painted at: the size the view is shown at, so that showing it
// needs no scaling; without a control size, the view bitmap's. It is painted as the view
// bitmap, the canvas, shows it at that size.
TPoint BackgroundSize(const TImgView32& view) {
    if (view.Width() >= 1 && view.Height() >= 1)
        return {view.Width(), view.Height()};
    return {view.Bitmap().Width(), view.Bitmap().Height()};
}

void ShowBackground(TBitmapLayer& layer, const TImgView32& view) {
    TakeSlideLayer(LayerBackground, layer.Bitmap());
    layer.Bitmap().SetResampler(std::make_unique<TDraftResampler>());
    // Over the whole view bitmap, whatever size the background was painted at.
    layer.SetLocation(
        MakeFloatRect(0, 0, float(view.Bitmap().Width()), float(view.Bitmap().Height())));
}

} // namespace

void DrawBackgroundLayer(TImgView32& view, const TSlideShow& show, const TSlide* slide,
                         const TBackgroundObject* background) {
    const TPoint size = BackgroundSize(view);
    const TPoint canvas{view.Bitmap().Width(), view.Bitmap().Height()};
    if (background == nullptr) {
        DrawSlideBackground(&show, slide, size.X, size.Y, canvas);
        TBitmapLayer& layer = view.AddLayer();
        layer.SetTag(KTagBackgroundLayer);
        ShowBackground(layer, view);
        return;
    }
    DrawBackgroundObject(*background, size.X, size.Y, canvas);
    if (view.LayerCount() > 0 && view.Layer(0).Tag() == KTagBackgroundLayer)
        ShowBackground(view.Layer(0), view);
}

void PrepareSlideView(TImgView32& view, int32_t height, const TSlideShow& show,
                      const TSlide* slide) {
    if (slide == nullptr)
        return;
    TBitmap32& canvas = view.Bitmap();
    canvas.SetSize(0, 0);
    view.ClearLayers();
    canvas.SetDrawMode(dmOpaque);
    const TPoint size =
        height >= 1 ? TPoint{KCanvasWidth, height} : SlideCanvasSize(show.ScreenProportion());
    canvas.SetSize(size.X, size.Y);
    DrawBackgroundLayer(view, show, slide, nullptr);
}

void DrawSlideObjects(TImgView32& view, const TSlideShow& show, const TSlide* slide, int slideCount,
                      bool limitSize, bool drawTheme, TIOParamsVals* params) {
    if (slide == nullptr)
        return;
    for (int i = 0; i < slide->GetCountObjects(); ++i) {
        switch (slide->GetObject(i)->ObjectType()) {
        case sotImage:
            DrawImageObject(&view, &show, *slide, i, limitSize, params, view.Width(),
                            view.Height());
            break;
        case sotText:
            DrawTextObject(&view, *slide, slideCount, params, i);
            break;
        default:
            break;
        }
    }
    if (slide->ThemeEnabled && drawTheme)
        DrawThemeFrame(show.Theme(), view);
}

bool DrawSlideFlat(TBitmap32& bitmap, const TSlideShow& show, const TSlide* slide, int32_t width,
                   int32_t height, bool preview, bool drawTheme) {
    if (!TBitmapInfo{width, height}.ByteSize()) {
        bitmap.SetSize(0, 0);
        return false;
    }
    TImgView32 view(width, height);
    PrepareSlideView(view, -1, show, slide);
    TIOParamsVals params;
    try {
        DrawSlideObjects(view, show, slide, show.CountSlides(), preview, drawTheme, &params);
    } catch (const std::exception&) {
        // The slide shows what was drawn before the failure.
    }
    // The layers hold their own pictures, so the target may be one of the layer bitmaps.
    if (!bitmap.SetSize(width, height))
        return false;
    view.PaintTo(bitmap, bitmap.BoundsRect());
    view.ClearLayers();
    bitmap.ResetAlpha(255);
    return true;
}

// The view is as large as the picture, and the photos are limited to the view's size.
std::vector<TPictureLoadPlan> PlanSlideFlatLoads(const TSlide* slide, int32_t width, int32_t height,
                                                 bool preview) {
    std::vector<TPictureLoadPlan> plan;
    if (slide != nullptr && TBitmapInfo{width, height}.ByteSize())
        PlanPhotoLoads(*slide, preview, width, height, plan);
    return plan;
}

void InstallSlideComposition() {
    SetSlideDrawer([](TBitmap32& bitmap, const TSlideShow& show, const TSlide* slide, int w, int h,
                      bool preview, bool drawTheme) {
        return DrawSlideFlat(bitmap, show, slide, w, h, preview, drawTheme);
    });
    InstallThemeFrameLoader();
}
