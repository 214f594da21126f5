#pragma once
// A control of our small widget kit: a rectangle of its form that paints itself into the form's
// picture and may take clicks. Forms own their widgets (TUiForm); GUI thread only.

#include <functional>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"

class TUiWidget {
  public:
    explicit TUiWidget(TRect Bounds) : FBounds(Bounds) {}
    virtual ~TUiWidget() = default;
    TUiWidget(const TUiWidget&) = delete;
    TUiWidget& operator=(const TUiWidget&) = delete;

    const TRect& Bounds() const { return FBounds; }
    void SetBounds(const TRect& Bounds) { FBounds = Bounds; }
    bool Visible = true;
    // Set for widgets that act on a click (links, buttons).
    std::function<void()> OnClick;

    // Paints the widget at its bounds.
    virtual void Paint(TBitmap32& Target) const = 0;
    bool Contains(TPoint P) const {
        return P.X >= FBounds.Left && P.X < FBounds.Right && P.Y >= FBounds.Top &&
               P.Y < FBounds.Bottom;
    }

  private:
    TRect FBounds;
};
