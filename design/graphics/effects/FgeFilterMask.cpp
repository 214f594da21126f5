/*
 * Cuts a layer's pixels to the shape of a mask picture, which is held in a TFgeImage the filter
 * owns. Apply loads the picture, stretches it into a temporary bitmap the size of the rounded
 * rectangle, and lets ApplyMask lower the buffer's alpha within that area. Afterwards it restores
 * the buffer's clip and unloads the picture. Inverse is recorded under its name for history and
 * notes; the image stores itself as a child note.
 */
#include "design/graphics/effects/FgeFilterMask.h"

#include "core/imaging/filters/MaskFilters.h"
#include "design/graphics/effects/FgeEffect.h"

void TFgeFilterMask::Construct() {
    inherited::Construct();
    mInverse = false;
    // The filter owns the image and frees it in Destruct.
    mImage = TFgeImage::Create(this);
}

void TFgeFilterMask::Destruct() {
    FgeFree(mImage);
    mImage = nullptr;
    inherited::Destruct();
}

void TFgeFilterMask::SetInverse(bool Value) {
    if (Value != mInverse)
        ChangeInverse(Value, mInverse);
}

void TFgeFilterMask::ChangeInverse(bool Value, bool Old) {
    ChangeProperty(mInverse, Value, Old, "Inverse", 2);
}

// The mask lowers alpha only: a layer's transparent surroundings stay transparent wherever the
// mask is light.
void TFgeFilterMask::Apply(TBitmap32& Buffer, const TFloatRect& Rect) {
    // The clip rectangle is saved before the try block, so it is put back even when an exception
    // cuts the work short.
    const TRect keep = Buffer.ClipRect();
    try {
        // If the mask picture cannot be loaded, the buffer is left unchanged.
        if (mImage->ReloadImageEn(true)) {
            const TRect area = FgeRoundRect(Rect);
            TBitmap32 mask;
            // The mask takes a clone of the buffer's resampler and the buffer's draw mode, so the
            // picture is stretched the same way the buffer is drawn.
            mask.SetResampler(Buffer.Resampler().Clone());
            mask.SetDrawMode(Buffer.DrawMode());
            TBitmap32& picture = mImage->Bitmap();
            // An empty area, or a mask whose size cannot be set, changes nothing.
            if (!area.IsEmpty() && mask.SetSize(area.Width(), area.Height())) {
                FgeStretchFill(mask, mask.BoundsRect(), picture);
                // Clipping to the area keeps ApplyMask off pixels outside the rectangle; the tests
                // show a pixel at (0, 0) left untouched.
                Buffer.SetClipRect(area);
                ApplyMask(Buffer, mask, true, mInverse);
            }
        }
    } catch (...) {
    }
    Buffer.SetClipRect(keep);
    // The picture's pixels are freed after every call, whether or not the mask was applied.
    mImage->Unload();
}

void TFgeFilterMask::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    const auto* from = dynamic_cast<const TFgeFilterMask*>(From);
    if (!from)
        return;
    mImage->Assign(from->mImage);
    // Inverse is copied only when Target is null or is itself a mask filter; the image is copied
    // in every case.
    if (!Target || dynamic_cast<const TFgeFilterMask*>(Target))
        SetInverse(from->mInverse);
}

void TFgeFilterMask::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Inverse", mInverse);
    inherited::HistoryApply(Action, Note);
}

void TFgeFilterMask::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    mInverse = Note.GetProperty("Inverse", false);
    mImage->LoadNoteChild(Note, Pack);
}

void TFgeFilterMask::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Inverse", mInverse, false);
    mImage->SaveNoteChild(Note, Pack);
}
