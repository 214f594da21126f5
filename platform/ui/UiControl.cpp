/*
 * Keeps each control registered where the host can find it. The root constructor adds the control
 * to the host's roots, and the child constructor appends it to its parent's children. The
 * destructor removes it from its parent and has the host forget it as root, focus, capture or
 * hover. Setters ask the host to repaint, and coordinate conversions add up the offsets along the
 * parent chain.
 */
#include "platform/ui/UiControl.h"

#include <algorithm>

#include "platform/ui/UiControlHost.h"

TUiControl::TUiControl(TUiControlHost& Host) : FHost(Host) {
    Host.AddRoot(*this);
}

TUiControl::TUiControl(TUiControl& Parent) : FHost(Parent.FHost), FParent(&Parent) {
    Parent.FChildren.push_back(this);
}

TUiControl::~TUiControl() {
    if (FParent)
        std::erase(FParent->FChildren, this);
    FHost.Forget(*this);
}

void TUiControl::SetBounds(const TRect& Bounds) {
    // Only a change of size calls Resize; moving {0,0,10,10} to {5,5,15,15} just repaints.
    const bool resized = Bounds.Width() != FBounds.Width() || Bounds.Height() != FBounds.Height();
    FBounds = Bounds;
    if (resized)
        Resize();
    Invalidate();
}

void TUiControl::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    FVisible = Value;
    // Walks up from the focused control; if this control is it or one of its ancestors, focus goes
    // to this control's parent, which is none for a root.
    if (!Value)
        for (TUiControl* c = FHost.FocusedControl(); c; c = c->FParent)
            if (c == this) {
                FHost.SetFocus(FParent);
                break;
            }
    Invalidate();
}

void TUiControl::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Invalidate();
}

bool TUiControl::Showing() const {
    for (const TUiControl* c = this; c; c = c->FParent)
        if (!c->FVisible)
            return false;
    return true;
}

TPoint TUiControl::ClientOrigin() const {
    TPoint origin;
    // Offsets add up along the chain: a parent at (10,20) with a child at (5,5) gives the child an
    // origin of (15,25).
    for (const TUiControl* c = this; c; c = c->FParent) {
        origin.X += c->FBounds.Left;
        origin.Y += c->FBounds.Top;
    }
    return origin;
}

TPoint TUiControl::ClientToScreen(TPoint P) const {
    const TPoint origin = ClientOrigin();
    const TPoint screen = FHost.ScreenOrigin();
    return {P.X + origin.X + screen.X, P.Y + origin.Y + screen.Y};
}

TPoint TUiControl::ScreenToClient(TPoint P) const {
    // Inverts ClientToScreen by subtracting the screen position of this control's client origin.
    const TPoint origin = ClientToScreen({0, 0});
    return {P.X - origin.X, P.Y - origin.Y};
}

TPoint TUiControl::CursorPos() const {
    return ScreenToClient(FHost.Ports().CursorPos());
}

bool TUiControl::Focused() const {
    return FHost.FocusedControl() == this;
}

bool TUiControl::CanFocus() const {
    // Stricter than Showing: every ancestor must also be enabled.
    for (const TUiControl* c = this; c; c = c->FParent)
        if (!c->FVisible || !c->FEnabled)
            return false;
    return true;
}

void TUiControl::SetFocus() {
    if (CanFocus())
        FHost.SetFocus(this);
}

void TUiControl::Invalidate() {
    FHost.Invalidate();
}

void TUiControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(*this, Button, Shift, X, Y);
}

void TUiControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(*this, Shift, X, Y);
}

void TUiControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(*this, Button, Shift, X, Y);
}
