/*
 * Works out the five layer plans of an animated slide in control pixels. SlideArea gives the area:
 * the client rectangle, or the fitted rectangle covering the theme frame's window. PlanSlideLayers
 * puts every layer on that area and the frame layer (index 4) on the whole client. It places both
 * photo layers from the image's location, shifted by the area's corner, and moves them to or from
 * PanZoomTarget, with optional rotation. Sums are taken in 64 bits and clamped by LayerEdge.
 */
#include "player/playback/LayerGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/imaging/composition/ThemeFrame.h"
#include "core/model/ImageObject.h"
#include "core/model/ScreenProportion.h"
#include "core/model/SlideShow.h"
#include "core/util/basics/Numbers.h"
#include "core/util/geometry/FitRect.h"

// The photo's place comes from stored positions, sizes, pan and zoom of any 32-bit value and
// from the picture's aspect: its sides and the sums below are worked out in 64 bits, and each
// edge of a plan is held within KLayerFar.

namespace {

std::int32_t LayerEdge(std::int64_t Value) {
    // The clamp to ±2^29 makes the narrowing to 32 bits lossless.
    return std::int32_t(std::clamp<std::int64_t>(Value, -KLayerFar, KLayerFar));
}

TRect LayerRect(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom) {
    return {LayerEdge(Left), LayerEdge(Top), LayerEdge(Right), LayerEdge(Bottom)};
}

// One side of the zoomed photo. A side below 2^32 times a zoom below 2^31 stays far below 2^63,
// and the products are exact for the sides and zooms of real shows.
std::int64_t Zoomed(std::int64_t Side, std::int32_t Zoom) {
    // Example: side 200 with zoom 50 gives 200 × 150 / 100 = 300.
    if (Zoom > 0)
        return std::abs(Round(double(Side) * (double(Zoom) + 100) / 100));
    // Zoom -50 divides by -1.5: 200 / -1.5 ≈ -133.3, and abs turns it back into a length of about
    // 133.
    if (Zoom < 0)
        return std::abs(Round(double(Side) / ((double(Zoom) - 100) / 100)));
    return Side;
}

} // namespace

TRect PanZoomTarget(const TRect& P, const TEffectsObject& Effects) {
    if (!Effects.PanZoomEnabled)
        return P;
    // Taken in 64 bits because Right - Left of two 32-bit edges can overflow.
    const std::int64_t w0 = std::int64_t{P.Right} - P.Left, h0 = std::int64_t{P.Bottom} - P.Top;
    // Integer division truncates toward zero, so a shrink gives a negative half, e.g. (133 - 200)
    // / 2 = -33.
    const std::int64_t dx = (Zoomed(w0, Effects.ZoomValue) - w0) / 2;
    const std::int64_t dy = (Zoomed(h0, Effects.ZoomValue) - h0) / 2;
    const std::int64_t px = Round(double(w0) * Effects.PanValueX / 100);
    const std::int64_t py = Round(double(h0) * Effects.PanValueY / 100);
    // Example: P {0,0,200,100}, zoom 50, pan X 10, pan Y 0 gives dx 50, dy 25 and px 20, so the
    // result is {-30,-25,270,125}.
    return LayerRect(P.Left + px - dx, P.Top + py - dy, P.Right + px + dx, P.Bottom + py + dy);
}

TRect SlideArea(const TSlide& Slide, const TSlideShow& Show, TPoint Client) {
    const TRect client{0, 0, Client.X, Client.Y};
    TRect window;
    // The client rectangle is used whenever the slide's theme is off, the show names no theme, or
    // GetEffectRect fails to fill window.
    if (!Slide.ThemeEnabled || Show.ThemeName().empty() ||
        !GetEffectRect(Show.Theme(), nullptr, Client.X, Client.Y, window))
        return client;
    const TRect a = FitRectCentered(window, Client.X, Client.Y);
    return LayerRect(a.Left, a.Top, a.Right, a.Bottom);
}
std::array<TLayerPlan, KSlideLayerCount> PlanSlideLayers(const TSlide& Slide,
                                                         const TSlideShow& Show, TPoint Client,
                                                         TPoint PhotoSize, bool HasPrePhoto) {
    const TRect a = SlideArea(Slide, Show, Client);
    std::array<TLayerPlan, KSlideLayerCount> layers;
    for (TLayerPlan& layer : layers)
        layer.LocationStart = layer.LocationEnd = a;
    // The frame layer always spans the whole client area, even when a theme narrows the area.
    layers[4].LocationStart = layers[4].LocationEnd = {0, 0, Client.X, Client.Y};

    if (const TImageObject* image = Slide.ImageObject()) {
        const TEffectsObject& effects = image->EffectsObject();
        // The location comes back relative to the area, so the next step adds the area's corner in
        // 64 bits.
        const TRect placed = image->GetLocation(SlideCanvasSize(Show.ScreenProportion()),
                                                {a.Width(), a.Height()}, PhotoSize);
        const TRect p =
            LayerRect(std::int64_t{placed.Left} + a.Left, std::int64_t{placed.Top} + a.Top,
                      std::int64_t{placed.Right} + a.Left, std::int64_t{placed.Bottom} + a.Top);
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
            // With no dynamic, both photo locations keep the slide area set above.
            case esNoDynamic:
                break;
            }
            if (!effects.RotateEnabled)
                continue;
            // The rotation is about the third axis only; the pre case ends turned and the post
            // case starts turned.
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
    // With a picture beneath it, the top photo layer fades from 1 to 0 over the slide; otherwise
    // it stays opaque.
    layers[2].OpacityEnd = HasPrePhoto ? 0 : 1;
    return layers;
}

int SlideFrameCount(int Interval, std::int64_t LoadTime) {
    // Example: interval 5000 and load time 1200 give 3800 / 1000 × 60 = 228 frames; a load time
    // above the interval gives a negative count, truncated toward zero.
    return int(std::trunc(double(Interval - LoadTime) / 1000 * 60));
}
