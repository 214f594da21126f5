/*
 * Routes input to controls and paints them. Hit testing walks roots and children from last to
 * first, because later ones lie on top. Mouse presses set a capture that holds until the same
 * button is released, and hover changes raise MouseLeave and MouseEnter. Right releases look up
 * the parent chain for a popup menu, and the wheel bubbles up until a control takes it. Painting
 * recurses from the roots, clipping each control to its own bounds and its ancestors' clip.
 */
#include "platform/ui/UiControlHost.h"

#include <algorithm>

namespace {

TPoint Local(const TUiControl& Control, TPoint Client) {
    const TPoint origin = Control.ClientOrigin();
    return {Client.X - origin.X, Client.Y - origin.Y};
}

// P is in the parent's client coordinates. A hidden or disabled control hides its whole subtree,
// and right and bottom edges are exclusive, so bounds {0,0,10,10} take x from 0 to 9. Children are
// searched last-first, and the control itself is returned only when no child is hit.
TUiControl* DeepestAt(TUiControl& Control, TPoint P) {
    const TRect& bounds = Control.BoundsRect();
    if (!Control.Visible() || !Control.Enabled() || P.X < bounds.Left || P.X >= bounds.Right ||
        P.Y < bounds.Top || P.Y >= bounds.Bottom)
        return nullptr;
    const TPoint inside{P.X - bounds.Left, P.Y - bounds.Top};
    const auto& children = Control.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (TUiControl* hit = DeepestAt(**it, inside))
            return hit;
    return &Control;
}

} // namespace

void TUiControlHost::SetClientSize(TPoint Size) {
    FClientSize = Size;
    Invalidate();
}

void TUiControlHost::SetScreenCursor(TUiCursor Cursor) {
    FScreenCursor = Cursor;
    UpdateCursor();
}

void TUiControlHost::SetFocus(TUiControl* Control) {
    if (Control == FFocused)
        return;
    TUiControl* old = FFocused;
    FFocused = Control;
    // FFocused is already updated when DoExit runs, so DoExit sees the new focus and may move it
    // again.
    if (old)
        old->DoExit();
    // The control losing the focus may have handed it on meanwhile.
    if (Control && FFocused == Control)
        Control->DoEnter();
}

TUiControl* TUiControlHost::ControlAt(TPoint Client) const {
    // Later roots are on top, so they are searched first.
    for (auto it = FRoots.rbegin(); it != FRoots.rend(); ++it)
        if (TUiControl* hit = DeepestAt(**it, Client))
            return hit;
    return nullptr;
}

void TUiControlHost::MouseDown(TMouseButton Button, TShiftState Shift, TPoint Client) {
    UpdateHover(Client);
    // While captured, a second button's press goes to the capturing control and leaves the capture
    // button unchanged.
    TUiControl* target = FCapture ? FCapture : ControlAt(Client);
    if (!target)
        return;
    if (!FCapture) {
        FCapture = target;
        FCaptureButton = Button;
    }
    const TPoint p = Local(*target, Client);
    // The pressed button is added to Shift for the control.
    target->MouseDown(Button, Shift | ButtonShift(Button), p.X, p.Y);
    UpdateCursor();
}

void TUiControlHost::MouseMove(TShiftState Shift, TPoint Client) {
    UpdateHover(Client);
    if (TUiControl* target = FCapture ? FCapture : FHovered) {
        const TPoint p = Local(*target, Client);
        target->MouseMove(Shift, p.X, p.Y);
    }
    UpdateCursor();
}

void TUiControlHost::MouseUp(TMouseButton Button, TShiftState Shift, TPoint Client) {
    TUiControl* target = FCapture ? FCapture : ControlAt(Client);
    // Releasing a different button keeps the capture.
    if (FCapture && Button == FCaptureButton)
        FCapture = nullptr;
    if (target) {
        const TPoint p = Local(*target, Client);
        target->MouseUp(Button, Shift, p.X, p.Y);
    }
    // The menu search starts from the control under the mouse, not the captured one, and the menu
    // is placed in screen coordinates.
    if (Button == mbRight)
        for (TUiControl* c = ControlAt(Client); c; c = c->Parent())
            if (const TUiPopupMenu* menu = c->GetPopupMenu()) {
                FPorts.Popup(*menu, {Client.X + FScreenOrigin.X, Client.Y + FScreenOrigin.Y});
                break;
            }
    // Hover is refreshed against the controls as the release handlers left them.
    UpdateHover(Client);
}

