/*
 * Implements a page layer: a picture buffer drawn with a master alpha taken from the layer's
 * transparency, filter and effect collections, hit tests on the buffer's alpha, and the frame and
 * handles painted over it. A layer finds its page as the owner of its owning list, and its view
 * through that page; selecting by click and group dragging need a view. In multi-transform drag
 * mode, mouse events on one layer drive every active layer of the view: press starts a drag on
 * each, move shifts each by the same step, release stops each, each pass inside one view update.
 * Printing keeps the screen buffer, renders afresh for the print buffer and restores the kept
 * buffer afterwards.
 */
#include "design/page/layers/FgeLayer.h"

#include <array>
#include <cmath>

#include "core/imaging/pictures/BitmapSettings.h"
#include "core/util/basics/Numbers.h"
#include "design/graphics/effects/FgeEffect.h"
#include "design/graphics/effects/FgeEffectConture.h"
#include "design/graphics/effects/FgeEffectFrame.h"
#include "design/graphics/effects/FgeEffectGlow.h"
#include "design/graphics/effects/FgeEffectReflect.h"
#include "design/graphics/effects/FgeEffectShadow.h"
#include "design/graphics/effects/FgeFilterMask.h"
#include "design/page/FgeOverlay.h"
#include "design/page/FgePage.h"
#include "design/page/view/FgeView.h"
#include "platform/gr32/NearestResampler.h"

namespace {

// The eight resize handles in turning order: top edge, top-left, left edge, bottom-left, bottom
// edge, bottom-right, right edge, top-right.
constexpr std::array<int, 8> kRing{2, 1, 4, 7, 8, 9, 6, 3};

} // namespace

// A layer created with the page itself as owner is moved to the page's layer collection before the
// inherited attach, which is the owner form Construct looks for when it finds the page.
void TFgeLayer::Attach() {
    if (auto* page = dynamic_cast<TFgePage*>(Owner()))
        SetOwner(page->Layers());
    inherited::Attach();
}

void TFgeLayer::Construct() {
    inherited::Construct();
    // The page is the owner of the owning list; a layer owned any other way gets no page and so no
    // view.
    if (auto* list = dynamic_cast<TFgeObjectList*>(Owner()))
        mPage = dynamic_cast<TFgePage*>(list->Owner());
    mView = mPage ? mPage->View() : nullptr;
    mBuffer.Clear(0xFFFF0000);
    // Nearest-neighbour resampling by default; with a view it is replaced by the view buffer's
    // resampler at the end of Construct.
    EnsureResampler<TNearestResampler>(mBuffer);
    SetBitmapModes(mBuffer, dmBlend, cmMerge);
    // 0 is fully opaque and 1 fully transparent, as the master alpha in Paint shows.
    mTransparent = 0;
    mFilters = TFgeFilterCollection::Create(this);
    mEffects = TFgeEffectCollection::Create(this);
    mHitAlpha = true;
    // Hit tests scan 5 pixels each way around the point, an 11-pixel square.
    mHitAlphaSize = 5;
    // Each new layer starts with one mask filter and one each of five effects; LoadNoteProp clears
    // these before loading stored ones.
    TFgeFilterMask::Create(mFilters);
    TFgeEffectConture::Create(mEffects);
    TFgeEffectFrame::Create(mEffects);
    TFgeEffectGlow::Create(mEffects);
    TFgeEffectShadow::Create(mEffects);
    TFgeEffectReflect::Create(mEffects);
    mDrag = false;
    mDragMode = ldm_None;
    if (mView)
        CopyResampler(mBuffer, mView->Buffer());
}

// The buffers are emptied and the collections freed before the inherited destruct; the pointers
// are reset so later calls find null instead of freed collections.
void TFgeLayer::Destruct() {
    (void)mTempBuffer.SetSize(0, 0);
    (void)mBuffer.SetSize(0, 0);
    FgeFree(mEffects);
    FgeFree(mFilters);
    mEffects = nullptr;
    mFilters = nullptr;
    inherited::Destruct();
}

void TFgeLayer::Detach() {
    // No deselect while the view is being destroyed.
    if (mView && !mView->Destroying())
        mView->DeSelectLayer(this, true);
    inherited::Detach();
}

