#pragma once
// The music tracks of a storyboard, in play order. The list owns its tracks. The three fader
// values are kept for the owner; the control does not use them. GUI thread only.

#include <memory>
#include <vector>

#include "storyboard/MusicTrack.h"

class TTimeLine;

class TTrackList {
  public:
    explicit TTrackList(TTimeLine* Parent = nullptr) : FParent(Parent) {}
    TTrackList(const TTrackList&) = delete;
    TTrackList& operator=(const TTrackList&) = delete;

    TTimeLine* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FList.size()); }
    // None outside 0 .. Count - 1.
    TMusicTrack* GetTrack(int Index) const;
    int IndexOf(const TMusicTrack* Track) const;

    bool FadersEnabled = true;
    int FadersStart = 3000; // ms
    int FadersEnd = 3000;

    // Appends the track, which then belongs to this list, and repaints the control; its index,
    // -1 for none.
    int AddTrack(std::unique_ptr<TMusicTrack> Track);
    // A negative Index counts as 0; from the end on, appends. The control's TrackIndex stays on
    // its track. False for none.
    bool InsertTrack(int Index, std::unique_ptr<TMusicTrack> Track);
    // False when OldIndex is outside the list; a NewIndex outside it throws EListError. The
    // control's TrackIndex follows the selected track wherever the move puts it.
    bool MoveTrack(int OldIndex, int NewIndex);
    // Frees the track; the track that takes its place (or the new last one) becomes selected.
    bool DelTrack(int Index);
    bool DelTrack(const TMusicTrack* Track) { return DelTrack(IndexOf(Track)); }
    // Frees every track; the control's TrackIndex becomes -1.
    void Clear();

  private:
    void Repaint() const;
    void SetControlTrackIndex(int Index) const;

    TTimeLine* FParent;
    std::vector<std::unique_ptr<TMusicTrack>> FList;
};
