/*
 * Handles the look and hit area of one kind of editing handle. Construct creates the handle's
 * image with a draft resampler and blending draw modes, and Destruct frees it. SetImageFileName
 * loads the picture, or leaves it unloaded when the file cannot be read. HitTest and Paint both
 * follow mStyle: a square of mRectSize half side around Point, or the picture centred on Point and
 * turned by Angle.
 */
#include "design/page/view/FgeViewCorner.h"

#include <cmath>

#include "core/imaging/pictures/BitmapSettings.h"
#include "design/page/FgeOverlay.h"
#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/Transform.h"

void TFgeViewCorner::Construct() {
    inherited::Construct();
    mImage = TFgeImage::Create(this);
    // The resampler and blend modes are set on the empty bitmap once, so every picture loaded
    // later is drawn with them.
    SetupResampler<TDraftResampler, TBoxKernel>(mImage->Bitmap(), pamTransparentEdge);
    SetBitmapModes(mImage->Bitmap(), dmBlend, cmBlend);
}

void TFgeViewCorner::Destruct() {
    FgeFree(mImage);
    mImage = nullptr;
    inherited::Destruct();
}

void TFgeViewCorner::SetImageFileName(const std::string& Value) {
    if (!mImage->LoadImageEn(Value, false))
        mImage->Unload();
}

TCursor TFgeViewCorner::HitTest(TFloatPoint Mouse, TFloatPoint Point) const {
    // In square style the mouse hits when it is at most mRectSize off Point on each axis. For
    // example, with mRectSize 5, a mouse 4 pixels off in X and 5 in Y is still on the handle.
    const float dx = std::abs(Mouse.X - Point.X), dy = std::abs(Mouse.Y - Point.Y);
    if (mStyle == vcs_Rect)
        return dx <= mRectSize && dy <= mRectSize ? mCursor : crNone;
    const TBitmap32& picture = mImage->Bitmap();
    return dx <= float(picture.Width()) && dy <= float(picture.Height()) ? mCursor : crNone;
}

void TFgeViewCorner::Paint(TBitmap32& Buffer, TFloatPoint Point, float Angle) const {
    if (mStyle == vcs_Rect) {
        // Clamping keeps a far-off Point from overflowing int32_t when it is turned into pixels.
        const auto whole = [](double v) { return int32_t(std::clamp(v, -1e9, 1e9)); };
        // For Point (10.5, 20) and mRectSize 5, the rectangle is (5, 15, 17, 26): floor on the low
        // edges, and ceil plus one on the high ones.
        const TRect r{
            whole(std::floor(Point.X - mRectSize)), whole(std::floor(Point.Y - mRectSize)),
            whole(std::ceil(Point.X + mRectSize)) + 1, whole(std::ceil(Point.Y + mRectSize)) + 1};
        Buffer.FillRectBlend(r, mFillColor);
        FgeFrame(Buffer, r, mStrokeColor);
        return;
    }
    const TBitmap32& picture = mImage->Bitmap();
    // A style-image handle with no loaded picture draws nothing.
    if (picture.Empty())
        return;
    const double w = picture.Width(), h = picture.Height();
    // The map turns the picture about its own centre by Angle, then shifts it so that centre lands
    // on Point. For a 20×10 picture at (100, 50), the shift is (90, 45).
    const TAffine map =
        RotationAbout({w / 2, h / 2}, Angle).Then({1, 0, 0, 1, Point.X - w / 2, Point.Y - h / 2});
    Transform(Buffer, picture, map);
}
