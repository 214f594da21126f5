/*
 * A design page made of a format, a fill, filters, effects, layers and two grids, built in
 * Construct (with a conture and a bleed effect to start) and freed in Destruct. Update sets the
 * margin from the room the effects need, and renders the background bitmap only for a shown or
 * printing page: fill, then pre-filters, effects and post-filters. Paint stretches that bitmap
 * onto the view's screen buffer, clips the layers to it, then draws the layers, the border overlay
 * and the grids. Printing re-renders the background at the print size and puts the screen bitmap
 * back afterwards. Visibility follows the view's page selection outside the history, and a resize
 * rescales the layers within the same change.
 */
#include "design/page/FgePage.h"

#include <cmath>

#include "core/imaging/pictures/BitmapSettings.h"
#include "design/graphics/effects/FgeEffect.h"
#include "design/graphics/effects/FgeEffectBleed.h"
#include "design/graphics/effects/FgeEffectConture.h"
#include "design/page/FgeOverlay.h"
#include "design/page/view/FgeView.h"

namespace {

// A page built inside a view's page list finds the view as that list's owner; any other owner
// yields no view.
TFgeView* ViewOfList(TFgeObject* Owner) {
    if (auto* list = dynamic_cast<TFgeGraphicList*>(Owner))
        return dynamic_cast<TFgeView*>(list->Owner());
    return nullptr;
}

// SaveNoteProp writes a list only when this finds ValidCount above zero.
bool HasLiveItem(const TFgeObjectList& List) {
    return List.ValidCount() > 0;
}

// One axis of a layer's coordinate scaled from the old page size to the new one. A size of 0 on
// either side has no proportion to keep (and scaling to it would lose the coordinates): the
// axis stays as it is.
float ScaleAxis(float V, float Old, float New) {
    // Example: V 150 on a width that goes from 300 to 600 gives 150 / 300 * 600 = 300.
    return Old == 0 || New == 0 ? V : V / Old * New;
}

} // namespace

// Geometry is held within +-10000 units: a bitmap of a design may need up to 20000 pixels a side,
// but no design bitmap is let grow beyond 2^27 pixels (512 MiB).
void FgeSizeBitmapTo(TBitmap32& Bitmap, const TFloatRect& Rect) {
    // Example: 20000 x 20000 is 4e8 pixels, above 2^27 = 134217728, so such a bitmap ends up
    // empty; 10000 x 10000 (1e8) passes this test.
    constexpr int64_t kMaxPixels = int64_t(1) << 27;
    const TRect r = FgeRoundRect(Rect);
    // The sides are 64-bit so that w * h cannot overflow before it is compared with the cap.
    const int64_t w = int64_t(r.Right) - r.Left, h = int64_t(r.Bottom) - r.Top;
    // Every failure, including a SetSize that cannot allocate, leaves the bitmap at 0 x 0, so
    // callers test Empty() and not a result.
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide || w * h > kMaxPixels ||
        !Bitmap.SetSize(int32_t(w), int32_t(h)))
        (void)Bitmap.SetSize(0, 0);
}

void TFgePage::Attach() {
    // The print mode is held in mPrintMode and is set and read through these two handlers.
    OnSetPrintMode = [this](TFgeObject*, bool Mode) { mPrintMode = Mode; };
    OnGetPrintMode = [this](TFgeObject*, bool& Mode) { Mode = mPrintMode; };
    // A page created with the view itself as owner is handed to the view's page list before the
    // inherited attach runs.
    if (auto* view = dynamic_cast<TFgeView*>(Owner()))
        SetOwner(view->Pages());
    inherited::Attach();
}

void TFgePage::Construct() {
    inherited::Construct();
    // mView is looked up first because the resampler here and the page size in AfterConstruct come
    // from it. Without a view there is no resampler copy and the size is 800 x 600.
    mView = ViewOfList(Owner());
    mFormat = TFgeFormatPage::Create(this);
    SetBitmapModes(mBitmap, dmBlend, cmMerge);
    if (mView)
        CopyResampler(mBitmap, mView->Buffer());
    mFill = TFgeFill::Create(this);
    mFill->SetBackColor(0xFFFFFFFF);
    mFilters = TFgeFilterCollection::Create(this);
    mEffects = TFgeEffectCollection::Create(this);
    mLayers = TFgeLayerCollection::Create(this);
    mGridRect = TFgeGridRect::Create(this);
    mGridAngle = TFgeGridAngle::Create(this);
    // New pages start with a conture followed by a bleed. TFgeEffectCollection::Apply skips the
    // bleed only while it is the first enabled effect.
    TFgeEffectConture::Create(mEffects);
    TFgeEffectBleed::Create(mEffects);
}

