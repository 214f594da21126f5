#pragma once
// A push button of a form: a framed face with its caption centred. A form presses its default
// button on Return and its cancel button on Escape.

#include <string>

#include "platform/ui/UiFont.h"
#include "platform/ui/UiWidget.h"

class TUiButton : public TUiWidget {
  public:
    TUiButton(TRect Bounds, std::string Caption, TUiFont Font);

    std::string Caption;
    TUiFont Font;
    bool Default = false;
    bool Cancel = false;
    TColor32 Face = 0xFF3C3F46;
    TColor32 Frame = 0xFF8A8F99;

    void Paint(TBitmap32& Target) const override;
};
