/*
 * Renders a bitmap layer and edits it under the mouse. Update works out the corner points and the
 * effects' border. When the level asks for it, or the layer moved far, it renders the content into
 * mBitmap through DrawContent, the filters and the effects. It then always maps that bitmap
 * through the projective map onto corners 0, 2, 8, 6 into mBuffer. For a layer reaching beyond its
 * page, ContentWindow limits what RenderContent draws, and MapContent limits the buffer to what
 * the page shows. A transform drag runs MouseDown, then MouseMove (Resize, KeepMinimumSize and
 * ApplyDrag on mTempPosition or mTempAngle), then MouseUp, which ends it with a new rendering.
 */
#include "design/page/layers/FgeLayerBitmap.h"

#include <algorithm>
#include <cmath>

#include "core/imaging/pictures/BitmapSettings.h"
#include "core/util/basics/Numbers.h"
#include "core/util/geometry/FloatGeometry.h"
#include "design/graphics/effects/FgeEffect.h"
#include "design/page/FgePage.h"
#include "design/page/view/FgeView.h"
#include "platform/gr32/Transform.h"

namespace {

// The corner point a resize handle leaves in place: the opposite one; none for moving.
int FixedCorner(int Handle) {
    // Handle h sits on corner point h-1 and its opposite handle is 10-h, so the held corner is
    // 9-h. Handle 1 (corner 0) holds corner 8, and handle 2 (corner 1) holds corner 7.
    return Handle >= 1 && Handle <= 9 && Handle != TFgeLayer::kMoveHandle ? 9 - Handle : -1;
}

// How far beyond the page a layer renders for what its effects spread into view; effects that
// reach farther lose what they would spread from beyond it.
constexpr float kMaxReach = 256;

// An effect spreading farther than kMaxReach (a shadow cast from far off the page) draws on the
// page from content the partial rendering leaves out: such a layer renders whole up to this many
// pixels (and within the bitmap's side limit), at the cost of a few full-screen pictures.
constexpr int64_t kWholeRenderPixels = int64_t(4096) * 4096;

// Frame starts at (0, 0), so Right and Bottom are its size. A 3000 by 5000 frame makes 15,000,000
// pixels, under 4096 * 4096 = 16,777,216, and renders whole if both sides are also within
// kMaxBitmapSide.
bool RendersWhole(const TFloatRect& Frame) {
    return Frame.Right <= kMaxBitmapSide && Frame.Bottom <= kMaxBitmapSide &&
           int64_t(Frame.Right) * int64_t(Frame.Bottom) <= kWholeRenderPixels;
}

TFloatRect Grown(const TFloatRect& R, float D) {
    return {R.Left - D, R.Top - D, R.Right + D, R.Bottom + D};
}

// Rectangles that do not overlap give the zero rectangle, which callers test with Right <= Left.
TFloatRect Common(const TFloatRect& A, const TFloatRect& B) {
    const TFloatRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                       std::min(A.Bottom, B.Bottom)};
    return r.Right > r.Left && r.Bottom > r.Top ? r : TFloatRect{0, 0, 0, 0};
}

bool Inside(const TFloatRect& Inner, const TFloatRect& Outer) {
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

TFloatRect Moved(const TFloatRect& R, float Dx, float Dy) {
    return {R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy};
}

} // namespace

// Lines up the resampler and the draw mode of the content bitmap and the buffer, and starts with
// the aspect lock off. RenderContent repeats the resampler step after it sizes mBitmap.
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

// Corners and border come first because ContentWindow and MapContent read both. Under Force
// nothing renders here, even when WindowMissesView, so a drag far off the page shows only what was
// rendered before it. Otherwise a level of 2 or more, or a stale window, renders again. The map
// runs on every update, so a move at level 1 costs only the map.
void TFgeLayerBitmap::Update() {
    CalcCorners();
    SetBorder(mEffects->CalcBorder(this));
    if (!mForce && (UpdateLevel() > 1 || WindowMissesView()))
        RenderContent();
    MapContent();
    inherited::Update();
}

