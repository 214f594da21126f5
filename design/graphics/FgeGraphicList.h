#pragma once
// TFgeGraphicList: a list of graphic objects that passes the mouse and painting on to them (the
// view's pages, a page's layers, effects and filters).
//
// The item under the mouse (Active) is chosen by HitTest while no button is held, handles first:
// an item whose handle is hit wins over one whose body is hit, unless no handle is hit at all.
// It keeps the mouse until every button is released. Every release of the left, right or middle
// button is also a click, whatever happened in between. Paint draws the visible items from the
// first (bottom) to the last (top); the hit search runs the other way.
//
// Active is held weakly: an item freed while active is simply no longer active.

#include "design/core/FgeObjectList2.h"
#include "design/core/FgeWeak.h"
#include "design/graphics/FgeGraphic.h"

class TFgeGraphicList : public TFgeObjectList2 {
    FGE_CLASS(TFgeGraphicList, TFgeObjectList2)
  public:
    TFgeGraphic* Active() const { return mActive.Get(); }
    TFgeMouseButtons Buttons() const { return mButtons; }

    virtual TCursor HitTest(TFloatPoint Point);
    virtual void MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point);
    virtual void MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point);
    virtual void MouseClick(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point);
    virtual void MouseMove(TShiftState Shift, TFloatPoint Point);
    virtual void Paint(TBitmap32& Buffer, TFgePaintFlag Flag);

  private:
    // The topmost visible graphic item that Flag hits at Point, with its cursor.
    TFgeGraphic* HitSearch(TFloatPoint Point, TFgeHitTestFlag Flag, TCursor& Cursor) const;

    TFgeWeak<TFgeGraphic> mActive;
    TFgeMouseButtons mButtons = 0;
    TCursor mCursor = crNone;
};
