#pragma once
// A horizontal band of the timeline control that lays itself out, paints into the control's back
// buffer and answers the mouse. The storyboard block is the one kind there is.

#include <string_view>

#include "platform/gr32/Bitmap32.h"
#include "platform/ui/UiControl.h"

class TTimeLine;

class TCustomBlock {
  public:
    explicit TCustomBlock(TTimeLine& Parent) : FParent(Parent) {}
    virtual ~TCustomBlock() = default;
    TCustomBlock(const TCustomBlock&) = delete;
    TCustomBlock& operator=(const TCustomBlock&) = delete;

    TTimeLine& Parent() const { return FParent; }

    // The name blocks are found by (TBlockItems::FindBlock).
    virtual std::string_view ClassName() const = 0;
    virtual int GetHeigth() const = 0;
    // The width of the strip the block shows: the scroll range.
    virtual int GetWidth() const = 0;
    virtual void Resize() = 0;
    virtual bool HitTest(int X, int Y) const = 0;
    virtual void Paint(int Top, TBitmap32& Buffer) = 0;
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
    virtual void MouseMove(TShiftState Shift, int X, int Y) = 0;
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;

  protected:
    TTimeLine& FParent;
};