// The page's position less its location gives the page rectangle in the layer's coordinates.
// Without a page it returns false and leaves Area unset.
bool TFgeLayerBitmap::PageArea(TFloatRect& Area) const {
    if (!mPage)
        return false;
    const TFloatRect position = mPage->Position(), location = mPage->Location();
    Area = Moved(position, -location.Left, -location.Top);
    return true;
}

// Only the size of whole is used: the frame's size, rounded to pixels, at (0, 0).
TFloatRect TFgeLayerBitmap::ContentWindow(const TFloatRect& Frame) const {
    const TFloatRect whole{0, 0, float(Round(Frame.Right - Frame.Left)),
                           float(Round(Frame.Bottom - Frame.Top))};
    TFloatRect area;
    const TFloatRect border = Border();
    const float spread = std::max({std::abs(border.Left), std::abs(border.Top),
                                   std::abs(border.Right), std::abs(border.Bottom)});
    if (!PageArea(area) || (spread > kMaxReach && RendersWhole(whole)))
        return whole;
    // The reach is the widest border side plus 2, capped at kMaxReach. A border of (-12, -4, 12,
    // 20) gives 22; a spread of 500 on a layer too large for RendersWhole gives 258.
    const float reach = std::min(kMaxReach, spread) + 2;
    const TFloatRect bound = BoundPosition();
    const TFloatRect seen = Common(bound, Grown(area, reach));
    // A layer wholly within the grown page renders whole.
    if (Inside(bound, Grown(area, reach)))
        return whole;
    // A layer that comes nowhere near the page gets the zero window, so the bitmap is sized to
    // nothing.
    if (seen.Right <= seen.Left)
        return {0, 0, 0, 0};
    // The seen part of the page, taken back through the turn into the layer's own frame.
    const auto corner = [&](int k) {
        const TFloatPoint p = mCornerPosition[size_t(k)];
        return TPathPoint{double(p.X), double(p.Y)};
    };
    const TPathPoint quad[4] = {corner(0), corner(2), corner(8), corner(6)};
    // map takes the frame onto the turned corners 0, 2, 8, 6 (top left, top right, bottom right,
    // bottom left) in page coordinates, and its inverse takes page points back into the frame. If
    // either cannot be built, the frame renders whole.
    const std::optional<TProjective> map =
        TProjective::FromQuad({0, 0, double(whole.Right), double(whole.Bottom)}, quad);
    const std::optional<TProjective> back = map ? map->Inverse() : std::nullopt;
    if (!back)
        return whole;
    // The bounds start inverted so the mapped points set them. The four mapped corners of seen
    // give the frame part holding all of it, widened to whole pixels and cut to the frame.
    double left = whole.Right, top = whole.Bottom, right = 0, bottom = 0;
    for (const TPathPoint at : {TPathPoint{seen.Left, seen.Top},
                                {seen.Right, seen.Top},
                                {seen.Right, seen.Bottom},
                                {seen.Left, seen.Bottom}}) {
        const TPathPoint p = back->Map(at);
        left = std::min(left, p.X), top = std::min(top, p.Y);
        right = std::max(right, p.X), bottom = std::max(bottom, p.Y);
    }
    return Common(whole, {float(std::floor(left)), float(std::floor(top)), float(std::ceil(right)),
                          float(std::ceil(bottom))});
}

// A layer moved or turned far beyond its page may now show what its last rendering left out.
bool TFgeLayerBitmap::WindowMissesView() const {
    // The rendering is stale if the rounded frame size changed, or if the window for the current
    // place reaches outside the one last rendered.
    TFloatRect position = Position();
    LocalPosition(position);
    const TFloatRect window = ContentWindow(position);
    return !(TFloatPoint{float(Round(position.Right - position.Left)),
                         float(Round(position.Bottom - position.Top))} == mContentFrame) ||
           !Inside(window, mContentWindow);
}

