#pragma once
// A picture of a form, stretched over its bounds, or a plain filled rectangle when it has no
// picture (lines and panels).

#include "platform/ui/UiWidget.h"

class TUiPicture : public TUiWidget {
  public:
    TUiPicture(TRect Bounds, TBitmap32 Picture);
    TUiPicture(TRect Bounds, TColor32 Fill);

    TBitmap32 Picture;
    TColor32 Fill = 0;

    void Paint(TBitmap32& Target) const override;
};
