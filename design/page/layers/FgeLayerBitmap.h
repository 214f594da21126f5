#pragma once
// TFgeLayerBitmap: a layer whose content is drawn into a bitmap of its own (DrawContent of the
// kinds), passed through its filters and effects and mapped through its rotation into the layer
// buffer. The content bitmap covers the layer's position: the location with the room round it
// that the effects take (the border), so effects draw outside the content.
//
// Rendering runs in the update hook: corner points, the border the effects need, then, unless
// Force is on (a drag in progress) and when the update's level is above 1, the content, the pre
// filters, the effects and the post filters; then always the projective map of the content onto
// the turned corner points. A drag so only re-maps; the content renders when the drag ends.
//
// A layer that reaches far beyond its page renders only the part the page can show, with room
// round it for its effects, so its cost follows the page, not its own size; Buffer then covers
// that part of BoundPosition (BufferRect). Fill patterns are laid out over the whole layer all
// the same. Only a layer whose effects spread farther than that room renders whole, when it is
// small enough to.
//
// Transform editing (DragMode ldm_Transform): handles 1..9 resize with the opposite corner held
// in place, handle 5 and the body move, handle 10 turns about the centre. With Prop (the aspect
// lock, swapped while Ctrl is held) the proportions taken at the press stay. A resize never makes
// the layer smaller than its margins and border plus 10 units. Rectangles snap to the page's grid
// while the layer is not turned; angles snap to the page's angle grid.

#include "design/page/layers/FgeLayer.h"

class TFgeLayerBitmap : public TFgeLayer {
    FGE_CLASS(TFgeLayerBitmap, TFgeLayer)
  public:
    // The rendered content, unturned, in the layer's own pixels.
    const TBitmap32& ContentBitmap() const { return mBitmap; }
    bool Prop() const { return mProp; }
    void SetProp(bool Value) {
        if (Value != mProp)
            ChangeProp(Value, mProp);
    }

    TCursor HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) override;
    void MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseMove(TShiftState Shift, TFloatPoint Point) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void Update() override;
    // Draws the content into mBitmap; Location and Client are in mBitmap's pixels. The base
    // fills it with opaque red.
    virtual void DrawContent(const TFloatRect& Location, const TFloatRect& Client);
    virtual void ChangeProp(bool Value, bool Old);
    void PaintHandles(TBitmap32& Buffer) override;
    void KeepForPrint() override;
    void RestoreAfterPrint() override;

    TBitmap32 mBitmap;
    // The whole layer (its position frame) in mBitmap's pixels while DrawContent runs: larger
    // than mBitmap when only part of the layer is rendered. Fill patterns span it.
    TRect mContentRect{0, 0, 0, 0};
    TBitmap32 mTempBitmap;
    TFloatPoint mProps{1, 1};
    bool mPropSwap = false;
    bool mProp = false;
    float mTempAngle = 0;

  private:
    void RenderContent();
    void MapContent();
    // What the page shows, in the layer's coordinates; none without a page.
    bool PageArea(TFloatRect& Area) const;
    // The part of the local position frame (0, 0, Frame's size) worth rendering: all of it, or,
    // for a layer reaching far beyond its page, what lies within sight of the page and within its
    // effects' reach (at most kMaxReach) of it. Whole pixels.
    TFloatRect ContentWindow(const TFloatRect& Frame) const;
    // Whether the content rendered last no longer covers what the page can show of the layer.
    bool WindowMissesView() const;

    // The part of the position frame that mBitmap holds, and that frame's size when rendered.
    TFloatRect mContentWindow{0, 0, 0, 0};
    TFloatPoint mContentFrame{0, 0};
    // What a print keeps of them.
    TFloatRect mTempContentWindow{0, 0, 0, 0};
    TFloatPoint mTempContentFrame{0, 0};
    // The handle of the layer under the screen point; -1 for none.
    int HandleAt(TFloatPoint Point) const;
    // mTempPosition after the mouse moved by (dx, dy) in the layer's own axes.
    void Resize(int Handle, float dx, float dy);
    void KeepMinimumSize();
    void ApplyDrag();
};
