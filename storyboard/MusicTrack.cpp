/*
 * Keeps at most one track of a list selected and the owning control's TrackIndex in step with the
 * selection.
 */
#include "storyboard/MusicTrack.h"

#include "storyboard/TimeLine.h"
#include "storyboard/TrackList.h"

void TMusicTrack::SetSelect(bool Value) {
    TTimeLine* control = FParent ? FParent->Parent() : nullptr;
    if (Value != FSelect) {
        // The index is reset first and stays -1 after a deselect. Sibling flags are cleared
        // directly, with no notice for each.
        if (control)
            control->SetTrackIndex(-1);
        if (FParent && Value)
            for (int i = 0; i < FParent->Count(); ++i)
                FParent->GetTrack(i)->FSelect = false;
        FSelect = Value;
    }
    if (FSelect && control)
        control->SetTrackIndex(FParent->IndexOf(this));
}

void TMusicTrack::Assign(const TMusicTrack* Track) {
    if (!Track)
        return;
    FileName = Track->FileName;
    Duration = Track->Duration;
    CutBegin = Track->CutBegin;
    CutEnd = Track->CutEnd;
    PaintX = Track->PaintX;
    PaintW = Track->PaintW;
    SetSelect(Track->FSelect);
    IsFullShow = Track->IsFullShow;
}
