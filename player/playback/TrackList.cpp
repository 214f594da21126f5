/*
 * Builds and queries the show's music list: Build lists playable tracks pass after pass, may
 * shuffle them and stamps running start times, which StartAt uses to find a show time's track and
 * offset and CutRange uses to trim a track at the show's end.
 */
#include "player/playback/TrackList.h"

#include <utility>

#include "core/model/SlideShow.h"
#include "core/util/basics/Numbers.h"
#include "core/util/basics/Random.h"

// SaturatingSub keeps extreme cuts from overflowing; a result of zero or less marks the track as
// unplayable.
std::int64_t TTrackList::Length(const TSoundObject& Track) {
    return SaturatingSub(Track.Params.CutEnd, Track.Params.CutBegin);
}

void TTrackList::Build(const TSlideShow& Show, TSharedRandom& Random) {
    Random.Randomize();
    FEntries.clear();
    const std::int64_t showLength = Show.GetDurationShow(-1);
    std::int64_t total = 0;
    // Whole passes until the music is longer than the show, when it repeats at all, or the list
    // is as long as a list gets.
    while (Show.CountTracks() > 0) {
        for (int i = 0; i < Show.CountTracks(); ++i) {
            const TSoundObject* track = Show.GetTrack(i);
            if (Length(*track) <= 0)
                continue;
            FEntries.push_back({track, i, 0});
            total = SaturatingAdd(total, Length(*track));
        }
        // A zero total ends after one pass, as does music longer than the show. Example: a 10000
        // ms show with one repeated 4000 ms track gives totals 4000, 8000 and 12000, so three
        // entries.
        if (!(total > 0 && total <= showLength && Show.RepeatMusic) || Count() >= KMaxListedTracks)
            break;
    }
    if (Show.RandomMusic)
        for (int i = 0; i < Count(); ++i)
            std::swap(FEntries[std::size_t(i)], FEntries[std::size_t(Random.Random(Count()))]);
    std::int64_t start = 0;
    for (TEntry& entry : FEntries) {
        entry.StartTime = start;
        start = SaturatingAdd(start, Length(*entry.Track));
    }
}

std::optional<TTrackList::TStart> TTrackList::StartAt(std::int64_t T) const {
    if (FEntries.empty())
        return std::nullopt;
    if (T <= 0)
        return TStart{0, FEntries[0].Track->Params.CutBegin};
    std::int64_t a = 0;
    for (int k = 0; k < Count(); ++k) {
        const TSoundObject& track = *FEntries[std::size_t(k)].Track;
        // The strict comparison sends a boundary time to the next track: with tracks of 3000 and
        // 2000 ms, T 3000 gives index 1 at its cut begin, and T at or past 5000 gives none.
        if (SaturatingAdd(a, Length(track)) > T)
            return TStart{k, SaturatingAdd(track.Params.CutBegin, T - a)};
        a = SaturatingAdd(a, Length(track));
    }
    return std::nullopt;
}

std::optional<TTrackList::TCut> TTrackList::CutRange(int Index, const TSlideShow& Show,
                                                     bool PreviewMode) const {
    const TEntry& entry = FEntries[std::size_t(Index)];
    const TSoundParams& params = entry.Track->Params;
    const std::int64_t showLength = Show.GetDurationShow(-1);
    const bool endsWithShow =
        Show.AutoMode && (Show.EventEndShow != eesReplay || PreviewMode || Show.BeginPlayMusic);
    if (!endsWithShow || SaturatingAdd(entry.StartTime, Length(*entry.Track)) <= showLength)
        return TCut{params.CutBegin, params.CutEnd};
    if (entry.StartTime >= showLength)
        return std::nullopt;
    // Example: a 10000 ms show and an entry starting at 8000 with cut 1000..5000 would end at
    // 12000, so it plays 1000..3000.
    return TCut{params.CutBegin, SaturatingAdd(params.CutBegin, showLength - entry.StartTime)};
}
