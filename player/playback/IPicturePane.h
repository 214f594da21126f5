#pragma once
// The plain picture control of the player window: the one composed picture of a show without
// layer animation, shown centred at its own size. GUI thread only.

#include "platform/gr32/Bitmap32.h"

class IPicturePane {
  public:
    virtual ~IPicturePane() = default;
    virtual TPoint ClientSize() const = 0;
    virtual void SetVisible(bool Visible) = 0;
    // The picture shown; Changed() after editing it.
    virtual TBitmap32& Bitmap() = 0;
    virtual void Changed() = 0;
};