void TFgeLayer::SetTransparent(float Value) {
    // Out-of-range values are clamped, e.g. 1.5 becomes 1; an equal value makes no change call.
    const float v = ClampFloat(0, Value, 1);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TFgeLayer::ChangeTransparent(float Value, float Old) {
    // Recorded under "Transparent", the same name HistoryApply restores it by.
    ChangeProperty(mTransparent, Value, Old, "Transparent", 0);
}

// A layer that shows or hides is taken out of the selection: a hidden (deleted) layer must not
// be copied, aligned or dragged, and one that comes back starts unselected.
void TFgeLayer::ChangeVisible(bool Value, bool Old) {
    if (mView && !mView->Destroying())
        mView->DeSelectLayer(this, true);
    inherited::ChangeVisible(Value, Old);
}

void TFgeLayer::SetDragMode(TFgeLayerDragMode Value) {
    if (Value == mDragMode)
        return;
    // Changing mode during a drag first ends the drag, closing its update with level 2.
    if (mDrag)
        StopDrag(2);
    mDragMode = Value;
}

void TFgeLayer::EndForce() {
    // The drag flag is cleared when force ends, so the drag ends with it.
    mDrag = false;
    inherited::EndForce();
}

// W and H are fractions of the page's location size, and the layer is centred. Example: page
// 200×100 with W = H = 0.5 gives (50,25)-(150,75). Without a page nothing changes.
void TFgeLayer::DefaultLocation(float W, float H) {
    if (!mPage)
        return;
    const TFloatPoint size = mPage->LocationSize();
    const float w = W * size.X, h = H * size.Y;
    SetPosition({(size.X - w) / 2, (size.Y - h) / 2, (size.X + w) / 2, (size.Y + h) / 2});
}

// Layer coordinates start inside the page border. The shift is in screen pixels, so the border
// goes in scaled both ways: what GetViewport gives, SetViewport takes back unchanged.
void TFgeLayer::SetViewport(TFloatPoint Shift, TFloatPoint Scale) {
    if (mPage && mPage->BorderEnable()) {
        const TFloatRect border = mPage->Border();
        // Example: border left 10 at scale 2 turns shift X 100 into 80; GetViewport adds the 20
        // back.
        Shift = {Shift.X - border.Left * Scale.X, Shift.Y - border.Top * Scale.Y};
    }
    inherited::SetViewport(Shift, Scale);
}

void TFgeLayer::GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const {
    inherited::GetViewport(Shift, Scale);
    if (mPage && mPage->BorderEnable()) {
        const TFloatRect border = mPage->Border();
        Shift = {Shift.X + border.Left * Scale.X, Shift.Y + border.Top * Scale.Y};
    }
}

TFgeViewCorner* TFgeLayer::Corner(int Index) const {
    // Null without a view, so callers that dereference it need a view.
    return mView ? mView->Corners(Index) : nullptr;
}

// Handles 1-9 other than the move handle take the cursor of the handle the layer's angle turns
// them to. The handle's cursor is found in kRing, moved one place per 45 degrees and wrapped past
// 7. Example: handle 2 (place 0) at angle 90 moves 2 places and shows handle 4's cursor.
// Corner(Handle) is read first, so this needs a view.
TCursor TFgeLayer::HandleCursor(int Handle) const {
    const TCursor cursor = Corner(Handle)->Cursor();
    if (Handle < 1 || Handle > 9 || Handle == kMoveHandle)
        return cursor;
    int place = 0;
    for (int k = 0; k < int(kRing.size()); ++k)
        if (Corner(kRing[size_t(k)])->Cursor() == cursor) {
            place = k;
            break;
        }
    place += int(Round(mAngle / 45));
    while (place > 7)
        place -= 8;
    return Corner(kRing[size_t(place)])->Cursor();
}

// Any point inside the layer's position is a hit, whatever the buffer holds; the right and bottom
// edges are misses. A hit gives corner 0's cursor, or crDefault without a view, and a miss gives
// crNone.
TCursor TFgeLayer::HitTest(TFloatPoint Point, TFgeHitTestFlag) {
    const TFloatPoint p = ScreenToView(Point);
    const TFloatRect r = Position();
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
        return mView ? Corner(0)->Cursor() : crDefault;
    return crNone;
}

bool TFgeLayer::BufferHitTest(TFloatPoint Point) const {
    const TFloatRect bound = BufferRect();
    // The point is taken relative to BufferRect's top-left, and the square is 2*mHitAlphaSize+1
    // pixels wide.
    const int64_t cx = Round(Point.X - bound.Left), cy = Round(Point.Y - bound.Top);
    return ScanBuffer(cx - mHitAlphaSize, cy - mHitAlphaSize, cx + mHitAlphaSize,
                      cy + mHitAlphaSize);
}

bool TFgeLayer::BufferHitTest(const TFloatRect& Rect) const {
    const TFloatRect bound = BufferRect();
    return ScanBuffer(Round(Rect.Left - bound.Left), Round(Rect.Top - bound.Top),
                      Round(Rect.Right - bound.Left), Round(Rect.Bottom - bound.Top));
}

// The bounds are clamped to the buffer; a square with nothing left across either axis is a
// miss.
bool TFgeLayer::ScanBuffer(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) const {
    if (mBuffer.Empty())
        return false;
    const auto clamp = [](int64_t v, int32_t size) {
        return int32_t(std::clamp<int64_t>(v, 0, size - 1));
    };
    const int32_t x0 = clamp(X0, mBuffer.Width()), x1 = clamp(X1, mBuffer.Width());
    const int32_t y0 = clamp(Y0, mBuffer.Height()), y1 = clamp(Y1, mBuffer.Height());
    // Example: a square wholly left of the buffer clamps both X bounds to 0 and misses.
    if (x1 <= x0 || y1 <= y0)
        return false;
    // Only a pixel with alpha above 32 counts as a hit; fainter pixels are passed over.
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            if (AlphaComponent(mBuffer.Pixel(x, y)) > 32)
                return true;
    return false;
}

void TFgeLayer::MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseDown(Button, Shift, Point);
    // The group drag starts after the inherited handling, with the point in view coordinates.
    if (mDragMode == ldm_MultyTransform && mView)
        GroupDown(ScreenToView(Point));
}