// Window and frame size are stored before drawing, so WindowMissesView and MapContent refer to
// this rendering even when the bitmap ends up empty.
void TFgeLayerBitmap::RenderContent() {
    TFloatRect position = Position(), location = Location(), client = Client();
    LocalPosition(position, location, client);
    const TFloatRect window = ContentWindow(position);
    mContentWindow = window;
    mContentFrame = {float(Round(position.Right - position.Left)),
                     float(Round(position.Bottom - position.Top))};
    FgeSizeBitmapTo(mBitmap, {0, 0, window.Right - window.Left, window.Bottom - window.Top});
    CopyResampler(mBuffer, mBitmap);
    if (mBitmap.Empty())
        return;
    // The window's top-left is the bitmap's origin.
    mContentRect = {int32_t(-window.Left), int32_t(-window.Top),
                    int32_t(mContentFrame.X - window.Left), int32_t(mContentFrame.Y - window.Top)};
    // Every rectangle moves by the window's top-left so DrawContent works in bitmap pixels. A
    // window (100, 50, 400, 300) of a 1000 by 800 frame gives a 300 by 250 bitmap and mContentRect
    // (-100, -50, 900, 750).
    position = Moved(position, -window.Left, -window.Top);
    location = Moved(location, -window.Left, -window.Top);
    client = Moved(client, -window.Left, -window.Top);
    DrawContent(location, client);
    // Pre filters see only the client, before the effects draw into the border; post filters then
    // run over the whole position, effects included.
    mFilters->Apply(mBitmap, client, ft_Pre);
    mEffects->Apply(this, mBitmap, client);
    mFilters->Apply(mBitmap, position, ft_Post);
}

// The content, turned, into a buffer the size of the turned bounds (of what the page shows of
// them).
void TFgeLayerBitmap::MapContent() {
    // cover is the part of the turned bounds that the buffer holds: all of them, unless they reach
    // more than two pixels beyond the page.
    const TFloatRect bound = BoundPosition();
    TFloatRect cover = bound, area;
    if (PageArea(area) && !Inside(bound, Grown(area, 2))) {
        // On the pixel grid of the whole bounds, so the part shows what the whole would.
        const TFloatRect seen = Common(bound, Grown(area, 2));
        // The offsets from bound.Left and bound.Top are rounded, not the page coordinates
        // themselves, so buffer pixels line up with a whole-bounds buffer. bound.Left 10.5 and
        // seen.Left 40.2 give floor(29.7) = 29, so cover.Left is 39.5.
        cover = Common(bound, {bound.Left + std::floor(seen.Left - bound.Left),
                               bound.Top + std::floor(seen.Top - bound.Top),
                               bound.Left + std::ceil(seen.Right - bound.Left),
                               bound.Top + std::ceil(seen.Bottom - bound.Top)});
    }
    // BufferRect reads these two. Clearing to zero leaves every pixel the map does not reach
    // transparent.
    mBufferWindowed = !(cover == bound);
    mBufferRect = cover;
    FgeSizeBitmapTo(mBuffer, {0, 0, cover.Right - cover.Left, cover.Bottom - cover.Top});
    mBuffer.Clear(0);
    if (mBitmap.Empty() || mBuffer.Empty())
        return;
    // The corner points are moved into buffer pixels, with cover's top-left as the buffer's
    // origin.
    const auto local = [&](int corner) {
        const TFloatPoint p = mCornerPosition[size_t(corner)];
        return TPathPoint{double(p.X - cover.Left), double(p.Y - cover.Top)};
    };
    const TPathPoint quad[4] = {local(0), local(2), local(8), local(6)};
    // The bitmap holds mContentWindow of the frame the corners stand for.
    const TFloatRect w = mContentWindow;
    const bool whole =
        w.Left == 0 && w.Top == 0 && w.Right == mContentFrame.X && w.Bottom == mContentFrame.Y;
    // When the bitmap holds the whole frame, its box maps straight onto the corners.
    if (whole) {
        const TPathBox box{0, 0, double(mBitmap.Width()), double(mBitmap.Height())};
        if (const std::optional<TProjective> map = TProjective::FromQuad(box, quad))
            Transform(mBuffer, mBitmap, *map);
        return;
    }
    // For a partial bitmap, the frame maps onto the corners and the window's corners go through
    // that map. The bitmap's box then maps onto their images, so the part lands where it would in
    // the whole. If a map cannot be built, the buffer stays cleared.
    const std::optional<TProjective> frame =
        TProjective::FromQuad({0, 0, double(mContentFrame.X), double(mContentFrame.Y)}, quad);
    if (!frame)
        return;
    const TPathPoint part[4] = {frame->Map({w.Left, w.Top}), frame->Map({w.Right, w.Top}),
                                frame->Map({w.Right, w.Bottom}), frame->Map({w.Left, w.Bottom})};
    const TPathBox box{0, 0, double(mBitmap.Width()), double(mBitmap.Height())};
    if (const std::optional<TProjective> map = TProjective::FromQuad(box, part))
        Transform(mBuffer, mBitmap, *map);
}

