/*
 * Passes the mouse and painting of a list on to its items. HitTest picks mActive with two top-down
 * searches. The button handlers keep mButtons as the set of held buttons and forward each event to
 * Active. While any bit is set, HitTest returns the stored cursor without searching, so the item
 * chosen before the press gets every move, release and click until the last button goes up.
 */
#include "design/graphics/FgeGraphicList.h"

TFgeGraphic* TFgeGraphicList::HitSearch(TFloatPoint Point, TFgeHitTestFlag Flag,
                                        TCursor& Cursor) const {
    Cursor = crNone;
    // Counting down from the last item makes the topmost hit win; entries that are not graphics,
    // and hidden ones, are skipped.
    for (int i = Count() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<TFgeGraphic*>(Items(i));
        if (!item || !item->Visible())
            continue;
        const TCursor cursor = item->HitTest(Point, Flag);
        if (cursor != crNone) {
            Cursor = cursor;
            return item;
        }
    }
    return nullptr;
}

// The mouse is evaluated at every call: a guard that skipped points near the last one would
// need a last point, which nothing keeps.
TCursor TFgeGraphicList::HitTest(TFloatPoint Point) {
    if (mButtons != 0)
        return mCursor;
    TCursor cornerCursor, bodyCursor;
    TFgeGraphic* corner = HitSearch(Point, htf_Corner, cornerCursor);
    TFgeGraphic* body = HitSearch(Point, htf_Bitmap, bodyCursor);
    // With neither a handle nor a body hit, the else branch clears mActive and keeps crNone, which
    // HitSearch set.
    if (!corner && body) {
        mActive = body;
        mCursor = bodyCursor;
    } else {
        mActive = corner;
        mCursor = cornerCursor;
    }
    return mCursor;
}

void TFgeGraphicList::MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    mButtons |= FgeButtonBit(Button);
    if (TFgeGraphic* active = Active())
        active->MouseDown(Button, Shift, Point);
}

void TFgeGraphicList::MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    if (TFgeGraphic* active = Active())
        active->MouseUp(Button, Shift, Point);
    // MouseClick runs before the button's bit is cleared, so Buttons() still holds that button
    // during the click.
    if (Button == mbLeft || Button == mbRight || Button == mbMiddle) {
        MouseClick(Button, Shift, Point);
        mButtons &= TFgeMouseButtons(~FgeButtonBit(Button));
    }
}

void TFgeGraphicList::MouseClick(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    if (TFgeGraphic* active = Active())
        active->MouseClick(Button, Shift, Point);
}

void TFgeGraphicList::MouseMove(TShiftState Shift, TFloatPoint Point) {
    if (mButtons != 0)
        if (TFgeGraphic* active = Active())
            active->MouseMove(Shift, Point);
}

void TFgeGraphicList::Paint(TBitmap32& Buffer, TFgePaintFlag Flag) {
    for (int i = 0; i < Count(); ++i)
        if (auto* item = dynamic_cast<TFgeGraphic*>(Items(i)); item && item->Visible())
            item->Paint(Buffer, Flag);
}
