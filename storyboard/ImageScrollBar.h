#pragma once
// A horizontal scroll bar drawn entirely from pictures: a track of three pieces and a thumb of
// three pieces with a centred grip, each thumb piece in a normal, hovered and dragged picture.
// Dragging the thumb sets the position; holding the track left or right of the thumb steps the
// position by a quarter of LargeChange every 55 ms towards the cursor.
//
// Position is held to 0 .. Max; OnChange runs when it changes. A bar whose Max is 0 or not above
// PageSize shows the thumb over the whole track, at the left. GUI thread only.

#include <array>
#include <functional>
#include <memory>

#include "platform/gr32/Bitmap32.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiControl.h"

enum TScrollBarPicture {
    sbpBackgroundL,
    sbpBackgroundC,
    sbpBackgroundR,
    sbpThumbL,
    sbpThumbMoveL,
    sbpThumbDownL,
    sbpThumbC,
    sbpThumbMoveC,
    sbpThumbDownC,
    sbpThumbR,
    sbpThumbMoveR,
    sbpThumbDownR,
    sbpThumbCenter,
    sbpThumbMoveCenter,
    sbpThumbDownCenter,
    sbpScrollBarPictureCount,
};

enum TScrollBarDragMode { sbdmNone, sbdmThumb, sbdmLeft, sbdmRight };

class TImageScrollBar : public TUiControl {
  public:
    explicit TImageScrollBar(TUiControl& Parent);

    const TBitmap32& Picture(TScrollBarPicture Which) const { return FPictures[Which]; }
    // Copies the picture.
    void SetPicture(TScrollBarPicture Which, const TBitmap32& Picture);

    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    // Held to 0 .. Max; a change calls OnChange.
    void SetPosition(int Value);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value);
    std::function<void(TImageScrollBar& Sender)> OnChange;

    // The thumb as the last paint placed it, and what the held mouse does.
    int ThumbX() const { return FThumbX; }
    int ThumbW() const { return FThumbW; }
    TScrollBarDragMode DragMode() const { return FDragMode; }
    IUiTimer& RepeatTimer() const { return *FTimerHelper; }

    void Paint(TBitmap32& Canvas, TPoint Origin) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override { Invalidate(); }
    void MouseLeave() override { Invalidate(); }

  private:
    void UpdateThumb();
    TScrollBarDragMode GetScrollDragMode(int X) const;
    void ScrollBarTimerTick();
    void SetAndRepaint(int& Field, int Value);

    int FDx = 0;
    int FThumbX = 0;
    int FThumbW = 0;
    TScrollBarDragMode FDragMode = sbdmNone;
    TPoint FDragPoint;
    std::unique_ptr<IUiTimer> FTimerHelper;
    std::array<TBitmap32, sbpScrollBarPictureCount> FPictures;
    int FMax = 100;
    int FPosition = 0;
    int FPageSize = 10;
    int FLargeChange = 10;
    int FSmallChange = 4;
};
