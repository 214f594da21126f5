#pragma once
// What the controls of a TUiControlHost need from the desktop: the clock, the mouse cursor (its
// position on the screen and its shape), balloon hints, the floating drag picture and pop-up
// menus. TUiDesktopPorts serves them from the desktop, TUiHeadlessPorts by hand for tests and
// tools that draw controls without a display.
//
// Ports belong to the GUI thread and must outlive the hosts that use them.

#include <memory>

#include "platform/gr32/Geometry.h"
#include "platform/ui/UiBalloonHint.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiDragImage.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiPopupMenu.h"

class IUiPorts {
  public:
    virtual ~IUiPorts() = default;
    virtual IUiClock& Clock() = 0;
    // The mouse cursor's position in screen coordinates.
    virtual TPoint CursorPos() const = 0;
    virtual void SetCursorShape(TUiCursor Shape) = 0;
    virtual std::unique_ptr<IUiBalloonHint> CreateBalloonHint() = 0;
    virtual std::unique_ptr<IUiDragImage> CreateDragImage() = 0;
    // Shows the menu with its top-left corner at Screen; the chosen item's handler runs later.
    virtual void Popup(const TUiPopupMenu& Menu, TPoint Screen) = 0;
};
