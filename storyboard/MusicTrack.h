#pragma once
// One music track of the storyboard and its place on the strip. Owned by a TTrackList.
// GUI thread only.

#include <cstdint>
#include <string>

class TTrackList;

class TMusicTrack {
  public:
    // Empty file name, zero times and paint values, not selected, not full-show.
    explicit TMusicTrack(TTrackList* Parent = nullptr) : FParent(Parent) {}
    TMusicTrack(const TMusicTrack&) = delete;
    TMusicTrack& operator=(const TMusicTrack&) = delete;

    TTrackList* Parent() const { return FParent; }

    std::string FileName;
    std::int64_t Duration = 0; // the file's length, ms
    std::int64_t CutBegin = 0; // the played range, ms from the file's start
    std::int64_t CutEnd = 0;
    // The track's left edge and width on the strip in pixels, and whether the frames cover its
    // whole played range; set by the storyboard's track layout.
    double PaintX = 0;
    double PaintW = 0;
    bool IsFullShow = false;

    bool Select() const { return FSelect; }
    // Selecting deselects every other track of the list first, so at most one is selected; the
    // control's TrackIndex follows.
    void SetSelect(bool Value);
    // Copies the file, times and paint values, then the selection (through SetSelect) and the
    // full-show flag. Nothing for none.
    void Assign(const TMusicTrack* Track);

  private:
    friend class TTrackList;
    TTrackList* FParent;
    bool FSelect = false;
};