// Keeps the content with the window and frame it covers. RestoreAfterPrint puts them back after
// the base class restores its own part, then frees the copy.
void TFgeLayerBitmap::KeepForPrint() {
    mTempBitmap.Assign(mBitmap);
    mTempContentWindow = mContentWindow;
    mTempContentFrame = mContentFrame;
    inherited::KeepForPrint();
}

void TFgeLayerBitmap::RestoreAfterPrint() {
    inherited::RestoreAfterPrint();
    mBitmap.Assign(mTempBitmap);
    mContentWindow = mTempContentWindow;
    mContentFrame = mTempContentFrame;
    (void)mTempBitmap.SetSize(0, 0);
}

// Handles 1 to 10 are tried in order, handle h round corner point h-1; the first hit wins, so
// overlapping handles on a small layer give the lower number. This needs a view: callers test
// mView first.
int TFgeLayerBitmap::HandleAt(TFloatPoint Point) const {
    for (int handle = 1; handle <= kRotateHandle; ++handle)
        if (Corner(handle)->HitTest(Point, ScreenPoint(mCornerPosition[size_t(handle - 1)])) !=
            crNone)
            return handle;
    return -1;
}

// With HitAlpha off, any point inside the turned quad hits, transparent or not.
TCursor TFgeLayerBitmap::HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) {
    TCursor result = crNone;
    if (Flag & htf_Bitmap) {
        const TFloatPoint p = ScreenToView(Point);
        const TFgeGraphicCorner& c = mCornerPosition;
        const bool hit = mHitAlpha ? BufferHitTest(p) : PointInQuad(c[0], c[2], c[8], c[6], p);
        if (hit) {
            // The body cursor is crDefault without a view, the move handle's in both transform
            // modes, and handle 0's otherwise.
            if (!mView)
                result = crDefault;
            else if (mDragMode == ldm_Transform || mDragMode == ldm_MultyTransform)
                result = Corner(kMoveHandle)->Cursor();
            else
                result = Corner(0)->Cursor();
        }
    }
    // A handle under the point overrides the body cursor, turned with the layer's angle. This
    // happens only for a single selected layer, and handle 5 in the middle counts.
    if ((Flag & htf_Corner) && mDragMode == ldm_Transform && mView)
        if (const int handle = HandleAt(Point); handle > 0)
            result = HandleCursor(handle);
    return result;
}