void TFgePage::AfterConstruct() {
    // A new page starts hidden, takes its size from the view's format, and has a one-unit border
    // enabled.
    SetVisible(false);
    SetLocationSize(mView ? mView->Format()->Size() : TFloatPoint{800, 600});
    SetBorderEnable(true);
    SetBorder({1, 1, 1, 1});
    SetMarginEnable(true);
    inherited::AfterConstruct();
}

void TFgePage::Destruct() {
    FgeFree(mGridAngle);
    FgeFree(mGridRect);
    FgeFree(mLayers);
    FgeFree(mEffects);
    FgeFree(mFilters);
    FgeFree(mFill);
    // Each child pointer is cleared after its object is freed, and the bitmaps are emptied before
    // the format goes.
    mGridAngle = nullptr;
    mGridRect = nullptr;
    mLayers = nullptr;
    mEffects = nullptr;
    mFilters = nullptr;
    mFill = nullptr;
    (void)mTempBitmap.SetSize(0, 0);
    (void)mBitmap.SetSize(0, 0);
    FgeFree(mFormat);
    mFormat = nullptr;
    inherited::Destruct();
}

void TFgePage::Detach() {
    // While the view itself is being destroyed, the page leaves its selection alone.
    if (mView && !mView->Destroying())
        mView->DeSelectPage(this, true);
    inherited::Detach();
}

void TFgePage::BeginUpdateLayers() {
    // Only TFgeObject2 items take part. Print pairs this call with EndUpdateLayers(0).
    for (TFgeObject* item : mLayers->Items())
        if (auto* layer = dynamic_cast<TFgeObject2*>(item))
            layer->BeginUpdate();
}

void TFgePage::EndUpdateLayers(int Level) {
    for (TFgeObject* item : mLayers->Items())
        if (auto* layer = dynamic_cast<TFgeObject2*>(item))
            layer->EndUpdate(Level);
}

void TFgePage::Update() {
    // The margin is refreshed on every update, whatever the level, before the background is drawn
    // into it.
    SetMargin(mEffects->CalcBorder(this));
    // Only a shown (or printing) page needs its background: a design may hold many large pages.
    if (UpdateLevel() > 0 && (Visible() || PrintMode()))
        RenderBackground();
    else if (UpdateLevel() > 0)
        (void)mBitmap.SetSize(0, 0);
    inherited::Update();
}

void TFgePage::RenderBackground() {
    TFloatRect position = Position(), client = Client();
    // LocalPosition turns both rectangles into the page's own coordinates before the bitmap is
    // sized to the position.
    LocalPosition(position, client);
    FgeSizeBitmapTo(mBitmap, position);
    // When the bitmap is too large, empty or cannot be allocated, nothing is rendered and Paint
    // draws no background.
    if (mBitmap.Empty())
        return;
    // Post-filters cover the whole position, so they also reach what the effects drew round the
    // client.
    mFill->Draw(mBitmap);
    mFilters->Apply(mBitmap, client, ft_Pre);
    mEffects->Apply(this, mBitmap, client);
    mFilters->Apply(mBitmap, position, ft_Post);
}

