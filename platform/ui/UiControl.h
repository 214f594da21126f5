#pragma once
// A control of the widget kit that takes the mouse and the keyboard: a rectangle inside its
// parent control (or its host's client area, for a root control) that paints itself into the
// host's picture, with children on top of it.
//
// The host (TUiControlHost) routes input the way a desktop does: a press goes to the topmost
// visible, enabled control under the mouse, which then has the mouse until the release; moves go
// to that control, or the one under the mouse, which is told when the mouse enters and leaves it;
// the wheel goes to the control under the mouse and then up its parents until one takes it; keys
// go to the focused control. Focus moves by SetFocus and when a focused control is hidden (to its
// parent); the control losing it gets DoExit, the one gaining it DoEnter.
//
// Ownership: controls are owned by whoever made them (a parent usually holds its children as
// members); a control registers with its parent or host when made and leaves when destroyed,
// without raising events. Parent and host must outlive it. GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"
#include "platform/ui/UiInput.h"

class TUiControlHost;
struct TUiPopupMenu;

class TUiControl {
  public:
    // A root control of the host.
    explicit TUiControl(TUiControlHost& Host);
    // A child shown inside Parent, on top of the children made before it.
    explicit TUiControl(TUiControl& Parent);
    virtual ~TUiControl();
    TUiControl(const TUiControl&) = delete;
    TUiControl& operator=(const TUiControl&) = delete;

    TUiControlHost& Host() const { return FHost; }
    TUiControl* Parent() const { return FParent; }
    const std::vector<TUiControl*>& Children() const { return FChildren; }

    std::string Name;
    // The mouse cursor shown over this control.
    TUiCursor Cursor = TUiCursor::Default;
    std::function<void(TUiControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
        OnMouseDown;
    std::function<void(TUiControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>
        OnMouseUp;
    std::function<void(TUiControl& Sender, TShiftState Shift, int X, int Y)> OnMouseMove;

    // In the parent's client coordinates (the host's for a root control).
    const TRect& BoundsRect() const { return FBounds; }
    // A new size calls Resize.
    void SetBounds(const TRect& Bounds);
    int Left() const { return FBounds.Left; }
    int Top() const { return FBounds.Top; }
    int Width() const { return FBounds.Width(); }
    int Height() const { return FBounds.Height(); }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }

    bool Visible() const { return FVisible; }
    // Hiding a control that holds the focus hands it to the parent.
    void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // This control and all its parents are visible.
    bool Showing() const;

    // The client origin in the host's and in screen coordinates.
    TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;
    // The mouse cursor in this control's client coordinates.
    TPoint CursorPos() const;

    bool Focused() const;
    // Showing and enabled controls only.
    bool CanFocus() const;
    void SetFocus();
    // Asks the host to paint again.
    void Invalidate();

    // Paints the control into Canvas with its client origin at Origin; the host has cut the
    // canvas's clip rectangle to the control. Children are painted after it by the host.
    virtual void Paint(TBitmap32& Canvas, TPoint Origin) = 0;
    // The menu a right click over the control pops up; none by default.
    virtual const TUiPopupMenu* GetPopupMenu() const { return nullptr; }

    // Input, in client coordinates. The defaults call the On... events.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Delta is +120 a notch away from the user; true when handled.
    virtual bool MouseWheel(TShiftState /*Shift*/, int /*Delta*/, TPoint /*Client*/) {
        return false;
    }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // A key went down while this control had the focus; setting Key to 0 swallows it.
    virtual void KeyDown(int& /*Key*/, TShiftState /*Shift*/) {}
    // A character was typed; setting Key to 0 swallows it.
    virtual void KeyPress(char32_t& /*Key*/) {}
    virtual void DoEnter() {}
    virtual void DoExit() {}
    virtual void Resize() {}

  private:
    friend class TUiControlHost;
    TUiControlHost& FHost;
    TUiControl* FParent = nullptr;
    std::vector<TUiControl*> FChildren;
    TRect FBounds;
    bool FVisible = true;
    bool FEnabled = true;
};
