#pragma once
// A button drawn entirely from pictures: normal, pressed, hovered and disabled, in two sets (the
// second shown while Down is set), centred in the control. Pictures are drawn by their alpha.
// GUI thread only.

#include <array>

#include "platform/gr32/Bitmap32.h"
#include "platform/ui/UiControl.h"

enum TImageButtonPicture {
    ibNormalImage,
    ibDownImage,
    ibMoveImage,
    ibDisabledImage,
    ibNormalImage2,
    ibDownImage2,
    ibMoveImage2,
    ibDisabledImage2,
};

class TImageButton : public TUiControl {
  public:
    // 32 x 32 at (0, 0) of its parent.
    explicit TImageButton(TUiControl& Parent);

    const TBitmap32& Picture(TImageButtonPicture Which) const { return FPictures[Which]; }
    // Copies the picture.
    void SetPicture(TImageButtonPicture Which, const TBitmap32& Picture);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    // The mouse is over the button; the left button is held with the cursor inside.
    bool Moving() const { return FMoving; }
    bool Downing() const { return FDowning; }
    // The picture painting shows now; none when that picture is empty.
    const TBitmap32* CurrentPicture() const;

    void Paint(TBitmap32& Canvas, TPoint Origin) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;

  private:
    bool Inside(TShiftState Shift, int X, int Y) const;

    bool FMoving = false;
    bool FDowning = false;
    bool FDown = false;
    std::array<TBitmap32, 8> FPictures;
};