void TFgeLayer::MouseMove(TShiftState Shift, TFloatPoint Point) {
    inherited::MouseMove(Shift, Point);
    // mDrag is set by GroupDown, so moves only act after a group press on this layer.
    if (mDrag && mDragMode == ldm_MultyTransform && mView)
        GroupMove(ScreenToView(Point));
}

void TFgeLayer::MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseUp(Button, Shift, Point);
    if (mDrag && mDragMode == ldm_MultyTransform && mView)
        GroupUp();
}

void TFgeLayer::MouseClick(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    inherited::MouseClick(Button, Shift, Point);
    // Selects only when the click hits the layer; with Shift held the second argument is true.
    if (mView && HitTest(Point, htf_Bitmap | htf_Corner) != crNone)
        mView->SelectLayer(this, (Shift & ssShift) != 0);
}

// Runs Each on every active layer inside one view update, skipping items that are not layers.
// EndUpdate(0) also runs on a throw, so the view's begin and end stay paired.
template <class F> void TFgeLayer::ForActiveLayers(F&& Each) {
    // A copy: what a layer does may change the selection.
    const std::vector<TFgeObject*> active = mView->ActiveLayers()->Items();
    mView->BeginUpdate();
    try {
        for (TFgeObject* item : active)
            if (auto* layer = dynamic_cast<TFgeLayer*>(item))
                Each(*layer);
    } catch (...) {
        mView->EndUpdate(0);
        throw;
    }
    mView->EndUpdate(0);
}

// Each active layer, this one only if it is active, gets force on, the drag flag, the press point,
// the move handle as drag corner and its starting position.
void TFgeLayer::GroupDown(TFloatPoint Point) {
    ForActiveLayers([&](TFgeLayer& layer) {
        layer.SetForce(true);
        layer.mDrag = true;
        layer.mDragMouse = Point;
        layer.mDragCorner = kMoveHandle;
        layer.mTempPosition = layer.Position();
    });
}

void TFgeLayer::GroupMove(TFloatPoint Point) {
    // d is the mouse step since the last move, in view coordinates, taken from this layer's
    // mDragMouse. Example: last point (10,10), now (15,12), gives d = (-5,-2), and each kept
    // rectangle is offset by (5,2).
    const TFloatPoint d{mDragMouse.X - Point.X, mDragMouse.Y - Point.Y};
    if (d.X == 0 && d.Y == 0)
        return;
    ForActiveLayers([&](TFgeLayer& layer) {
        // Only layers dragging by the move handle shift; the rest are set again to their kept
        // position.
        if (layer.mDragCorner == kMoveHandle)
            layer.mTempPosition = FgeOffsetRect(layer.mTempPosition, -d.X, -d.Y);
        layer.SetPosition(layer.mTempPosition);
        layer.mDragMouse = Point;
    });
}

void TFgeLayer::GroupUp() {
    // Each layer's drag ends with update level 0.
    ForActiveLayers([&](TFgeLayer& layer) { layer.StopDrag(0); });
}

// Clears the drag and force inside one update. Level is passed to EndUpdate on both the normal and
// the throwing path.
void TFgeLayer::StopDrag(int Level) {
    BeginUpdate();
    try {
        mDrag = false;
        SetForce(false);
    } catch (...) {
        EndUpdate(Level);
        throw;
    }
    EndUpdate(Level);
}

// Keeps the screen buffer and its window state so the print rendering can overwrite them.
void TFgeLayer::KeepForPrint() {
    mTempBuffer.Assign(mBuffer);
    mTempBufferWindowed = mBufferWindowed;
    mTempBufferRect = mBufferRect;
}

// Puts the kept state back and frees the copy.
void TFgeLayer::RestoreAfterPrint() {
    mBuffer.Assign(mTempBuffer);
    mBufferWindowed = mTempBufferWindowed;
    mBufferRect = mTempBufferRect;
    (void)mTempBuffer.SetSize(0, 0);
}

