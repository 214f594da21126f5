// Centring and aligning the selected layers. Only layers take part. Edges align as they are
// seen: a turned layer moves by what its turned bounds lie off the common edge, so its visible
// edge lines up (moving its unturned position's edge there would leave it off by the turn).
#include <algorithm>
#include <cmath>

#include "design/page/layers/FgeLayer.h"
#include "design/page/view/FgeView.h"

namespace {

// Keeps only the items that are layers, in selection order, and skips any other object in the
// selection.
std::vector<TFgeLayer*> SelectedLayers(const TFgeObjectList& Selection) {
    std::vector<TFgeLayer*> layers;
    for (TFgeObject* item : Selection.Items())
        if (auto* layer = dynamic_cast<TFgeLayer*>(item))
            layers.push_back(layer);
    return layers;
}

// Needs at least one layer, since it calls front(). Works on the turned bounds: for example,
// (0,0,10,10) and (20,5,30,15) give (0,0,30,15).
TFloatRect UnionOfBounds(const std::vector<TFgeLayer*>& Layers) {
    TFloatRect u = Layers.front()->BoundPosition();
    for (const TFgeLayer* layer : Layers) {
        const TFloatRect b = layer->BoundPosition();
        u = {std::min(u.Left, b.Left), std::min(u.Top, b.Top), std::max(u.Right, b.Right),
             std::max(u.Bottom, b.Bottom)};
    }
    return u;
}

bool HasArea(const TFloatRect& R) {
    return R.Right - R.Left > 0 && R.Bottom - R.Top > 0;
}

} // namespace

void TFgeView::LayerCenter(const TFloatRect& Rect, TFgeViewLayerCenter Mode) {
    const std::vector<TFgeLayer*> layers = SelectedLayers(*mActiveLayers);
    if (layers.empty())
        return;
    const TFloatRect u = UnionOfBounds(layers);
    // A union with no width or height moves nothing.
    if (!HasArea(u))
        return;
    // Every layer shifts by the same amount, so their arrangement is kept. For example, Rect
    // (0,0,100,100) and union (0,0,30,15) give dx 35 and dy 42.5.
    const float dx = (Rect.Left + Rect.Right) / 2 - (u.Left + u.Right) / 2;
    const float dy = (Rect.Top + Rect.Bottom) / 2 - (u.Top + u.Bottom) / 2;
    // vlc_Vertical drops the X shift, vlc_Horizontal drops the Y shift, and vlc_Absolute applies
    // both.
    InOneChange(0, [&] {
        for (TFgeLayer* layer : layers)
            layer->SetPosition(FgeOffsetRect(layer->Position(), Mode == vlc_Vertical ? 0 : dx,
                                             Mode == vlc_Horizontal ? 0 : dy));
    });
}

void TFgeView::LayerAlign(const TFloatRect&, TFgeViewLayerAlign Mode) {
    const std::vector<TFgeLayer*> layers = SelectedLayers(*mActiveLayers);
    if (layers.empty())
        return;
    const TFloatRect u = UnionOfBounds(layers);
    if (!HasArea(u))
        return;
    // The extremes come from the turned bounds. The list is not empty, so minW and minH always end
    // finite.
    float minW = INFINITY, maxW = 0, minH = INFINITY, maxH = 0;
    for (const TFgeLayer* layer : layers) {
        const TFloatRect b = layer->BoundPosition();
        minW = std::min(minW, std::abs(b.Right - b.Left));
        maxW = std::max(maxW, std::abs(b.Right - b.Left));
        minH = std::min(minH, std::abs(b.Bottom - b.Top));
        maxH = std::max(maxH, std::abs(b.Bottom - b.Top));
    }
    InOneChange(0, [&] {
        for (TFgeLayer* layer : layers) {
            TFloatRect p = layer->Position();
            const TFloatRect b = layer->BoundPosition();
            switch (Mode) {
            case vla_Left:
                // The position is shifted by the gap between the layer's bounds and the union's
                // edge. For example, a bounds left of 20 against a union left of 0 moves the layer
                // by -20.
                p = FgeOffsetRect(p, u.Left - b.Left, 0);
                break;
            case vla_Right:
                p = FgeOffsetRect(p, u.Right - b.Right, 0);
                break;
            case vla_Top:
                p = FgeOffsetRect(p, 0, u.Top - b.Top);
                break;
            case vla_Bottom:
                p = FgeOffsetRect(p, 0, u.Bottom - b.Bottom);
                break;
            // The size modes keep Left or Top and set the unturned position's width or height to
            // the extreme found among the bounds.
            case vla_MinWidth:
                p.Right = p.Left + minW;
                break;
            case vla_MaxWidth:
                p.Right = p.Left + maxW;
                break;
            case vla_MinHeight:
                p.Bottom = p.Top + minH;
                break;
            case vla_MaxHeight:
                p.Bottom = p.Top + maxH;
                break;
            }
            layer->SetPosition(p);
        }
    });
}
