#pragma once
// Controls without a display: ports served by hand (a manual clock, a cursor the caller places,
// hints, drag pictures and menus that are only recorded) and a host whose mouse input moves that
// cursor as a real mouse would. For tests, and for tools that paint controls into pictures.

#include <memory>
#include <vector>

#include "platform/ui/UiControlHost.h"
#include "platform/ui/UiPorts.h"

class TUiHeadlessPorts : public IUiPorts {
  public:
    TManualUiClock ManualClock;
    TPoint Cursor;                        // screen coordinates
    TUiCursor Shape = TUiCursor::Default; // the shape last asked for
    struct TPopupRequest {
        TUiPopupMenu Menu;
        TPoint Screen;
    };
    std::vector<TPopupRequest> Popups;

    IUiClock& Clock() override { return ManualClock; }
    TPoint CursorPos() const override { return Cursor; }
    void SetCursorShape(TUiCursor NewShape) override { Shape = NewShape; }
    std::unique_ptr<IUiBalloonHint> CreateBalloonHint() override;
    std::unique_ptr<IUiDragImage> CreateDragImage() override;
    void Popup(const TUiPopupMenu& Menu, TPoint Screen) override {
        Popups.push_back({Menu, Screen});
    }
};

// A balloon hint that only remembers what it was asked to show.
class TRecordedBalloonHint : public IUiBalloonHint {
  public:
    void ShowHint(TPoint Screen) override {
        ShownAt = Screen;
        FShowing = true;
    }
    void HideHint() override { FShowing = false; }
    bool Showing() const override { return FShowing; }
    TPoint ShownAt;

  private:
    bool FShowing = false;
};

// A drag picture that only remembers its picture, place and visibility.
class TRecordedDragImage : public IUiDragImage {
  public:
    void SetPicture(const TBitmap32& Picture, TColor32 TransparentColor) override {
        FPicture.Assign(Picture);
        Transparent = TransparentColor;
    }
    const TBitmap32& Picture() const override { return FPicture; }
    void SetPosition(TPoint Screen) override { FPosition = Screen; }
    TPoint Position() const override { return FPosition; }
    void Show() override { FVisible = true; }
    void Hide() override { FVisible = false; }
    bool Visible() const override { return FVisible; }
    TColor32 Transparent = 0;

  private:
    TBitmap32 FPicture;
    TPoint FPosition;
    bool FVisible = false;
};

// A host on headless ports; its screen origin is (0, 0) unless set. Press, Move and Release put
// the cursor where the event happens first.
class TUiHeadlessHost : public TUiControlHost {
  public:
    explicit TUiHeadlessHost(TPoint ClientSize = {640, 480});

    TUiHeadlessPorts& HeadlessPorts() { return FOwnPorts; }
    TManualUiClock& ManualClock() { return FOwnPorts.ManualClock; }

    void Press(TMouseButton Button, TShiftState Shift, TPoint Client);
    void Move(TShiftState Shift, TPoint Client);
    void Release(TMouseButton Button, TShiftState Shift, TPoint Client);
    // Press and release at one point.
    void Click(TPoint Client, TShiftState Shift = 0, TMouseButton Button = mbLeft);

  private:
    void PlaceCursor(TPoint Client);
    // Made before the host base uses it: the base only keeps the reference until then.
    TUiHeadlessPorts FOwnPorts;
};
