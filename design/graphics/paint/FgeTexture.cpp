#include "design/graphics/paint/FgeTexture.h"

#include <algorithm>

#include "core/util/FloatGeometry.h"
#include "core/util/Numbers.h"

void TFgeTexture::Construct() {
    inherited::Construct();
    mScale = 0.1f;
}

void TFgeTexture::SetScale(float Value) {
    if (Value != mScale)
        ChangeScale(Value, mScale);
}

void TFgeTexture::ChangeScale(float Value, float Old) {
    ChangeProperty(mScale, Value, Old, "Scale", 2);
}

void TFgeTexture::Draw(TBitmap32& Buffer) {
    BeginCache(&Buffer, Buffer.BoundsRect());
    try {
        TBitmap32& picture = Bitmap();
        if (!picture.Empty() && !Buffer.Empty()) {
            const TFloatSize cover =
                FitSizeToBounds({float(Buffer.Width()), float(Buffer.Height())},
                                {float(picture.Width()), float(picture.Height())}, 1);
            const int64_t tw = Round(double(cover.Width) * mScale);
            const int64_t th = Round(double(cover.Height) * mScale);
            TBitmap32 tile;
            tile.SetResampler(picture.Resampler().Clone());
            if (tw > 0 && th > 0 && tw <= kMaxBitmapSide && th <= kMaxBitmapSide &&
                tile.SetSize(int32_t(tw), int32_t(th))) {
                // The tile takes the picture's pixels as they are, alpha included; they are
                // blended once, when the tiles are drawn, as a picture fill blends them.
                const TDrawMode mode = picture.DrawMode();
                picture.SetDrawMode(dmOpaque);
                FgeStretchFill(tile, tile.BoundsRect(), picture);
                picture.SetDrawMode(mode);
                tile.SetDrawMode(mode);
                tile.SetCombineMode(picture.CombineMode());
                const int32_t nx = std::max<int32_t>(1, Buffer.Width() / int32_t(tw));
                const int32_t ny = std::max<int32_t>(1, Buffer.Height() / int32_t(th));
                for (int32_t j = 0; j <= ny; ++j)
                    for (int32_t i = 0; i <= nx; ++i)
                        Buffer.Draw(int32_t(i * tw), int32_t(j * th), tile);
            }
        }
    } catch (...) {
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
    mScale = Note.GetProperty("Scale", 0.1f);
}

void TFgeTexture::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Scale", mScale, 0.1f);
}
