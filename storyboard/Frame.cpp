#include "storyboard/Frame.h"

#include "platform/gr32/DraftResampler.h"
#include "storyboard/FrameList.h"
#include "storyboard/TimeLine.h"

TFrame::TFrame(TFrameList* Parent) : FParent(Parent) {}

void TFrame::BecomeCurrent() {
    if (FParent && FParent->Parent())
        FParent->Parent()->SetFrameIndex(FParent->IndexOf(this));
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
    FSelect = Value;
    FSelectEffect = Value;
    if (Value)
        BecomeCurrent();
    if (OnSelect && FSelect && Value != old)
        OnSelect(*this);
}

void TFrame::SetBitmap32(const TBitmap32& Picture) {
    FBitmap32.Assign(Picture);
    FBitmap32.SetResampler(std::make_unique<TDraftResampler>());
}
