#pragma once
// TFgeLayer: one graphic object on a design page. It renders into a buffer in page pixels (the
// content after its filters and effects, turned by its angle, the size of BoundPosition), paints
// that buffer onto the view with its transparency, answers hit tests with a cursor and edits
// itself under the mouse.
//
// Coordinates: a layer's geometry is relative to its page's location (inside the page border):
// its viewport is the view's, moved by the page border. Mouse points are screen pixels of the
// view's buffer; the layer turns them into view points (ScreenToView) itself.
//
// Handles. The view owns twelve TFgeViewCorner objects; a layer pairs them with its corner
// points (TFgeGraphic3):
//
//   handle  meaning                         corner point   fixed while dragging
//   0       the body of a layer that cannot be dragged
//   1..9    resize, row by row (5 moves)    0..8           the opposite corner (none for 5)
//   10      rotate                          9
//   11      a curve's vertex                each vertex
//
// Handles are hit and drawn in screen pixels round the screen position of their point. Resize
// cursors turn with the layer: over a layer turned by 90 degrees the top handle shows the cursor
// of the left one, and so on round the ring of the eight resize handles.
//
// Dragging. DragMode says how a layer reacts (the view sets it on selection): ldm_Transform
// (one selected bitmap layer: move, resize, rotate, TFgeLayerBitmap), ldm_MultyTransform
// (several selected: they move together, no snapping), ldm_Polygon (one selected curve: its
// vertices, TFgeLayerCurve). A drag runs with Force on, so it only re-maps the rendered content
// and is one history note; the content renders again when the drag ends.
//
// A layer made with a page as owner joins the page's layer collection. Notes: "Transparent", the
// filters and the effects (each only when not empty); loading replaces the filters and effects
// by exactly those of the note. Threads: the view's thread.

#include "design/graphics/FgeGraphic3.h"
#include "design/page/FgeEffectCollection.h"
#include "design/page/FgeFilterCollection.h"

class TFgePage;
class TFgeView;
class TFgeViewCorner;

enum TFgeLayerDragMode : uint8_t { ldm_None, ldm_Transform, ldm_MultyTransform, ldm_Polygon };

class TFgeLayer : public TFgeGraphic3 {
    FGE_CLASS(TFgeLayer, TFgeGraphic3)
  public:
    static constexpr int kMoveHandle = 5;
    static constexpr int kRotateHandle = 10;
    static constexpr int kVertexHandle = 11;

    TFgePage* Page() const { return mPage; }
    void SetPage(TFgePage* Value) { mPage = Value; }
    TFgeView* View() const { return mView; }
    void SetView(TFgeView* Value) { mView = Value; }
    TFgeFilterCollection* Filters() const { return mFilters; }
    TFgeEffectCollection* Effects() const { return mEffects; }
    const TBitmap32& Buffer() const { return mBuffer; }
    // 0 opaque .. 1 invisible; clamped.
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);
    bool HitAlpha() const { return mHitAlpha; }
    void SetHitAlpha(bool Value) { mHitAlpha = Value; }
    int HitAlphaSize() const { return mHitAlphaSize; }
    void SetHitAlphaSize(int Value) { mHitAlphaSize = Value; }
    bool Drag() const { return mDrag; }
    void SetDrag(bool Value) { mDrag = Value; }
    TFgeLayerDragMode DragMode() const { return mDragMode; }
    // A drag running under another mode ends first (the layer left the selection, or joined or
    // left a group).
    void SetDragMode(TFgeLayerDragMode Value);
    TFloatPoint DragMouse() const { return mDragMouse; }
    void SetDragMouse(TFloatPoint Value) { mDragMouse = Value; }
    int DragCorner() const { return mDragCorner; }
    void SetDragCorner(int Value) { mDragCorner = Value; }

    // Places the layer in the middle of its page, W and H being fractions of the page's size.
    virtual void DefaultLocation(float W, float H);

    // Whether the buffer has a pixel of alpha above 32 within HitAlphaSize of the view point, or
    // within the view rectangle.
    // The page rectangle that Buffer covers: BoundPosition, or the part of it that the page can
    // show when the layer reaches far beyond its page.
    TFloatRect BufferRect() const { return mBufferWindowed ? mBufferRect : BoundPosition(); }
    bool BufferHitTest(TFloatPoint Point) const;
    bool BufferHitTest(const TFloatRect& Rect) const;

    void SetViewport(TFloatPoint Shift, TFloatPoint Scale) override;
    void GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const override;
    TCursor HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) override;
    void MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseClick(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseMove(TShiftState Shift, TFloatPoint Point) override;
    void Paint(TBitmap32& Buffer, TFgePaintFlag Flag) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Attach() override;
    void Construct() override;
    void Destruct() override;
    void Detach() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void ChangeVisible(bool Value, bool Old) override;
    // Force off ends a drag, also when the history ends it (an undo in the middle of a drag).
    void EndForce() override;
    virtual void ChangeTransparent(float Value, float Old);

    // The view's handle Index; none without a view.
    TFgeViewCorner* Corner(int Index) const;
    // The cursor of Handle as the layer's angle turns it.
    TCursor HandleCursor(int Handle) const;
    // The screen point of a corner point (TFgeGraphic3) or any view point.
    TFloatPoint ScreenPoint(TFloatPoint ViewPoint) const { return ViewToScreen(ViewPoint); }
    // Handles and frames drawn with pf_Corner for this layer's drag mode.
    virtual void PaintHandles(TBitmap32& Buffer);
    // The frame through corner points 0, 2, 8, 6 and the four corner handles.
    void PaintFrame(TBitmap32& Buffer, bool AllHandles);
    // Ends a drag: Drag and Force off inside one update closed with Level (2 renders the
    // content again).
    void StopDrag(int Level);
    // Kept and restored round a print, which renders the layer afresh.
    virtual void KeepForPrint();
    virtual void RestoreAfterPrint();

    TFgeView* mView = nullptr;
    TFgePage* mPage = nullptr;
    TBitmap32 mBuffer;
    TBitmap32 mTempBuffer;
    // Whether mBuffer covers only mBufferRect of BoundPosition (see BufferRect), and what a
    // print keeps of it.
    bool mBufferWindowed = false;
    TFloatRect mBufferRect{0, 0, 0, 0};
    bool mTempBufferWindowed = false;
    TFloatRect mTempBufferRect{0, 0, 0, 0};
    float mTransparent = 0;
    TFgeFilterCollection* mFilters = nullptr;
    TFgeEffectCollection* mEffects = nullptr;
    bool mHitAlpha = true;
    int mHitAlphaSize = 5;
    bool mDrag = false;
    TFgeLayerDragMode mDragMode = ldm_None;
    TFloatPoint mDragMouse{0, 0};
    int mDragCorner = 0;
    TFloatRect mTempPosition{};

  private:
    bool ScanBuffer(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) const;
    void GroupDown(TFloatPoint Point);
    void GroupMove(TFloatPoint Point);
    void GroupUp();
    template <class F> void ForActiveLayers(F&& Each);
};
