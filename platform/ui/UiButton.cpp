/*
 * Paints a button as a frame-coloured rectangle with an inset face, using a 2-pixel border for the
 * default button and 1 pixel otherwise, and centres the caption.
 */
#include "platform/ui/UiButton.h"

TUiButton::TUiButton(TRect Bounds, std::string Caption, TUiFont Font)
    : TUiWidget(Bounds), Caption(std::move(Caption)), Font(std::move(Font)) {}

void TUiButton::Paint(TBitmap32& Target) const {
    const TRect& r = Bounds();
    Target.FillRect(r, Frame);
    const int border = Default ? 2 : 1;
    Target.FillRect({r.Left + border, r.Top + border, r.Right - border, r.Bottom - border}, Face);
    // Centring example: a 90-wide button with a 30-wide caption puts the text at Left + 30.
    const int x = r.Left + (r.Width() - Font.TextWidth(Caption)) / 2;
    const int y = r.Top + (r.Height() - Font.LineHeight()) / 2;
    Font.Draw(Target, x, y, Caption);
}
