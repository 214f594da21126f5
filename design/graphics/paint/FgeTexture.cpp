/*
 * Tiles a picture over a frame of a buffer: the picture is stretched once into a tile sized from
 * the frame and Scale, and that tile is drawn again and again from the frame's top-left corner.
 * Draw runs inside a cache bracket opened on the whole buffer and closed on every exit. Scale is
 * named "Scale" in ChangeProperty, the history and the notes, with 0.1 as its default throughout.
 */
#include "design/graphics/paint/FgeTexture.h"

#include <algorithm>

#include "core/util/basics/Numbers.h"
#include "core/util/geometry/FloatGeometry.h"

void TFgeTexture::Construct() {
    inherited::Construct();
    mScale = 0.1f;
}

// Only a different value goes on to ChangeScale, so setting the current scale again changes
// nothing.
void TFgeTexture::SetScale(float Value) {
    if (Value != mScale)
        ChangeScale(Value, mScale);
}

void TFgeTexture::ChangeScale(float Value, float Old) {
    ChangeProperty(mScale, Value, Old, "Scale", 2);
}

void TFgeTexture::Draw(TBitmap32& Buffer) {
    Draw(Buffer, Buffer.BoundsRect());
}

void TFgeTexture::Draw(TBitmap32& Buffer, const TRect& Frame) {
    BeginCache(&Buffer, Buffer.BoundsRect());
    try {
        TBitmap32& picture = Bitmap();
        if (!picture.Empty() && !Buffer.Empty() && !Frame.IsEmpty()) {
            const TFloatSize cover =
                FitSizeToBounds({float(Frame.Width()), float(Frame.Height())},
                                {float(picture.Width()), float(picture.Height())}, 1);
            // The tile is the covering size times Scale, rounded: a 400 x 300 cover at scale 0.1
            // gives a 40 x 30 tile.
            const int64_t tw = Round(double(cover.Width) * mScale);
            const int64_t th = Round(double(cover.Height) * mScale);
            TBitmap32 tile;
            tile.SetResampler(picture.Resampler().Clone());
            if (tw > 0 && th > 0 && tw <= kMaxBitmapSide && th <= kMaxBitmapSide &&
                tile.SetSize(int32_t(tw), int32_t(th))) {
                // The tile takes the picture's pixels as they are, alpha included; they are
                // blended once, when the tiles are drawn, as a picture fill blends them.
                const TDrawMode mode = picture.DrawMode();
                // Opaque while stretching, so the tile copies the picture's alpha instead of
                // blending it in; the picture's own mode is put back right after.
                picture.SetDrawMode(dmOpaque);
                FgeStretchFill(tile, tile.BoundsRect(), picture);
                picture.SetDrawMode(mode);
                tile.SetDrawMode(mode);
                tile.SetCombineMode(picture.CombineMode());
                // Tiles are counted from the frame's corner; those wholly outside Buffer are
                // skipped, so a frame far larger than Buffer costs no more than Buffer.
                const auto first = [](int64_t from, int64_t size) {
                    // A negative start moves forward by whole tiles to the first tile that still
                    // reaches past 0: a frame at -25 with tiles of 10 starts drawing at -5.
                    return from >= 0 ? from : from + (-from) / size * size;
                };
                const int64_t x0 = first(Frame.Left, tw), y0 = first(Frame.Top, th);
                const int64_t x1 = std::min<int64_t>(Buffer.Width(), Frame.Right);
                const int64_t y1 = std::min<int64_t>(Buffer.Height(), Frame.Bottom);
                for (int64_t y = y0; y < y1; y += th)
                    for (int64_t x = x0; x < x1; x += tw)
                        Buffer.Draw(int32_t(x), int32_t(y), tile);
            }
        }
    } catch (...) {
        // EndCache also runs here, so a throw never leaves the bracket open.
        EndCache();
        throw;
    }
    EndCache();
}

void TFgeTexture::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (AssignsLevel<TFgeTexture>(From, Target))
        SetScale(static_cast<const TFgeTexture*>(From)->mScale);
}

void TFgeTexture::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Scale", mScale);
    inherited::HistoryApply(Action, Note);
}

void TFgeTexture::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // Written straight into the field rather than through SetScale, so loading does not go through
    // ChangeScale.
    mScale = Note.GetProperty("Scale", 0.1f);
}

void TFgeTexture::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Scale", mScale, 0.1f);
}
