/*
 * Implements TFgePicture, an image drawn once over a buffer, placed by Mode. Draw decodes the
 * picture inside a cache bracket sized to the buffer and stretches it over the rectangle that
 * Destination computes.
 */
#include "design/graphics/paint/FgePicture.h"

#include "core/util/basics/Numbers.h"
#include "core/util/geometry/FloatGeometry.h"

void TFgePicture::Construct() {
    inherited::Construct();
    mMode = pm_Stretch;
}

void TFgePicture::SetMode(TFgePictureMode Value) {
    if (Value != mMode)
        ChangeMode(Value, mMode);
}

void TFgePicture::ChangeMode(TFgePictureMode Value, TFgePictureMode Old) {
    ChangeProperty(mMode, Value, Old, "Mode", 2);
}

// In the other modes the picture is scaled with its proportions and centred, and integer halving
// puts any odd pixel on the right or bottom. Example: a 200x100 buffer and a 50x50 picture give
// (50, 0, 150, 100) for pm_Center and (0, -50, 200, 150) for pm_Fit.
TRect TFgePicture::Destination(TPoint Buffer) const {
    const TBitmap32& picture = Bitmap();
    if (mMode == pm_Stretch || picture.Empty())
        return {0, 0, Buffer.X, Buffer.Y};
    const TFloatSize size =
        FitSizeToBounds({float(Buffer.X), float(Buffer.Y)},
                        {float(picture.Width()), float(picture.Height())}, mMode == pm_Fit ? 1 : 0);
    const int32_t w = int32_t(std::clamp<int64_t>(Round(size.Width), 0, kMaxBitmapSide));
    const int32_t h = int32_t(std::clamp<int64_t>(Round(size.Height), 0, kMaxBitmapSide));
    const int32_t x = (Buffer.X - w) / 2, y = (Buffer.Y - h) / 2;
    return {x, y, x + w, y + h};
}

void TFgePicture::Draw(TBitmap32& Buffer) {
    Draw(Buffer, Buffer.BoundsRect());
}

void TFgePicture::Draw(TBitmap32& Buffer, const TRect& Frame) {
    // Decoded for Buffer's size: a frame far larger than Buffer costs no more than Buffer.
    BeginCache(&Buffer, Buffer.BoundsRect());
    try {
        TBitmap32& picture = Bitmap();
        if (!picture.Empty()) {
            // Placed for the frame's size, then shifted by the frame's origin into Buffer's
            // coordinates.
            const TRect at = Destination({Frame.Width(), Frame.Height()});
            FgeStretchFill(Buffer,
                           {at.Left + Frame.Left, at.Top + Frame.Top, at.Right + Frame.Left,
                            at.Bottom + Frame.Top},
                           picture);
        }
    } catch (...) {
        EndCache();
        throw;
    }
    EndCache();
}

void TFgePicture::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (AssignsLevel<TFgePicture>(From, Target))
        SetMode(static_cast<const TFgePicture*>(From)->mMode);
}

void TFgePicture::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Mode", mMode);
    inherited::HistoryApply(Action, Note);
}

void TFgePicture::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // A stored number outside pm_Stretch..pm_Fit falls back to pm_Stretch.
    const int32_t mode = Note.GetProperty("Mode", int32_t(pm_Stretch));
    mMode = mode >= pm_Stretch && mode <= pm_Fit ? TFgePictureMode(mode) : pm_Stretch;
}

void TFgePicture::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Mode", int32_t(mMode), int32_t(pm_Stretch));
}
