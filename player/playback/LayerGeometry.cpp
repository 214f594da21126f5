#include "player/playback/LayerGeometry.h"

#include <cmath>
#include <cstdint>

#include "core/imaging/ThemeFrame.h"
#include "core/model/ImageObject.h"
#include "core/model/ScreenProportion.h"
#include "core/model/SlideShow.h"
#include "core/util/FitRect.h"

namespace {

int RoundEven(double v) {
    return int(std::nearbyint(v));
}

// One side of the zoomed photo.
int Zoomed(int side, int zoom) {
    if (zoom > 0)
        return std::abs(RoundEven(side * (zoom + 100) / 100.0));
    if (zoom < 0)
        return std::abs(RoundEven(side / ((zoom - 100) / 100.0)));
    return side;
}

TRect Offset(TRect r, TPoint by) {
    return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

} // namespace

TRect PanZoomTarget(const TRect& P, const TEffectsObject& Effects) {
    if (!Effects.PanZoomEnabled)
        return P;
    const int w0 = P.Width(), h0 = P.Height();
    const int dx = (Zoomed(w0, Effects.ZoomValue) - w0) / 2;
    const int dy = (Zoomed(h0, Effects.ZoomValue) - h0) / 2;
    const int px = RoundEven(w0 * double(Effects.PanValueX) / 100);
    const int py = RoundEven(h0 * double(Effects.PanValueY) / 100);
    return {P.Left + px - dx, P.Top + py - dy, P.Right + px + dx, P.Bottom + py + dy};
}

TRect SlideArea(const TSlide& Slide, const TSlideShow& Show, TPoint Client) {
    const TRect client{0, 0, Client.X, Client.Y};
    TRect window;
    if (!Slide.ThemeEnabled || Show.ThemeName().empty() ||
        !GetEffectRect(Show.Theme(), nullptr, Client.X, Client.Y, window))
        return client;
    return FitRectCentered(window, Client.X, Client.Y);
}

std::array<TLayerPlan, KSlideLayerCount> PlanSlideLayers(const TSlide& Slide,
                                                         const TSlideShow& Show, TPoint Client,
                                                         TPoint PhotoSize, bool HasPrePhoto) {
    const TRect a = SlideArea(Slide, Show, Client);
    std::array<TLayerPlan, KSlideLayerCount> layers;
    for (TLayerPlan& layer : layers)
        layer.LocationStart = layer.LocationEnd = a;
    layers[4].LocationStart = layers[4].LocationEnd = {0, 0, Client.X, Client.Y};

    if (const TImageObject* image = Slide.ImageObject()) {
        const TEffectsObject& effects = image->EffectsObject();
        const TRect p = Offset(image->GetLocation(SlideCanvasSize(Show.ScreenProportion()),
                                                  {a.Width(), a.Height()}, PhotoSize),
                               {a.Left, a.Top});
        const TRect t = PanZoomTarget(p, effects);
        for (const int photo : {1, 2}) {
            TLayerPlan& layer = layers[std::size_t(photo)];
            switch (effects.PanZoomDynamic.Value()) {
            case esPreDynamic:
                layer.LocationStart = p;
                layer.LocationEnd = t;
                break;
            case esPostDynamic:
                layer.LocationStart = t;
                layer.LocationEnd = p;
                break;
            case esNoDynamic:
                break;
            }
            if (!effects.RotateEnabled)
                continue;
            const TLayerAngles turned{0, 0, float(effects.RotateValue)};
            switch (effects.RotateDynamic.Value()) {
            case esPreDynamic:
                layer.AngleEnd = turned;
                break;
            case esPostDynamic:
                layer.AngleStart = turned;
                break;
            case esNoDynamic:
                break;
            }
        }
    }
    layers[2].OpacityStart = 1;
    layers[2].OpacityEnd = HasPrePhoto ? 0 : 1;
    return layers;
}

int SlideFrameCount(int Interval, std::int64_t LoadTime) {
    return int(std::trunc(double(Interval - LoadTime) / 1000 * 60));
}
