#pragma once
// The place controls live in: a client area of a given size holding root controls, the input
// routing described in UiControl.h, the focus, and the picture of everything painted. A window
// binding (TUiWindowHost) feeds it a desktop window's events and shows its picture; tests and
// tools feed it events by hand and read the picture.
//
// GUI thread only; its controls must be gone before it is.

#include <cstdint>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiPorts.h"

class TUiControlHost {
  public:
    explicit TUiControlHost(IUiPorts& Ports) : FPorts(Ports) {}
    virtual ~TUiControlHost() = default;
    TUiControlHost(const TUiControlHost&) = delete;
    TUiControlHost& operator=(const TUiControlHost&) = delete;

    IUiPorts& Ports() const { return FPorts; }
    IUiClock& Clock() const { return FPorts.Clock(); }

    // The client area's top-left corner on the screen.
    TPoint ScreenOrigin() const { return FScreenOrigin; }
    void SetScreenOrigin(TPoint Origin) { FScreenOrigin = Origin; }
    TPoint ClientSize() const { return FClientSize; }
    // Root controls keep their bounds; a host window resizes them itself.
    void SetClientSize(TPoint Size);

    // Overrides every control's cursor while not Default (a drag in progress).
    TUiCursor ScreenCursor() const { return FScreenCursor; }
    void SetScreenCursor(TUiCursor Cursor);

    TUiControl* FocusedControl() const { return FFocused; }
    void SetFocus(TUiControl* Control);
    TUiControl* MouseCapture() const { return FCapture; }
    TUiControl* HoveredControl() const { return FHovered; }
    // The topmost showing, enabled control at a point of the client area; none.
    TUiControl* ControlAt(TPoint Client) const;

    // Input in client coordinates.
    void MouseDown(TMouseButton Button, TShiftState Shift, TPoint Client);
    void MouseMove(TShiftState Shift, TPoint Client);
    void MouseUp(TMouseButton Button, TShiftState Shift, TPoint Client);
    void MouseWheel(TShiftState Shift, int Delta, TPoint Client);
    // The mouse left the client area.
    void MouseLeave();
    void KeyDown(int Key, TShiftState Shift);
    void KeyPress(char32_t Key);

    // Paints every showing control into a picture of the client size (cleared to Background).
    TBitmap32 Render() const;
    void PaintTo(TBitmap32& Picture) const;
    TColor32 Background = 0xFF000000;
    // How many times a control asked to be painted again.
    std::uint64_t Invalidations() const { return FInvalidations; }

  protected:
    // A control asked to be painted again; a window binding schedules the painting.
    virtual void Invalidated() {}

  private:
    friend class TUiControl;
    void AddRoot(TUiControl& Control) { FRoots.push_back(&Control); }
    void Forget(TUiControl& Control);
    void Invalidate();
    void UpdateHover(TPoint Client);
    void UpdateCursor();
    void PaintControl(TUiControl& Control, TBitmap32& Picture, TPoint Origin,
                      const TRect& Clip) const;

    IUiPorts& FPorts;
    std::vector<TUiControl*> FRoots;
    TPoint FScreenOrigin;
    TPoint FClientSize;
    TUiControl* FFocused = nullptr;
    TUiControl* FCapture = nullptr;
    TMouseButton FCaptureButton = mbLeft;
    TUiControl* FHovered = nullptr;
    TUiCursor FScreenCursor = TUiCursor::Default;
    std::uint64_t FInvalidations = 0;
};
