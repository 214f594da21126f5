/*
 * Paints a picture-skinned horizontal scroll bar and maps mouse input to Position. UpdateThumb
 * derives the thumb's place and width from Max, PageSize and Position, and Paint and MouseDown
 * call it before using them. MouseDown picks a drag mode from where the press lands. In thumb
 * mode, cursor moves map back to a position. In track mode, the timer steps the position until the
 * thumb reaches the cursor or the button is released.
 */
#include "storyboard/ImageScrollBar.h"

#include <algorithm>

#include "core/util/basics/Numbers.h"
#include "platform/ui/UiControlHost.h"
#include "storyboard/SkinDraw.h"

TImageScrollBar::TImageScrollBar(TUiControl& Parent)
    : TUiControl(Parent),
      FTimerHelper(Host().Clock().CreateTimer(55, [this] { ScrollBarTimerTick(); })) {}

void TImageScrollBar::SetPicture(TScrollBarPicture Which, const TBitmap32& Picture) {
    FPictures[Which].Assign(Picture);
    FPictures[Which].SetDrawMode(dmBlend);
    Invalidate();
}

void TImageScrollBar::SetAndRepaint(int& Field, int Value) {
    if (Value == Field)
        return;
    Field = Value;
    Invalidate();
}

void TImageScrollBar::SetMax(int Value) {
    SetAndRepaint(FMax, Value);
}

void TImageScrollBar::SetPageSize(int Value) {
    SetAndRepaint(FPageSize, Value);
}

void TImageScrollBar::SetLargeChange(int Value) {
    SetAndRepaint(FLargeChange, Value);
}

void TImageScrollBar::SetSmallChange(int Value) {
    SetAndRepaint(FSmallChange, Value);
}

void TImageScrollBar::SetPosition(int Value) {
    // A negative Max counts as 0, so Position then stays 0.
    Value = std::clamp(Value, 0, std::max(FMax, 0));
    if (Value == FPosition)
        return;
    FPosition = Value;
    if (OnChange)
        OnChange(*this);
    Invalidate();
}

void TImageScrollBar::UpdateThumb() {
    const int width = Width();
    const int least = std::max(FPictures[sbpThumbL].Width() + FPictures[sbpThumbC].Width() +
                                   FPictures[sbpThumbR].Width(),
                               FPictures[sbpThumbL].Width() + FPictures[sbpThumbCenter].Width() +
                                   FPictures[sbpThumbR].Width());
    // A bar with nothing to scroll shows its thumb over the whole track.
    const int range = FMax - FPageSize;
    // Example: width 200, Max 100 and PageSize 10 give a 20-pixel thumb and range 90, and Position
    // 45 places it at 45 / 90 * 180 = 90. The thumb is never narrower than its end pieces plus the
    // wider of centre and grip.
    FThumbW = FMax > 0 ? RoundInt(double(FPageSize) / FMax * width) : width;
    FThumbW = std::max(range > 0 ? FThumbW : width, least);
    FThumbX = range > 0 ? RoundInt(double(FPosition) / range * (width - FThumbW)) : 0;
}

void TImageScrollBar::Paint(TBitmap32& Canvas, TPoint Origin) {
    const int h = Height();
    const auto y = [&](const TBitmap32& picture) { return Origin.Y + (h - picture.Height()) / 2; };
    DrawThreePieces(Canvas, Origin.X, Origin.X + Width(), y(FPictures[sbpBackgroundC]),
                    FPictures[sbpBackgroundL], FPictures[sbpBackgroundC], FPictures[sbpBackgroundR],
                    y(FPictures[sbpBackgroundL]), y(FPictures[sbpBackgroundR]));

    UpdateThumb();
    // Each thumb piece comes in three pictures in a row: normal, hovered, dragged.
    int state = 0;
    const TPoint cursor = CursorPos();
    // The dragged pictures stay for the whole thumb drag, even when the cursor leaves the thumb.
    if (FDragMode == sbdmThumb)
        state = 2;
    else if (cursor.X >= FThumbX && cursor.X <= FThumbX + FThumbW && cursor.Y >= 0 && cursor.Y <= h)
        state = 1;
    TBitmap32& left = FPictures[sbpThumbL + state];
    TBitmap32& centre = FPictures[sbpThumbC + state];
    TBitmap32& right = FPictures[sbpThumbR + state];
    const TBitmap32& grip = FPictures[sbpThumbCenter + state];
    const int x = Origin.X + FThumbX;
    DrawThreePieces(Canvas, x, x + FThumbW, y(centre), left, centre, right, y(left), y(right));
    if (!grip.Empty())
        Canvas.Draw(x + (FThumbW - grip.Width()) / 2, y(grip), grip);
}

// A press exactly on the thumb's right edge counts as the thumb.
TScrollBarDragMode TImageScrollBar::GetScrollDragMode(int X) const {
    if (X < FThumbX)
        return sbdmLeft;
    if (X > FThumbX + FThumbW)
        return sbdmRight;
    return sbdmThumb;
}

void TImageScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The thumb where the position puts it now, also when no paint came since it changed.
    UpdateThumb();
    FDragMode = GetScrollDragMode(X);
    FDragPoint = {X, Y};
    // The press's offset inside the thumb, kept so the thumb does not jump to put its left edge
    // under the cursor.
    FDx = X - FThumbX;
    // Off, then on, so the repeat starts over from this press.
    if (FDragMode == sbdmLeft || FDragMode == sbdmRight) {
        FTimerHelper->SetEnabled(false);
        FTimerHelper->SetEnabled(true);
    }
    TUiControl::MouseDown(Button, Shift, X, Y);
    Invalidate();
}

void TImageScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
    if (FDragMode == sbdmThumb) {
        const int travel = Width() - FThumbW;
        // A thumb as wide as the track has nowhere to go.
        if (travel > 0)
            SetPosition(RoundInt(double(X - FDx) / travel * (FMax - FPageSize)));
    }
    TUiControl::MouseMove(Shift, X, Y);
    Invalidate();
}

void TImageScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Release ends either kind of drag, and with the mode at none the tick no longer re-arms the
    // timer.
    FTimerHelper->SetEnabled(false);
    FDragMode = sbdmNone;
    TUiControl::MouseUp(Button, Shift, X, Y);
    Invalidate();
}

void TImageScrollBar::ScrollBarTimerTick() {
    FTimerHelper->SetEnabled(false);
    const int x = CursorPos().X;
    // Steps a quarter of LargeChange by integer division, so 10 steps by 2 and anything under 4
    // steps by 0. Left stops once the thumb's left edge is past the cursor; right stops once its
    // right edge reaches it.
    if (FDragMode == sbdmLeft && FThumbX >= x)
        SetPosition(FPosition - FLargeChange / 4);
    else if (FDragMode == sbdmRight && FThumbX + FThumbW < x)
        SetPosition(FPosition + FLargeChange / 4);
    // Placed again now, so the next tick compares the cursor with the moved thumb without waiting
    // for a paint.
    UpdateThumb();
    if (FDragMode != sbdmNone)
        FTimerHelper->SetEnabled(true);
}