void TFgePage::Paint(TBitmap32& Buffer, TFgePaintFlag Flag) {
    CopyResampler(mBitmap, Buffer);
    // When printing, the screen bitmap is saved, the background is rendered again at level 2 at
    // the print size, and the saved bitmap is restored at the end.
    if (Flag & pf_Print) {
        mTempBitmap.Assign(mBitmap);
        // The background again at the print size.
        UpdateHookNow(2);
    }
    // The buffer's clip is put back at the end, after the layers and grids have drawn under the
    // page's narrower clip.
    const TRect keptClip = Buffer.ClipRect();
    TFloatRect position = Position(), location = Location(), client = Client();
    LocalPosition(position, location, client);
    position = ViewToScreen(position);
    location = ViewToScreen(location);
    const TRect target = FgeRoundRect(position);
    if ((Flag & (pf_Bitmap | pf_Print)) && !mBitmap.Empty())
        Buffer.Draw(target, mBitmap.BoundsRect(), mBitmap);
    // In bitmap mode the layers and grids are clipped to the page on screen within the existing
    // clip. An empty overlap becomes an explicit 0 x 0 clip, so nothing is drawn.
    if (Flag & pf_Bitmap) {
        const TRect clip = IntersectRect(target, keptClip);
        Buffer.SetClipRect(clip.IsEmpty() ? TRect{0, 0, 0, 0} : clip);
    }
    // The layers go over the background, then the overlay, with the grids last on top.
    mLayers->Paint(Buffer, Flag);
    if (Flag & pf_Corner)
        PaintOverlay(Buffer, position, location);
    mGridRect->Paint(Buffer, Flag);
    mGridAngle->Paint(Buffer, Flag);
    if (Flag & pf_Print) {
        mBitmap.Assign(mTempBitmap);
        (void)mTempBitmap.SetSize(0, 0);
    }
    Buffer.SetClipRect(keptClip);
}

// The border as grey strips round the location, a dotted frame on the location and a thin frame
// round the position; Position and Location are screen rectangles.
void TFgePage::PaintOverlay(TBitmap32& Buffer, const TFloatRect& Position,
                            const TFloatRect& Location) {
    if (!BorderEnable())
        return;
    const TFloatRect border = Border();
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    // Nothing is drawn when every side of the border is under a screen pixel. Example: a border of
    // 1 at scale 0.5 floors to 0 on each side.
    if (std::floor(border.Left * scale.X) <= 0 && std::floor(border.Top * scale.Y) <= 0 &&
        std::floor(border.Right * scale.X) <= 0 && std::floor(border.Bottom * scale.Y) <= 0)
        return;
    const TRect outer = FgeRoundRect(Position), inner = FgeRoundRect(Location);
    constexpr TColor32 kStrip = 0x807F7F7F;
    // The top and bottom strips span the full width, and the side strips only the height between
    // them, so no corner is blended twice.
    Buffer.FillRectBlend({outer.Left, outer.Top, outer.Right, inner.Top}, kStrip);
    Buffer.FillRectBlend({outer.Left, inner.Bottom, outer.Right, outer.Bottom}, kStrip);
    Buffer.FillRectBlend({outer.Left, inner.Top, inner.Left, inner.Bottom}, kStrip);
    Buffer.FillRectBlend({inner.Right, inner.Top, outer.Right, inner.Bottom}, kStrip);
    FgeDottedFrame(Buffer, inner, 0x7F3F3F3F, 0x7FBFBFBF);
    FgeFrame(Buffer, outer, 0x7F000000);
}

void TFgePage::Print(TBitmap32& Buffer) {
    BeginUpdate();
    BeginUpdateLayers();
    const bool borderEnable = BorderEnable();
    try {
        // The border is turned on for printing. The try block restores the old setting and closes
        // both update counts even when printing throws, then rethrows.
        SetBorderEnable(true);
        inherited::Print(Buffer);
    } catch (...) {
        SetBorderEnable(borderEnable);
        EndUpdateLayers(0);
        EndUpdate(0);
        throw;
    }
    SetBorderEnable(borderEnable);
    EndUpdateLayers(0);
    EndUpdate(0);
}

TCursor TFgePage::HitTest(TFloatPoint Point, TFgeHitTestFlag) {
    // A disabled page takes no hit. An enabled one returns a layer's cursor, or the default cursor
    // where no layer answers.
    if (!Enable())
        return crNone;
    const TCursor cursor = mLayers->HitTest(Point);
    return cursor == crNone ? crDefault : cursor;
}

void TFgePage::MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    mLayers->MouseDown(Button, Shift, Point);
    // A click that leaves no layer active clears the view's layer selection.
    if (!mLayers->Active() && mView)
        mView->UnSelectLayer(true);
}

void TFgePage::MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    mLayers->MouseUp(Button, Shift, Point);
}

