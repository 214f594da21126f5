/*
 * Keeps the view's layer list and paints the whole picture. PaintTo narrows the target's clip to
 * the destination rectangle and stretches the view bitmap over it. It then maps each layer's float
 * location by the same scale and draws the layers in list order, so later layers lie above earlier
 * ones. Finally it restores the clip. Inserting a layer clamps the index and replaces a null layer
 * with a fresh one.
 */
#include "platform/gr32/ImgView32.h"

#include <algorithm>
#include <cmath>

namespace {

// Far-off or undefined coordinates become ones that Draw refuses.
int32_t RoundCoordinate(double v) {
    // The test is written negated so that NaN fails it as well; NaN then maps to -(1 << 30),
    // because v > 0 is false for it.
    if (!(v > -1e9 && v < 1e9))
        return v > 0 ? (1 << 30) : -(1 << 30);
    return int32_t(std::nearbyint(v));
}

} // namespace

TBitmapLayer& TImgView32::AddLayer() {
    return AddLayer(std::make_unique<TBitmapLayer>());
}

TBitmapLayer& TImgView32::AddLayer(std::unique_ptr<TBitmapLayer> layer) {
    return InsertLayer(LayerCount(), std::move(layer));
}

TBitmapLayer& TImgView32::InsertLayer(int32_t index, std::unique_ptr<TBitmapLayer> layer) {
    if (!layer)
        layer = std::make_unique<TBitmapLayer>();
    index = std::clamp(index, 0, LayerCount());
    // insert returns an iterator to the new unique_ptr, and the double dereference yields the
    // layer it owns.
    return **FLayers.insert(FLayers.begin() + index, std::move(layer));
}

void TImgView32::PaintTo(TBitmap32& target, const TRect& rect) const {
    if (FBitmap.Empty() || rect.IsEmpty())
        return;
    const TRect savedClip = target.ClipRect();
    target.SetClipRect(IntersectRect(savedClip, rect));
    if (!target.ClipRect().IsEmpty()) {
        target.Draw(rect, FBitmap.BoundsRect(), FBitmap);
        const double sx = double(rect.Width()) / FBitmap.Width();
        // The layer scale follows the view bitmap, not the control size. Example: a rect 200 wide
        // over a 100-pixel bitmap gives sx = 2, so a layer whose Left is 10.5 starts at rect.Left
        // + 21.
        const double sy = double(rect.Height()) / FBitmap.Height();
        for (const auto& layer : FLayers) {
            const TBitmap32& bitmap = layer->Bitmap();
            const TFloatRect& at = layer->Location();
            const TRect dest = {RoundCoordinate(rect.Left + at.Left * sx),
                                RoundCoordinate(rect.Top + at.Top * sy),
                                RoundCoordinate(rect.Left + at.Right * sx),
                                RoundCoordinate(rect.Top + at.Bottom * sy)};
            if (!bitmap.Empty())
                target.Draw(dest, bitmap.BoundsRect(), bitmap);
        }
    }
    // Restored on every path through the function, including when the narrowed clip was empty.
    target.SetClipRect(savedClip);
}
