#pragma once
// The controls' ports on the desktop: the message loop's clock, the real mouse cursor, and
// balloon hints, the floating drag picture and pop-up menus as small windows of their own that
// float above the program's windows without taking the keyboard.
//
// GUI thread only; the system must outlive the ports, and the ports every host and window they
// made.

#include <memory>

#include "platform/ui/UiPorts.h"

class TUiSystem;
class TUiWindow;

class TUiDesktopPorts : public IUiPorts {
  public:
    explicit TUiDesktopPorts(TUiSystem& System);
    ~TUiDesktopPorts() override;

    IUiClock& Clock() override { return FClock; }
    TPoint CursorPos() const override;
    void SetCursorShape(TUiCursor Shape) override;
    std::unique_ptr<IUiBalloonHint> CreateBalloonHint() override;
    std::unique_ptr<IUiDragImage> CreateDragImage() override;
    // Shows the menu in a floating window; a click on an item runs it and closes the menu, as
    // does CloseMenu. One menu at a time.
    void Popup(const TUiPopupMenu& Menu, TPoint Screen) override;
    void CloseMenu();
    // The open menu's window; none when closed.
    TUiWindow* MenuWindow() const;

  private:
    class TMenu;
    TUiSystem& FSystem;
    TLoopUiClock FClock;
    std::unique_ptr<TMenu> FMenu;
    std::unique_ptr<TMenu> FRetired;
};
