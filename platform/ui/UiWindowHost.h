#pragma once
// Controls in a desktop window: the window's input goes to the host's routing, and whenever a
// control asks to be painted again the whole client area is painted once on the next pass of
// the message loop and shown. The owner places the root controls.
//
// GUI thread only; the window and the ports must outlive the host.

#include <memory>

#include "platform/ui/UiControlHost.h"
#include "platform/win/LifeToken.h"

class TMessageLoop;
class TUiWindow;

class TUiWindowHost : public TUiControlHost {
  public:
    TUiWindowHost(TUiWindow& Window, IUiPorts& Ports, TMessageLoop& Loop);
    ~TUiWindowHost() override;

    // Paints and shows the controls now.
    void PaintNow();

  protected:
    void Invalidated() override;

  private:
    void Layout();

    TUiWindow& FWindow;
    TMessageLoop& FLoop;
    // Shared with the queued paint, which may run after the host is gone.
    TLifeToken FAlive;
    bool FPaintQueued = false;
};
