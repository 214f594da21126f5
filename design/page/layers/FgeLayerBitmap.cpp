#include "design/page/layers/FgeLayerBitmap.h"

#include "core/imaging/BitmapSettings.h"
#include "core/util/FloatGeometry.h"
#include "design/graphics/effects/FgeEffect.h"
#include "design/page/FgePage.h"
#include "design/page/view/FgeView.h"
#include "platform/gr32/Transform.h"

namespace {

// The corner point a resize handle leaves in place: the opposite one; none for moving.
int FixedCorner(int Handle) {
    return Handle >= 1 && Handle <= 9 && Handle != TFgeLayer::kMoveHandle ? 9 - Handle : -1;
}

} // namespace

void TFgeLayerBitmap::Construct() {
    inherited::Construct();
    CopyResampler(mBitmap, mBuffer);
    CopyDrawMode(mBitmap, mBuffer);
    mProp = false;
}

void TFgeLayerBitmap::Destruct() {
    (void)mTempBitmap.SetSize(0, 0);
    (void)mBitmap.SetSize(0, 0);
    inherited::Destruct();
}

void TFgeLayerBitmap::ChangeProp(bool Value, bool Old) {
    ChangeProperty(mProp, Value, Old, "Prop", 0);
}

void TFgeLayerBitmap::DrawContent(const TFloatRect&, const TFloatRect&) {
    mBitmap.Clear(0xFFFF0000);
}

void TFgeLayerBitmap::Update() {
    CalcCorners();
    SetBorder(mEffects->CalcBorder(this));
    if (!mForce && UpdateLevel() > 1)
        RenderContent();
    MapContent();
    inherited::Update();
}

void TFgeLayerBitmap::RenderContent() {
    TFloatRect position = Position(), location = Location(), client = Client();
    LocalPosition(position, location, client);
    FgeSizeBitmapTo(mBitmap, position);
    CopyResampler(mBuffer, mBitmap);
    if (mBitmap.Empty())
        return;
    DrawContent(location, client);
    mFilters->Apply(mBitmap, client, ft_Pre);
    mEffects->Apply(this, mBitmap, client);
    mFilters->Apply(mBitmap, position, ft_Post);
}

// The content, turned, into a buffer the size of the turned bounds.
void TFgeLayerBitmap::MapContent() {
    const TFloatRect bound = BoundPosition();
    FgeSizeBitmapTo(mBuffer, {0, 0, bound.Right - bound.Left, bound.Bottom - bound.Top});
    mBuffer.Clear(0);
    if (mBitmap.Empty() || mBuffer.Empty())
        return;
    const auto local = [&](int corner) {
        const TFloatPoint p = mCornerPosition[size_t(corner)];
        return TPathPoint{double(p.X - bound.Left), double(p.Y - bound.Top)};
    };
    const TPathPoint quad[4] = {local(0), local(2), local(8), local(6)};
    const TPathBox box{0, 0, double(mBitmap.Width()), double(mBitmap.Height())};
    if (const std::optional<TProjective> map = TProjective::FromQuad(box, quad))
        Transform(mBuffer, mBitmap, *map);
}

void TFgeLayerBitmap::KeepForPrint() {
    mTempBitmap.Assign(mBitmap);
    inherited::KeepForPrint();
}

void TFgeLayerBitmap::RestoreAfterPrint() {
    inherited::RestoreAfterPrint();
    mBitmap.Assign(mTempBitmap);
    (void)mTempBitmap.SetSize(0, 0);
}

int TFgeLayerBitmap::HandleAt(TFloatPoint Point) const {
    for (int handle = 1; handle <= kRotateHandle; ++handle)
        if (Corner(handle)->HitTest(Point, ScreenPoint(mCornerPosition[size_t(handle - 1)])) !=
            crNone)
            return handle;
    return -1;
}

TCursor TFgeLayerBitmap::HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) {
    TCursor result = crNone;
    if (Flag & htf_Bitmap) {
        const TFloatPoint p = ScreenToView(Point);
        const TFgeGraphicCorner& c = mCornerPosition;
        const bool hit = mHitAlpha ? BufferHitTest(p) : PointInQuad(c[0], c[2], c[8], c[6], p);
        if (hit) {
            if (!mView)
                result = crDefault;
            else if (mDragMode == ldm_Transform || mDragMode == ldm_MultyTransform)
                result = Corner(kMoveHandle)->Cursor();
            else
                result = Corner(0)->Cursor();
        }
    }
    if ((Flag & htf_Corner) && mDragMode == ldm_Transform && mView)
        if (const int handle = HandleAt(Point); handle > 0)
            result = HandleCursor(handle);
    return result;
}

void TFgeLayerBitmap::MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseDown(Button, Shift, Point);
    if (mDragMode != ldm_Transform || !mView)
        return;
    mDrag = true;
    mDragMouse = ScreenToView(Point);
    mDragCorner = kMoveHandle;
    SetForce(true);
    mTempAngle = mAngle;
    mTempPosition = Position();
    mProps = PositionProp();
    if (const int handle = HandleAt(Point); handle > 0)
        mDragCorner = handle;
}

