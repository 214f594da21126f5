/*
 * Turns mouse and enable state into the picture to paint. MouseEnter and MouseLeave set Moving.
 * Left-button presses and drags inside the bounds set Downing. The owner's Down flag switches to
 * the second picture set. Each change invalidates, and Paint centres whatever CurrentPicture
 * returns.
 */
#include "storyboard/ImageButton.h"

TImageButton::TImageButton(TUiControl& Parent) : TUiControl(Parent) {
    SetBounds({0, 0, 32, 32});
}

void TImageButton::SetPicture(TImageButtonPicture Which, const TBitmap32& Picture) {
    FPictures[Which].Assign(Picture);
    if (Picture.Width() > 0 && Picture.Height() > 0)
        FPictures[Which].SetDrawMode(dmBlend);
    Invalidate();
}

void TImageButton::SetDown(bool Value) {
    if (Value == FDown)
        return;
    FDown = Value;
    Invalidate();
}

const TBitmap32* TImageButton::CurrentPicture() const {
    // set is 0 or 4, the first picture of a set. Adding a state's value picks a picture within
    // that set: Down and hovered gives 4 + 2, ibMoveImage2.
    const int set = FDown ? ibNormalImage2 : ibNormalImage;
    const TBitmap32* picture = &FPictures[set + ibNormalImage];
    // Disabled takes precedence, but only when a disabled picture exists. An empty pressed or
    // hover picture is not replaced by the normal one: the result is null and nothing is painted.
    if (!Enabled() && !FPictures[set + ibDisabledImage].Empty())
        picture = &FPictures[set + ibDisabledImage];
    else if (Enabled() && FDowning)
        picture = &FPictures[set + ibDownImage];
    else if (Enabled() && FMoving)
        picture = &FPictures[set + ibMoveImage];
    return picture->Empty() ? nullptr : picture;
}

void TImageButton::Paint(TBitmap32& Canvas, TPoint Origin) {
    if (const TBitmap32* picture = CurrentPicture())
        Canvas.Draw(Origin.X + (Width() - picture->Width()) / 2,
                    Origin.Y + (Height() - picture->Height()) / 2, *picture);
}

bool TImageButton::Inside(TShiftState Shift, int X, int Y) const {
    return (Shift & ssLeft) && X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
}

void TImageButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FDowning = Inside(Shift, X, Y);
    Invalidate();
    TUiControl::MouseDown(Button, Shift, X, Y);
}

void TImageButton::MouseMove(TShiftState Shift, int X, int Y) {
    // Any non-empty shift state refreshes Downing, but Inside still requires the left button.
    if (Shift != 0) {
        FDowning = Inside(Shift, X, Y);
        Invalidate();
    }
    TUiControl::MouseMove(Shift, X, Y);
}

void TImageButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FDowning = false;
    Invalidate();
    TUiControl::MouseUp(Button, Shift, X, Y);
}

void TImageButton::MouseEnter() {
    FMoving = true;
    Invalidate();
}

void TImageButton::MouseLeave() {
    FMoving = false;
    Invalidate();
}
