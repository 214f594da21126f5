#pragma once
// The music side of the playback engine: the track list, the track playing now, and the chain
// from one track to the next. Each track is written from the show's archive to a new temporary
// file just before it plays and that file is deleted when the track ends or the music stops.
//
// A track that cannot be written or opened leaves the music silent until the next start, as a
// stream that never opened sends no end event to go on from; it is named on standard error, unless
// a termination signal stopped the writing of its file.
// Track files are written only into the private temporary folder: without it there is no track.
//
// GUI thread only: the component's end-of-track event is brought to the GUI thread by whoever
// wires the component, so the archive and the component are never used from two threads.

#include <cstdint>
#include <string>

#include "core/util/basics/Result.h"
#include "player/playback/TrackList.h"

class IMusicComponent;
class TFileArchive;
class TSlideShow;
class TSlide;

class TPlayerMusic {
  public:
    // None of them owned; they must outlive the object.
    TPlayerMusic(const TSlideShow& Show, const TFileArchive& Archive, IMusicComponent& Component);

    // BuildTracksList.
    void BuildTracksList();
    // StartMusic: opens the track of the show time before StartPosition of the play order and
    // puts it at its place, ready to play with the show. Errors leave the show silent.
    void StartMusic(const std::vector<const TSlide*>& ListSlides, int StartPosition,
                    bool PreviewMode);
    // OnEndTrack: closes the open track and deletes its file; then, when the component ended it
    // (FromComponent), the next track is written, opened and played. Without FromComponent it is
    // the stop of the music: an end that comes after it, or after the music fell silent, does
    // nothing until the next StartMusic. A component that throws (it has no engine) while the
    // next track opens is reported in an error box. When the music ends with the show, the tracks
    // listed after its end are passed over like the end of the list: the music starts again with
    // the first.
    void OnEndTrack(bool FromComponent, bool PreviewMode);
    // After the show was stopped: every track of the project counts as played.
    void PlayedOut();

    const TTrackList& TracksList() const { return FTracks; }
    // The listed track playing now (IndexTrack).
    int CurrentTrack() const { return IndexTrack; }

  private:
    // The listed track's file in the private temporary folder. Fails, with nothing left on
    // disk, with why no copy could be written there, or with an empty text when the show does
    // not hold the track.
    TResult<std::string> WriteTrackFile(int Index) const;
    // Opens the listed track over Cut; false, with nothing left open or on disk, when it could not
    // be written or the component refused it. The component's exceptions pass.
    bool OpenTrack(int Index, const TTrackList::TCut& Cut);
    // Closes the component's track and deletes its file.
    void CloseTrack();

    const TSlideShow& FShow;
    const TFileArchive& FArchive;
    IMusicComponent& FComponent;
    TTrackList FTracks;
    int IndexTrack = 0;
    // Whether the music of this start goes on to its next track.
    bool FPlaying = false;
};
