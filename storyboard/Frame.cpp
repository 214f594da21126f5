/*
 * Implements a frame's selection setters and thumbnail. Selecting makes the frame its control's
 * current frame, and OnSelect fires only when the frame ends up selected after a change.
 */
#include "storyboard/Frame.h"

#include "platform/gr32/DraftResampler.h"
#include "storyboard/FrameList.h"
#include "storyboard/TimeLine.h"

TFrame::TFrame(TFrameList* Parent) : FParent(Parent) {}

void TFrame::BecomeCurrent() {
    // The place the list keeps in the frame, so that selecting every frame takes one pass.
    if (FParent && FParent->Parent() && FParent->GetFrame(FIndex) == this)
        FParent->Parent()->SetFrameIndex(FIndex);
}

void TFrame::SetSelect(bool Value) {
    const bool old = FSelect;
    FSelect = Value;
    FSelectEffect = false;
    if (Value)
        BecomeCurrent();
    if (OnSelect && FSelect && Value != old)
        OnSelect(*this);
}

void TFrame::SetSelectEffect(bool Value) {
    const bool old = FSelectEffect;
    // Select follows Value too, so SetSelectEffect(false) also deselects the frame.
    FSelect = Value;
    FSelectEffect = Value;
    if (Value)
        BecomeCurrent();
    if (OnSelect && FSelect && Value != old)
        OnSelect(*this);
}

void TFrame::SetBitmap32(const TBitmap32& Picture) {
    FBitmap32.Assign(Picture);
    // The draft resampler is set on the copy just made.
    FBitmap32.SetResampler(std::make_unique<TDraftResampler>());
}