// Only a single selected layer with a view starts a drag. The press keeps the view point,
// position, angle and the proportions the lock keeps, and turns Force on. A press on no handle
// moves the layer.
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
    // mPropSwap records whether Ctrl was down at the last move. Each change of Ctrl flips Prop, so
    // pressing Ctrl swaps the lock and releasing it swaps it back.
    const bool ctrl = (Shift & ssCtrl) != 0;
    if (ctrl != mPropSwap) {
        SetProp(!mProp);
        mPropSwap = ctrl;
    }
    const TFloatPoint p = ScreenToView(Point);
    // d is the old point less the new one, which is why Resize subtracts it.
    const TFloatPoint d{mDragMouse.X - p.X, mDragMouse.Y - p.Y};
    if (d.X == 0 && d.Y == 0) {
        mDragMouse = p;
        return;
    }
    if (mDragCorner == kRotateHandle) {
        // The turn adds the angle the mouse swept about corner point 4, the centre. mTempAngle
        // stays unsnapped, so small sweeps add up.
        mTempAngle = NormalizeAngle(mTempAngle + AngleBetween(mDragMouse, mCornerPosition[4], p));
    } else {
        // d is turned into the layer's own axes, so a resize follows the edges of a turned layer.
        const TFloatPoint turned = RotateFloatPoint(d, mAngle);
        Resize(mDragCorner, turned.X, turned.Y);
        if (mDragCorner != kMoveHandle)
            KeepMinimumSize();
    }
    // The next move measures from this point.
    ApplyDrag();
    mDragMouse = p;
}

// Each edge the handle holds follows the mouse; with the aspect lock the other axis follows in
// proportion, the dominant axis being the longer side.
void TFgeLayerBitmap::Resize(int Handle, float dx, float dy) {
    // These refer into mTempPosition, which keeps the unsnapped rectangle across moves; ApplyDrag
    // snaps only a copy.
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
    // Without the lock, each handle moves the edges of its own column and row: 1, 4, 7 move the
    // left edge, 3, 6, 9 the right, 1, 2, 3 the top and 7, 8, 9 the bottom.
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
    // sx is the width change that goes with a height change of dy, and sy the height change for a
    // width change of dx. With mProps.Y 0.5, dragging handle 1 10 left (dx 10) on a wide layer
    // moves L by -10 and T by -5.
    const float sx = dy * mProps.X, sy = dx * mProps.Y;
    // Corner handles follow the axis of the longer side. Edge handles split sx or sy evenly
    // between both sides, so the other axis grows about its middle.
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

// The minimum is each axis's margins and border plus 10, with the height's 10 scaled by mProps.Y.
// Left and Top stay while Right and Bottom give way. With the lock, clamping one axis also sets
// the other to its minimum.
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

// The change reaches the view as one update, closed at level 0 even when a setter throws. With
// Force on, nothing renders again.
void TFgeLayerBitmap::ApplyDrag() {
    BeginUpdate();
    try {
        // Rectangles snap to the grid only while the layer is unturned, and the handle and the
        // lock tell the grid which edges to align.
        if (mDragCorner == kRotateHandle) {
            SetAngle(mPage ? mPage->GridAngle()->Align(mTempAngle) : mTempAngle);
        } else {
            TFloatRect r = mTempPosition;
            if (mAngle == 0 && mPage)
                r = mPage->GridRect()->Align(r, mDragCorner, mProp);
            // The held corner stays put while SetPosition resizes. The hold is dropped even when
            // SetPosition throws, so later changes are not pinned.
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

// Level 2 renders the content again.
void TFgeLayerBitmap::MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseUp(Button, Shift, Point);
    if (mDrag && mDragMode == ldm_Transform)
        StopDrag(2);
}

// Only a single selected layer shows its frame with all handles.
void TFgeLayerBitmap::PaintHandles(TBitmap32& Buffer) {
    inherited::PaintHandles(Buffer);
    if (mDragMode == ldm_Transform)
        PaintFrame(Buffer, true);
}

// Prop is copied only to a bitmap layer target, or when there is no target.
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

// Missing values take the defaults the fields start with, and HitAlphaSize is clamped to 0..1000.
void TFgeLayerBitmap::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    mHitAlpha = Note.GetProperty("HitAlpha", true);
    mHitAlphaSize = ClampInt(0, Note.GetProperty("HitAlphaSize", int32_t(5)), 1000);
    mProp = Note.GetProperty("Prop", false);
}

// The defaults here match the ones loading uses.
void TFgeLayerBitmap::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("HitAlpha", mHitAlpha, true);
    Note.SetProperty("HitAlphaSize", int32_t(mHitAlphaSize), int32_t(5));
    Note.SetProperty("Prop", mProp, false);
}
