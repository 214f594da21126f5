#pragma once
// A text of a form: one line, or paragraphs broken into lines at blanks to fit its width.

#include <string>
#include <vector>

#include "platform/ui/UiFont.h"
#include "platform/ui/UiWidget.h"

class TUiLabel : public TUiWidget {
  public:
    TUiLabel(TRect Bounds, std::string Text, TUiFont Font);

    std::string Text;
    TUiFont Font;
    bool WordWrap = false;
    bool Centered = false;

    // The lines the text is drawn in.
    std::vector<std::string> Lines() const;
    void Paint(TBitmap32& Target) const override;
};
