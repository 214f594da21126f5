#pragma once
// A picture that floats over every window and follows the mouse while something is dragged.
// What shows it is a port of the desktop (or a recording one in tests).

#include <cstdint>

#include "platform/gr32/Bitmap32.h"

class IUiDragImage {
  public:
    virtual ~IUiDragImage() = default;

    // How opaque the picture is shown, 0 .. 255.
    std::uint8_t AlphaBlendValue = 255;

    // The picture to show, which gives the size; its pixels of TransparentColor (alpha ignored)
    // leave the desktop visible.
    virtual void SetPicture(const TBitmap32& Picture, TColor32 TransparentColor) = 0;
    virtual const TBitmap32& Picture() const = 0;
    // The top-left corner in screen coordinates.
    virtual void SetPosition(TPoint Screen) = 0;
    virtual TPoint Position() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
};
