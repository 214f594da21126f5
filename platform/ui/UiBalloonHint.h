#pragma once
// A balloon hint: a small window with a title that points at a place on the screen. The owner
// sets the title and the timings and asks for it; what shows it is a port of the desktop (or a
// recording one in tests).

#include <string>

#include "platform/gr32/Geometry.h"

class IUiBalloonHint {
  public:
    virtual ~IUiBalloonHint() = default;

    std::string Title;
    int Style = 0;
    unsigned Delay = 500;      // ms from ShowHint until it shows
    unsigned HideAfter = 2500; // ms it stays once shown
    int Tag = 0;               // free for the owner

    // Shows the title pointing at Screen (screen coordinates), replacing a hint shown before.
    virtual void ShowHint(TPoint Screen) = 0;
    virtual void HideHint() = 0;
    // Asked for and neither hidden nor timed out yet.
    virtual bool Showing() const = 0;
};
