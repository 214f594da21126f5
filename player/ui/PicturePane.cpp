/*
 * Invalidates only when visibility really changes, and paints its bitmap opaque at its own size,
 * centred in Bounds.
 */
#include "player/ui/PicturePane.h"

void TPicturePane::SetVisible(bool Visible) {
    if (Visible == FVisible)
        return;
    FVisible = Visible;
    FInvalidate();
}

void TPicturePane::PaintTo(TBitmap32& Screen) const {
    if (FBitmap.Empty())
        return;
    // A 200-wide picture in a 1000-wide Bounds at Left 0 lands at x 400.
    const int x = Bounds.Left + (Bounds.Width() - FBitmap.Width()) / 2;
    const int y = Bounds.Top + (Bounds.Height() - FBitmap.Height()) / 2;
    TBitmap32 opaque = FBitmap.Clone();
    opaque.SetDrawMode(dmOpaque);
    Screen.Draw(x, y, opaque);
}
