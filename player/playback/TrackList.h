#pragma once
// The show's music in play order: the project's tracks listed pass after pass until they cover
// the show (when the project repeats its music), shuffled when it asks, each with the show time
// at which it starts. Only tracks whose cut end lies after their cut begin are listed. Tracks are
// the project's (not owned); the list lives as long as the show it was built from stays unchanged.

#include <cstdint>
#include <optional>
#include <vector>

class TSlideShow;
class TSharedRandom;

// No further pass is listed once the list holds this many tracks, however long the show: tracks
// of a millisecond under slides of days would otherwise ask for more memory than there is. The
// music then starts over from the first listed track, as repeated music does at the list's end.
constexpr int KMaxListedTracks = 65536;
class TSoundObject;

class TTrackList {
  public:
    struct TEntry {
        const TSoundObject* Track;
        int ProjectIndex;       // TracksIndexs
        std::int64_t StartTime; // TracksTimes: show time (ms) at which it starts
    };
    // Where the music starts for a show time: the listed track and the offset in its file.
    struct TStart {
        int Index;
        std::int64_t Offset; // ms from the file's start
    };

    // Rebuilds the list for the show; the random generator is reseeded first and shuffles when
    // the show asks for random music.
    void Build(const TSlideShow& Show, TSharedRandom& Random);
    void Clear() { FEntries.clear(); }

    int Count() const { return int(FEntries.size()); }
    bool Empty() const { return FEntries.empty(); }
    const TEntry& operator[](int Index) const { return FEntries[std::size_t(Index)]; }

    // The track that plays at show time T (T = 0: the first, from its cut begin); none when the
    // music ends before T.
    std::optional<TStart> StartAt(std::int64_t T) const;

    // The part of a listed track's file that plays (ms).
    struct TCut {
        std::int64_t Begin;
        std::int64_t End;
    };
    // The listed track's cut range: its own, or, when it would run past the show's end and the
    // music is to end with the show, cut to end there. None when the music ends with the show
    // and the track starts at or after its end: no part of it belongs to the show (cut there,
    // its end would fall at or before its start).
    std::optional<TCut> CutRange(int Index, const TSlideShow& Show, bool PreviewMode) const;

    static std::int64_t Length(const TSoundObject& Track);

  private:
    std::vector<TEntry> FEntries;
};
