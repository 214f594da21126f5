/*
 * Shows a TFgeImage picture on the layer's bitmap. Construct gives the bitmap the picture's
 * resampler and draw mode, Update may let the image fit the layer, and DrawContent stretches the
 * cached picture over the client rectangle. The flips are recorded, restored and stored under the
 * FlipX and FlipY keys.
 */
#include "design/page/layers/FgeLayerImage.h"

#include "core/imaging/pictures/BitmapSettings.h"
#include "design/graphics/effects/FgeEffect.h"

void TFgeLayerImage::Construct() {
    inherited::Construct();
    mImage = TFgeImage::Create(this);
    mFlipX = false;
    mFlipY = false;
    mProp = true;
    CopyResampler(mImage->Bitmap(), mBitmap);
    CopyDrawMode(mImage->Bitmap(), mBitmap);
}

void TFgeLayerImage::Destruct() {
    FgeFree(mImage);
    mImage = nullptr;
    inherited::Destruct();
}

// Fitting the layer to its picture is an edit of the step whose update this is. A rendering for
// a print, and a replay of the history, give back the layer as the steps left it, unfitted too.
void TFgeLayerImage::Update() {
    const TFgeHistory* history = History();
    // ApplyTo runs only inside an open update (level above zero) that is not forced.
    if (!mForce && UpdateLevel() > 0 && !RenderingOnly() && !(history && history->Replaying()))
        mImage->ApplyTo(this);
    inherited::Update();
}

void TFgeLayerImage::DrawContent(const TFloatRect&, const TFloatRect& Client) {
    const TRect bounds = mBitmap.BoundsRect();
    mImage->BeginCache(&mBitmap, bounds);
    // The try closes the cache that BeginCache opened on both paths, and rethrows so a failed draw
    // still reaches the caller.
    try {
        mImage->PrepareSurface(mBitmap, bounds);
        TBitmap32& picture = mImage->Bitmap();
        if (mFlipX)
            picture.FlipHorz();
        if (mFlipY)
            picture.FlipVert();
        // An empty picture leaves the surface as PrepareSurface left it.
        if (!picture.Empty())
            FgeStretchFill(mBitmap, FgeRoundRect(Client), picture);
    } catch (...) {
        mImage->EndCache();
        throw;
    }
    mImage->EndCache();
}

void TFgeLayerImage::ChangeProp(bool Value, bool Old) {
    // When the lock was off before this change, the image's AutoProp is cleared before the base
    // class records the change.
    if (!Old)
        mImage->SetAutoProp(false);
    inherited::ChangeProp(Value, Old);
}

void TFgeLayerImage::ChangeFlipX(bool Value, bool Old) {
    // Level 2 is the update level after which the layer renders again.
    ChangeProperty(mFlipX, Value, Old, "FlipX", 2);
}

void TFgeLayerImage::ChangeFlipY(bool Value, bool Old) {
    ChangeProperty(mFlipY, Value, Old, "FlipY", 2);
}

void TFgeLayerImage::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    auto* from = dynamic_cast<TFgeLayerImage*>(From);
    if (!from || from == this)
        return;
    mImage->Assign(from->mImage);
    // The picture is copied from any image source, but the flips only when Target is absent or an
    // image layer. They go through the setters, so each is a recorded change.
    if (Target && !dynamic_cast<TFgeLayerImage*>(Target))
        return;
    SetFlipX(from->mFlipX);
    SetFlipY(from->mFlipY);
}

void TFgeLayerImage::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "FlipX", mFlipX);
    HistoryRestore(Action, Note, "FlipY", mFlipY);
    inherited::HistoryApply(Action, Note);
}

void TFgeLayerImage::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    (void)mImage->LoadNoteChild(Note, Pack);
    mFlipX = Note.GetProperty("FlipX", false);
    mFlipY = Note.GetProperty("FlipY", false);
}

void TFgeLayerImage::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    (void)mImage->SaveNoteChild(Note, Pack);
    Note.SetProperty("FlipX", mFlipX, false);
    Note.SetProperty("FlipY", mFlipY, false);
}