void TFgeLayer::Paint(TBitmap32& Buffer, TFgePaintFlag Flag) {
    CopyResampler(mBuffer, Buffer);
    // For print, the screen buffer is kept, UpdateHookNow(2) runs with the print buffer's
    // resampler set, and the kept buffer is restored after drawing, so the view keeps its own
    // picture.
    if (Flag & pf_Print) {
        KeepForPrint();
        CopyResampler(mBuffer, Buffer);
        UpdateHookNow(2);
    }
    if (Flag & (pf_Bitmap | pf_Print)) {
        try {
            // BufferRect is mapped from view to screen and rounded. Master alpha is 255 at
            // transparency 0 and 0 at 1; e.g. 0.25 gives 255 - 64 = 191.
            const TRect target = FgeRoundRect(ViewToScreen(BufferRect()));
            mBuffer.SetMasterAlpha(uint8_t(255 - ClampInt(0, int(Round(mTransparent * 255)), 255)));
            if (!mBuffer.Empty())
                Buffer.Draw(target, mBuffer.BoundsRect(), mBuffer);
        } catch (...) {
            // A layer that cannot be drawn leaves the rest of the page to be painted.
        }
    }
    if (Flag & pf_Print)
        RestoreAfterPrint();
    // Handles are painted only for the editing overlay and only with a view.
    if ((Flag & pf_Corner) && mView)
        PaintHandles(Buffer);
}

void TFgeLayer::PaintHandles(TBitmap32& Buffer) {
    // Only multi-transform mode shows a frame, and then with its four corner handles only.
    if (mDragMode == ldm_MultyTransform)
        PaintFrame(Buffer, false);
}

// Handles are numbered row by row, 1-2-3 on top to 7-8-9 at the bottom, and each is drawn at
// mCornerPosition[handle - 1]. The frame runs through the four corner points, and each edge takes
// the stroke colour of the handle in its middle. With AllHandles, a line from the top-middle point
// to point 9 is drawn first, and every handle up to kRotateHandle is painted.
void TFgeLayer::PaintFrame(TBitmap32& Buffer, bool AllHandles) {
    const auto at = [&](int corner) { return ScreenPoint(mCornerPosition[size_t(corner)]); };
    std::vector<TFgeOverlayLine> lines;
    if (AllHandles)
        lines.push_back({at(1), at(9), Corner(2)->StrokeColor()});
    lines.push_back({at(0), at(2), Corner(2)->StrokeColor()});
    lines.push_back({at(2), at(8), Corner(6)->StrokeColor()});
    lines.push_back({at(8), at(6), Corner(8)->StrokeColor()});
    lines.push_back({at(6), at(0), Corner(4)->StrokeColor()});
    FgeLines(Buffer, lines);
    if (AllHandles) {
        for (int handle = 1; handle <= kRotateHandle; ++handle)
            Corner(handle)->Paint(Buffer, at(handle - 1), mAngle);
    } else {
        for (const auto& [handle, corner] : {std::pair{1, 0}, {3, 2}, {9, 8}, {7, 6}})
            Corner(handle)->Paint(Buffer, at(corner), mAngle);
    }
}

void TFgeLayer::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    auto* from = dynamic_cast<TFgeLayer*>(From);
    // From a non-layer, or from itself, only the inherited part is copied.
    if (!from || from == this)
        return;
    // Filters and effects are copied whenever From is a layer. Transparency and hit settings are
    // copied only when Target is null or a layer.
    mFilters->Assign(from->mFilters);
    mEffects->Assign(from->mEffects);
    if (Target && !dynamic_cast<TFgeLayer*>(Target))
        return;
    SetTransparent(from->mTransparent);
    mHitAlpha = from->mHitAlpha;
    mHitAlphaSize = from->mHitAlphaSize;
}

void TFgeLayer::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    // Transparency is restored before the inherited part.
    HistoryRestore(Action, Note, "Transparent", mTransparent);
    inherited::HistoryApply(Action, Note);
}

void TFgeLayer::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // A missing value reads 0, and out-of-range values are clamped.
    mTransparent = ClampFloat(0, Note.GetProperty("Transparent", 0.0f), 1);
    // The default filter and effects from Construct are cleared so stored items replace them
    // instead of adding to them.
    mFilters->Clear(true);
    mEffects->Clear(true);
    (void)mFilters->LoadNoteChild(Note, Pack);
    (void)mEffects->LoadNoteChild(Note, Pack);
}

void TFgeLayer::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Transparent", mTransparent, 0.0f);
    // A collection is written only when it holds items.
    if (mFilters->Count() > 0)
        (void)mFilters->SaveNoteChild(Note, Pack);
    if (mEffects->Count() > 0)
        (void)mEffects->SaveNoteChild(Note, Pack);
}