void TFgeLayerBitmap::MouseMove(TShiftState Shift, TFloatPoint Point) {
    inherited::MouseMove(Shift, Point);
    if (!mDrag || mDragMode != ldm_Transform)
        return;
    const bool ctrl = (Shift & ssCtrl) != 0;
    if (ctrl != mPropSwap) {
        SetProp(!mProp);
        mPropSwap = ctrl;
    }
    const TFloatPoint p = ScreenToView(Point);
    const TFloatPoint d{mDragMouse.X - p.X, mDragMouse.Y - p.Y};
    if (d.X == 0 && d.Y == 0) {
        mDragMouse = p;
        return;
    }
    if (mDragCorner == kRotateHandle) {
        mTempAngle = NormalizeAngle(mTempAngle + AngleBetween(mDragMouse, mCornerPosition[4], p));
    } else {
        const TFloatPoint turned = RotateFloatPoint(d, mAngle);
        Resize(mDragCorner, turned.X, turned.Y);
        if (mDragCorner != kMoveHandle)
            KeepMinimumSize();
    }
    ApplyDrag();
    mDragMouse = p;
}

// Each edge the handle holds follows the mouse; with the aspect lock the other axis follows in
// proportion, the dominant axis being the longer side.
void TFgeLayerBitmap::Resize(int Handle, float dx, float dy) {
    float& L = mTempPosition.Left;
    float& T = mTempPosition.Top;
    float& R = mTempPosition.Right;
    float& B = mTempPosition.Bottom;
    if (Handle == kMoveHandle) {
        L -= dx;
        R -= dx;
        T -= dy;
        B -= dy;
        return;
    }
    if (!mProp) {
        if (Handle == 1 || Handle == 4 || Handle == 7)
            L -= dx;
        if (Handle == 3 || Handle == 6 || Handle == 9)
            R -= dx;
        if (Handle == 1 || Handle == 2 || Handle == 3)
            T -= dy;
        if (Handle == 7 || Handle == 8 || Handle == 9)
            B -= dy;
        return;
    }
    const float sx = dy * mProps.X, sy = dx * mProps.Y;
    const bool wide = R - L >= B - T;
    switch (Handle) {
    case 1:
        wide ? (L -= dx, T -= sy) : (L -= sx, T -= dy);
        break;
    case 3:
        wide ? (R -= dx, T += sy) : (R += sx, T -= dy);
        break;
    case 7:
        wide ? (L -= dx, B += sy) : (L += sx, B -= dy);
        break;
    case 9:
        wide ? (R -= dx, B -= sy) : (R -= sx, B -= dy);
        break;
    case 2:
        L -= sx / 2, R += sx / 2, T -= dy;
        break;
    case 8:
        L += sx / 2, R -= sx / 2, B -= dy;
        break;
    case 4:
        L -= dx, T -= sy / 2, B += sy / 2;
        break;
    case 6:
        R -= dx, T += sy / 2, B -= sy / 2;
        break;
    default:
        break;
    }
}

void TFgeLayerBitmap::KeepMinimumSize() {
    const TFloatRect margin = Margin(), border = Border();
    const float minW = margin.Left + margin.Right + border.Left + border.Right + 10;
    const float minH = margin.Top + margin.Bottom + border.Top + border.Bottom + 10 * mProps.Y;
    float w = mTempPosition.Right - mTempPosition.Left;
    float h = mTempPosition.Bottom - mTempPosition.Top;
    if (w < minW) {
        w = minW;
        if (mProp)
            h = minH;
    }
    if (h < minH) {
        h = minH;
        if (mProp)
            w = minW;
    }
    mTempPosition.Right = mTempPosition.Left + w;
    mTempPosition.Bottom = mTempPosition.Top + h;
}

void TFgeLayerBitmap::ApplyDrag() {
    BeginUpdate();
    try {
        if (mDragCorner == kRotateHandle) {
            SetAngle(mPage ? mPage->GridAngle()->Align(mTempAngle) : mTempAngle);
        } else {
            TFloatRect r = mTempPosition;
            if (mAngle == 0 && mPage)
                r = mPage->GridRect()->Align(r, mDragCorner, mProp);
            SetCornerAlign(FixedCorner(mDragCorner));
            try {
                SetPosition(r);
            } catch (...) {
                SetCornerAlign(-1);
                throw;
            }
            SetCornerAlign(-1);
        }
    } catch (...) {
        EndUpdate(0);
        throw;
    }
    EndUpdate(0);
}

void TFgeLayerBitmap::MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseUp(Button, Shift, Point);
    if (mDrag && mDragMode == ldm_Transform)
        StopDrag(2);
}

void TFgeLayerBitmap::PaintHandles(TBitmap32& Buffer) {
    inherited::PaintHandles(Buffer);
    if (mDragMode == ldm_Transform)
        PaintFrame(Buffer, true);
}

void TFgeLayerBitmap::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    auto* from = dynamic_cast<TFgeLayerBitmap*>(From);
    if (!from || (Target && !dynamic_cast<TFgeLayerBitmap*>(Target)))
        return;
    SetProp(from->mProp);
}

void TFgeLayerBitmap::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Prop", mProp);
    inherited::HistoryApply(Action, Note);
}

void TFgeLayerBitmap::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    mHitAlpha = Note.GetProperty("HitAlpha", true);
    mHitAlphaSize = ClampInt(0, Note.GetProperty("HitAlphaSize", int32_t(5)), 1000);
    mProp = Note.GetProperty("Prop", false);
}

void TFgeLayerBitmap::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("HitAlpha", mHitAlpha, true);
    Note.SetProperty("HitAlphaSize", int32_t(mHitAlphaSize), int32_t(5));
    Note.SetProperty("Prop", mProp, false);
}