void TUiControlHost::MouseWheel(TShiftState Shift, int Delta, TPoint Client) {
    // Each control gets the point in its own client coordinates as the wheel bubbles up.
    for (TUiControl* c = ControlAt(Client); c; c = c->Parent())
        if (c->MouseWheel(Shift, Delta, Local(*c, Client)))
            return;
}

void TUiControlHost::MouseLeave() {
    TUiControl* old = FHovered;
    // Cleared before MouseLeave, so a call made from MouseLeave sees no hovered control.
    FHovered = nullptr;
    if (old)
        old->MouseLeave();
    UpdateCursor();
}

void TUiControlHost::KeyDown(int Key, TShiftState Shift) {
    if (FFocused)
        FFocused->KeyDown(Key, Shift);
}

void TUiControlHost::KeyPress(char32_t Key) {
    if (FFocused)
        FFocused->KeyPress(Key);
}

void TUiControlHost::UpdateHover(TPoint Client) {
    TUiControl* now = ControlAt(Client);
    if (now == FHovered)
        return;
    TUiControl* old = FHovered;
    FHovered = now;
    if (old)
        old->MouseLeave();
    // MouseEnter is skipped if the old control's MouseLeave already changed the hover.
    if (now && FHovered == now)
        now->MouseEnter();
    UpdateCursor();
}

void TUiControlHost::UpdateCursor() {
    TUiCursor shape = FScreenCursor;
    // A non-Default screen cursor wins over the hovered control's cursor.
    if (shape == TUiCursor::Default && FHovered)
        shape = FHovered->Cursor;
    FPorts.SetCursorShape(shape);
}

void TUiControlHost::Forget(TUiControl& Control) {
    // Only the root list and the host's pointers are cleared here; the control's destructor
    // removes it from its parent's children.
    std::erase(FRoots, &Control);
    if (FFocused == &Control)
        FFocused = nullptr;
    if (FCapture == &Control)
        FCapture = nullptr;
    if (FHovered == &Control)
        FHovered = nullptr;
}

void TUiControlHost::Invalidate() {
    ++FInvalidations;
    Invalidated();
}

TBitmap32 TUiControlHost::Render() const {
    TBitmap32 picture;
    // When SetSize fails, the picture is returned unpainted.
    if (picture.SetSize(FClientSize.X, FClientSize.Y))
        PaintTo(picture);
    return picture;
}

void TUiControlHost::PaintTo(TBitmap32& Picture) const {
    Picture.Clear(Background);
    for (TUiControl* root : FRoots)
        PaintControl(*root, Picture, {0, 0}, Picture.BoundsRect());
    // The clip is reset so the caller gets the picture back with its full clip.
    Picture.ResetClipRect();
}

void TUiControlHost::PaintControl(TUiControl& Control, TBitmap32& Picture, TPoint Origin,
                                  const TRect& Clip) const {
    if (!Control.Visible())
        return;
    const TRect& bounds = Control.BoundsRect();
    const TPoint origin{Origin.X + bounds.Left, Origin.Y + bounds.Top};
    // A child is clipped to its ancestors as well: a clip of {0,0,100,100} with a 20-pixel child
    // at (90,90) leaves {90,90,100,100}.
    const TRect clip = IntersectRect(
        Clip, {origin.X, origin.Y, origin.X + bounds.Width(), origin.Y + bounds.Height()});
    if (clip.IsEmpty())
        return;
    Picture.SetClipRect(clip);
    Control.Paint(Picture, origin);
    for (TUiControl* child : Control.Children())
        PaintControl(*child, Picture, origin, clip);
}
