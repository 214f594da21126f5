/*
 * Holds the storyboard's owned music tracks in a vector and mirrors changes to the owning
 * TTimeLine. Add, insert, delete and clear repaint that timeline. Insert and move keep its
 * TrackIndex on the selected track, while delete and clear first reset it to -1. With a null
 * FParent, the list works alone and notifies nothing.
 */
#include "storyboard/TrackList.h"

#include "core/util/basics/MoveItem.h"
#include "storyboard/TimeLine.h"

TMusicTrack* TTrackList::GetTrack(int Index) const {
    return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

// A null Track skips the loop and gives -1, so DelTrack(nullptr) returns false.
int TTrackList::IndexOf(const TMusicTrack* Track) const {
    for (int i = 0; Track && i < Count(); ++i)
        if (FList[i].get() == Track)
            return i;
    return -1;
}

void TTrackList::Repaint() const {
    if (FParent)
        FParent->InvalidateComponent(true);
}

void TTrackList::SetControlTrackIndex(int Index) const {
    if (FParent)
        FParent->SetTrackIndex(Index);
}

int TTrackList::AddTrack(std::unique_ptr<TMusicTrack> Track) {
    if (!Track)
        return -1;
    // Setting the parent link before the move makes the track able to reach this list once it is
    // stored.
    Track->FParent = this;
    FList.push_back(std::move(Track));
    Repaint();
    return Count() - 1;
}

bool TTrackList::InsertTrack(int Index, std::unique_ptr<TMusicTrack> Track) {
    if (!Track)
        return false;
    Index = std::max(Index, 0);
    if (Index >= Count())
        return AddTrack(std::move(Track)) != -1;
    Track->FParent = this;
    FList.insert(FList.begin() + Index, std::move(Track));
    // The selected track moved one place on.
    if (FParent && FParent->TrackIndex() >= Index)
        FParent->SetTrackIndex(FParent->TrackIndex() + 1);
    Repaint();
    return true;
}

bool TTrackList::MoveTrack(int OldIndex, int NewIndex) {
    if (!GetTrack(OldIndex))
        return false;
    // An invalid source only returns false, but an invalid target throws.
    if (NewIndex < 0 || NewIndex >= Count())
        throw EListError(NewIndex);
    MoveItem(FList, OldIndex, NewIndex);
    // Every track between the two places shifts by one, so the selected one may be any of them.
    for (int i = 0; i < Count(); ++i)
        if (FList[i]->Select())
            SetControlTrackIndex(i);
    return true;
}

bool TTrackList::DelTrack(int Index) {
    if (!GetTrack(Index))
        return false;
    FList.erase(FList.begin() + Index);
    // The reset comes before the neighbour is selected, whose SetSelect sets the index again, as
    // the tests show; an emptied list stays at -1.
    SetControlTrackIndex(-1);
    Repaint();
    if (!FList.empty())
        FList[std::min(Index, Count() - 1)]->SetSelect(true);
    return true;
}

void TTrackList::Clear() {
    FList.clear();
    SetControlTrackIndex(-1);
    Repaint();
}