void TFgePage::MouseMove(TShiftState Shift, TFloatPoint Point) {
    mLayers->MouseMove(Shift, Point);
}

// A page's visibility is its selection, no edit: it is not recorded (an undo that showed a page
// without selecting it would break the two apart).
void TFgePage::ChangeVisible(bool Value, bool Old) {
    TFgeHistory* history = History();
    // The history is switched off only if it was recording, and it is switched back on both after
    // success and when the change throws.
    const bool recording = history && history->Enable();
    BeginUpdate();
    if (recording)
        history->SetEnable(false);
    try {
        inherited::ChangeVisible(Value, Old);
    } catch (...) {
        if (recording)
            history->SetEnable(true);
        EndUpdate(0);
        throw;
    }
    if (recording)
        history->SetEnable(true);
    EndUpdate(0);
    // The selection follows; a change the selection itself made finds it done.
    if (!mView || mView->Destroying())
        return;
    // IndexOf tests whether the view's active pages already hold this page.
    const bool selected = mView->ActivePages()->IndexOf(this) >= 0;
    if (Value && !selected)
        mView->SelectPage(this, false);
    else if (!Value && selected)
        mView->DeSelectPage(this, true);
}

void TFgePage::ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) {
    // Old may be the field itself, which the change overwrites.
    const TFloatRect old = Old;
    // InOneChange at level 2 wraps the page's own move and the layers' rescaling, so they update
    // and are recorded together.
    InOneChange(2, [&] {
        inherited::ChangeLocation(Value, old);
        ScaleLayers(Value, old);
    });
}

// Layers keep their place and size relative to the page. Their changes join the page's note.
void TFgePage::ScaleLayers(const TFloatRect& Value, const TFloatRect& Old) {
    const float oldW = Old.Right - Old.Left, oldH = Old.Bottom - Old.Top;
    const float newW = Value.Right - Value.Left, newH = Value.Bottom - Value.Top;
    // A pure move keeps the layers as they are; only a change of width or height rescales them.
    if (oldW == newW && oldH == newH)
        return;
    for (TFgeObject* item : mLayers->Items()) {
        auto* layer = dynamic_cast<TFgeGraphic1*>(item);
        if (!layer)
            continue;
        const TFloatRect r = layer->StoredLocation();
        const float k = layer->DesignScale();
        // Example: the page width goes from 400 to 800, and a layer's stored Left of 50 becomes
        // 100 with DesignScale 1, or 200 with DesignScale 2.
        layer->SetLocation({ScaleAxis(r.Left, oldW, newW) * k, ScaleAxis(r.Top, oldH, newH) * k,
                            ScaleAxis(r.Right, oldW, newW) * k,
                            ScaleAxis(r.Bottom, oldH, newH) * k});
    }
}

void TFgePage::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    auto* from = dynamic_cast<TFgePage*>(From);
    // A source that is not a page, or the page itself, leaves the children unchanged.
    if (!from || from == this)
        return;
    mFill->Assign(from->mFill, Target);
    mLayers->Assign(from->mLayers, Target);
    mFilters->Assign(from->mFilters, Target);
    mEffects->Assign(from->mEffects, Target);
    mGridRect->Assign(from->mGridRect, Target);
    mGridAngle->Assign(from->mGridAngle, Target);
}

void TFgePage::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    // The lists are emptied first so that loaded items replace the current ones, including the
    // effects Construct added. The fill is a single object and loads over itself.
    mFilters->Clear(true);
    mEffects->Clear(true);
    mLayers->Clear(true);
    (void)mFill->LoadNoteChild(Note, Pack);
    (void)mFilters->LoadNoteChild(Note, Pack);
    (void)mEffects->LoadNoteChild(Note, Pack);
    (void)mLayers->LoadNoteChild(Note, Pack);
}

void TFgePage::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    (void)mFill->SaveNoteChild(Note, Pack);
    // The fill is always written; each list is written only when it has a valid item.
    if (HasLiveItem(*mFilters))
        (void)mFilters->SaveNoteChild(Note, Pack);
    if (HasLiveItem(*mEffects))
        (void)mEffects->SaveNoteChild(Note, Pack);
    if (HasLiveItem(*mLayers))
        (void)mLayers->SaveNoteChild(Note, Pack);
}
