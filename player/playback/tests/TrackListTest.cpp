#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <optional>

#include "core/util/basics/Random.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/MessageBox.h"
#include "core/util/process/TerminationSignals.h"
#include "player/playback/PlayerMusic.h"
#include "player/playback/TrackList.h"
#include "player/playback/tests/FakePorts.h"
#include "tests/TestSupport.h"

using namespace playtest;

namespace {

// A show of Slides slides of SlideTime ms (no transition time) with tracks of the given lengths,
// their files in Folder (stored in the archive under the same names).
struct TMusicShow {
    TTestFolder Folder;
    TSlideShow Show;
    TFileArchive Archive;
    TMemoryStream ArchiveBytes;

    TMusicShow(int slides, int slideTime, std::vector<std::int64_t> tracks) {
        for (int i = 0; i < slides; ++i)
            Show.AddSlide(MakeSlide(Show, slideTime, 0, 0), false);
        TFileArchive writer;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const std::string name = "track" + std::to_string(i) + ".ogg";
            const std::string path = Folder.Write(name, "TRACK" + std::to_string(i));
            TSoundParams params{path, tracks[i], 0, tracks[i]};
            EXPECT_EQ(Show.AddTrack(&params), int(i));
            EXPECT_TRUE(writer.AddFileAs(path, path));
        }
        EXPECT_TRUE(writer.SaveToStream(&ArchiveBytes));
        EXPECT_TRUE(Archive.LoadFromStream(&ArchiveBytes));
    }
};

std::vector<std::int64_t> Lengths(const TTrackList& list) {
    std::vector<std::int64_t> lengths;
    for (int i = 0; i < list.Count(); ++i)
        lengths.push_back(TTrackList::Length(*list[i].Track));
    return lengths;
}

std::vector<std::int64_t> Starts(const TTrackList& list) {
    std::vector<std::int64_t> starts;
    for (int i = 0; i < list.Count(); ++i)
        starts.push_back(list[i].StartTime);
    return starts;
}

} // namespace

TEST(TrackList, RepeatedMusicCoversTheShowInWholePasses) {
    TMusicShow m(1, 200000, {60000, 30000});
    m.Show.DefaultEffectInterval = 0;
    TSharedRandom random;
    TTrackList list;
    m.Show.RepeatMusic = true;
    list.Build(m.Show, random);
    EXPECT_EQ(Lengths(list), (std::vector<std::int64_t>{60000, 30000, 60000, 30000, 60000, 30000}));
    EXPECT_EQ(Starts(list), (std::vector<std::int64_t>{0, 60000, 90000, 150000, 180000, 240000}));
    m.Show.RepeatMusic = false;
    list.Build(m.Show, random);
    EXPECT_EQ(Lengths(list), (std::vector<std::int64_t>{60000, 30000}));
}

TEST(TrackList, EmptyCutsAreNeverListedAndShuffledListsKeepTheirTracks) {
    TMusicShow m(1, 200000, {60000, 0, 30000, 20000});
    m.Show.GetTrack(3)->Params.CutBegin = 20000; // cut begin = cut end
    m.Show.RandomMusic = true;
    TSharedRandom random;
    TTrackList list;
    list.Build(m.Show, random);
    ASSERT_EQ(list.Count(), 2);
    std::vector<int> indices = {list[0].ProjectIndex, list[1].ProjectIndex};
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<int>{0, 2}));
}

TEST(TrackList, StartFindsTheTrackAndOffsetOfAShowTime) {
    TMusicShow m(1, 200000, {60000, 30000});
    m.Show.GetTrack(1)->Params.CutBegin = 5000;
    m.Show.GetTrack(1)->Params.CutEnd = 35000;
    TSharedRandom random;
    TTrackList list;
    list.Build(m.Show, random);
    const auto first = list.StartAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Index, 0);
    EXPECT_EQ(first->Offset, 0);
    const auto second = list.StartAt(70000);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Index, 1);
    EXPECT_EQ(second->Offset, 5000 + 10000);
    EXPECT_FALSE(list.StartAt(90000));
}

using TRanges = std::vector<std::optional<std::pair<std::int64_t, std::int64_t>>>;

TRanges CutRanges(const TTrackList& list, const TSlideShow& show) {
    TRanges ranges;
    for (int i = 0; i < list.Count(); ++i) {
        const auto cut = list.CutRange(i, show, false);
        ranges.push_back(cut ? std::optional(std::pair(cut->Begin, cut->End)) : std::nullopt);
    }
    return ranges;
}

// The cut range of every listed track for a show of one slide. Tracks of 60 s cut 10..70 s and
// of 30 s cut 10..40 s; repeated, the music is listed past the show's end. When it starts with
// the show it also ends with it: the track running past the end is cut there, and tracks that
// start at the end (S = L) or after it play nothing. Otherwise every track keeps its own cut.
TEST(TrackList, MusicThatStartsWithTheShowEndsWithIt) {
    const auto none = std::nullopt;
    const struct {
        std::int64_t Show;
        bool Repeat, BeginPlay;
        TRanges Ranges;
    } cases[] = {
        {200000,
         true,
         true,
         {std::pair(10000, 70000), std::pair(10000, 40000), std::pair(10000, 70000),
          std::pair(10000, 40000), std::pair(10000, 30000), none}},
        {180000,
         true,
         true,
         {std::pair(10000, 70000), std::pair(10000, 40000), std::pair(10000, 70000),
          std::pair(10000, 40000), none, none}},
        {200000,
         true,
         false,
         {std::pair(10000, 70000), std::pair(10000, 40000), std::pair(10000, 70000),
          std::pair(10000, 40000), std::pair(10000, 70000), std::pair(10000, 40000)}},
        {50000, false, true, {std::pair(10000, 60000), none}},
        {60000, false, true, {std::pair(10000, 70000), none}},
        {60000, false, false, {std::pair(10000, 70000), std::pair(10000, 40000)}},
    };
    for (const auto& c : cases) {
        TMusicShow m(1, int(c.Show), {60000, 30000});
        m.Show.DefaultEffectInterval = 0;
        m.Show.AutoMode = true;
        m.Show.EventEndShow = eesReplay;
        m.Show.RepeatMusic = c.Repeat;
        m.Show.BeginPlayMusic = c.BeginPlay;
        for (int i = 0; i < 2; ++i) {
            m.Show.GetTrack(i)->Params.CutBegin += 10000;
            m.Show.GetTrack(i)->Params.CutEnd += 10000;
        }
        TSharedRandom random;
        TTrackList list;
        list.Build(m.Show, random);
        EXPECT_EQ(CutRanges(list, m.Show), c.Ranges)
            << "show " << c.Show << (c.Repeat ? ", repeated" : "")
            << (c.BeginPlay ? ", begins with it" : "");
    }
}

// The track cut at the show's end is followed by the first one again, not by the tracks listed
// after the end.
TEST(PlayerMusic, AfterTheTrackCutAtTheShowsEndTheFirstPlaysAgain) {
    TMusicShow m(1, 200000, {60000, 30000});
    m.Show.DefaultEffectInterval = 0;
    m.Show.AutoMode = true;
    m.Show.RepeatMusic = true;
    m.Show.BeginPlayMusic = true;
    TMusic component;
    TPlayerMusic music(m.Show, m.Archive, component);
    music.BuildTracksList();
    ASSERT_EQ(music.TracksList().Count(), 6);
    music.StartMusic({m.Show.GetSlide(0)}, 0, false);
    std::vector<std::pair<int, std::int64_t>> played;
    for (int i = 0; i < 6; ++i) {
        music.OnEndTrack(true, false);
        played.emplace_back(music.CurrentTrack(), component.Max);
        EXPECT_LT(component.Min, component.Max);
    }
    EXPECT_EQ(played, (std::vector<std::pair<int, std::int64_t>>{
                          {1, 30000}, {2, 60000}, {3, 30000}, {4, 20000}, {0, 60000}, {1, 30000}}));
    music.OnEndTrack(false, false);
}

TEST(PlayerMusic, TracksChainThroughTemporaryFilesAndAStopOpensNone) {
    TMusicShow m(1, 200000, {60000, 30000});
    TMusic component;
    TPlayerMusic music(m.Show, m.Archive, component);
    music.BuildTracksList();
    TSlideShow& show = m.Show;
    std::vector<const TSlide*> slides = {show.GetSlide(0)};
    music.StartMusic(slides, 0, false);
    const std::string first = component.File;
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::filesystem::path(first).filename(), "Audio.ogg");
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(component.Max, 60000);

    const auto content = [](const std::string& path) {
        auto bytes = ReadWholeFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    };
    EXPECT_EQ(content(first), "TRACK0");
    music.OnEndTrack(true, false);
    ASSERT_EQ(music.CurrentTrack(), 1);
    const std::string second = component.File;
    EXPECT_EQ(content(second), "TRACK1"); // the first file is gone, so its name is free again
    EXPECT_EQ(component.Log.back(), "play");

    music.OnEndTrack(false, false);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(component.File.empty());
    music.OnEndTrack(false, false); // nothing open: nothing opens
    EXPECT_TRUE(component.File.empty());
    EXPECT_EQ(std::count(component.Log.begin(), component.Log.end(), "open"), 2);
}

// A component without its engine throws when the next track opens: that is put in a box.
TEST(PlayerMusic, AComponentWithoutItsEngineWhileChainingIsReported) {
    TMusicShow m(1, 200000, {60000, 30000});
    TMusic component;
    TPlayerMusic music(m.Show, m.Archive, component);
    music.BuildTracksList();
    music.StartMusic({m.Show.GetSlide(0)}, 0, false);
    TRecordingSink boxes;
    TScopedMessageSink scope(boxes);
    component.Fails = true;
    music.OnEndTrack(true, false);
    ASSERT_EQ(boxes.Messages.size(), 1u);
    EXPECT_EQ(boxes.Messages[0].Text, "Невозможно открыть музыкальный файл!\r\n(no audio)");
    EXPECT_EQ(boxes.Messages[0].Flags, mbIconError);
}

// A track the component cannot play (a damaged file, one of a kind it does not play, an empty
// entry), at the start or when the track before it ends, leaves the music silent until the next
// start: no box, no further track, and no file of it stays.
TEST(PlayerMusic, ATrackThatCannotBeOpenedIsSilentUntilTheNextStart) {
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "at the start" : "when the track before it ends");
        TMusicShow m(1, 200000, {60000, 30000});
        m.Show.RepeatMusic = true;
        TMusic component;
        TPlayerMusic music(m.Show, m.Archive, component);
        TRecordingSink boxes;
        TScopedMessageSink scope(boxes);
        music.BuildTracksList();
        component.Refuses = atStart;
        music.StartMusic({m.Show.GetSlide(0)}, 0, false);
        component.Refuses = true;
        if (!atStart)
            music.OnEndTrack(true, false);
        EXPECT_FALSE(component.Opened);
        EXPECT_TRUE(component.File.empty());
        EXPECT_EQ(std::count(component.Log.begin(), component.Log.end(), "play"), 0);
        for (const std::string& file : component.Files)
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
        // Even an end that came now would not go on.
        const std::vector<std::string> log = component.Log;
        music.OnEndTrack(true, false);
        EXPECT_EQ(component.Log, log);
        EXPECT_TRUE(boxes.Messages.empty());

        component.Refuses = false;
        music.BuildTracksList();
        music.StartMusic({m.Show.GetSlide(0)}, 0, false);
        EXPECT_TRUE(component.Opened);
        music.OnEndTrack(false, false);
    }
}

// An end that reaches the music before it started or after it was stopped (the show closed just
// as a track ended) opens nothing, whatever the list still holds.
TEST(PlayerMusic, EndEventsOutsideAStartOpenNothing) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "after a stop" : "before the start");
        TMusicShow m(1, 200000, {60000, 30000});
        m.Show.RepeatMusic = true;
        TMusic component;
        TPlayerMusic music(m.Show, m.Archive, component);
        TRecordingSink boxes;
        TScopedMessageSink scope(boxes);
        music.BuildTracksList();
        if (stopped) {
            music.StartMusic({m.Show.GetSlide(0)}, 0, false);
            music.OnEndTrack(false, false);
        }
        const std::vector<std::string> log = component.Log;
        for (int i = 0; i < 3; ++i)
            music.OnEndTrack(true, false);
        EXPECT_EQ(component.Log, log);
        EXPECT_TRUE(component.File.empty());
        EXPECT_TRUE(boxes.Messages.empty());
    }
}

// Track files go into the private temporary folder only. A removed folder is made again; when
// anything else stands under its name the track is written nowhere and stays silent, at the start
// as when the track before it ends.
TEST(PlayerMusic, TrackFilesAreWrittenOnlyIntoThePrivateFolder) {
    namespace fs = std::filesystem;
    const std::string folder = GetTempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string bare = folder.substr(0, folder.size() - 1);
    const std::string kept = bare + ".kept";
    TTestFolder elsewhere;
    enum class TInPlace { Nothing, File, Link };
    const struct {
        const char* Name;
        TInPlace InPlace;
        bool Plays;
    } cases[] = {
        {"the folder removed", TInPlace::Nothing, true},
        {"a file in its place", TInPlace::File, false},
        {"a link to another folder in its place", TInPlace::Link, false},
    };
    for (const auto& c : cases)
        for (const bool atStart : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (atStart ? ", at the start" : ", when chaining"));
            TTestFolder work;
            TWorkingFolder inWork(work.Path());
            TMusicShow m(1, 200000, {60000, 30000});
            TMusic component;
            TPlayerMusic music(m.Show, m.Archive, component);
            music.BuildTracksList();
            // The folder goes aside for the case and comes back after it, whatever fails, without
            // the tracks written before it went.
            struct TPutBack {
                std::string Bare, Kept;
                const std::vector<std::string>& Files;
                ~TPutBack() {
                    std::error_code error;
                    fs::remove_all(Bare, error);
                    fs::rename(Kept, Bare, error);
                    for (const std::string& file : Files)
                        fs::remove(file, error);
                }
            } putBack{bare, kept, component.Files};
            const auto replaceFolder = [&] {
                fs::rename(bare, kept);
                if (c.InPlace == TInPlace::File)
                    ASSERT_TRUE(WriteWholeFile(bare, "x", 1));
                if (c.InPlace == TInPlace::Link)
                    fs::create_directory_symlink(elsewhere.Path(), bare);
            };
            if (atStart)
                replaceFolder();
            music.StartMusic({m.Show.GetSlide(0)}, 0, false);
            if (!atStart) {
                replaceFolder();
                music.OnEndTrack(true, false);
            }
            EXPECT_EQ(component.Opened, c.Plays);
            EXPECT_EQ(component.Files.size(), (atStart ? 0u : 1u) + (c.Plays ? 1u : 0u));
            for (const std::string& file : component.Files)
                EXPECT_EQ(file.rfind(folder, 0), 0u) << file;
            EXPECT_TRUE(fs::is_empty(work.Path()));
            EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
            music.OnEndTrack(false, false);
        }
}

// Cut points read from a project may be any 64-bit values: lengths, start times and positions
// hold at the ends of the range instead of wrapping.
TEST(TrackList, HostileCutPointsNeverOverflow) {
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t low = std::numeric_limits<std::int64_t>::min();
    TMusicShow m(1, 50000, {60000, 60000});
    m.Show.GetTrack(0)->Params.CutBegin = low;
    m.Show.GetTrack(0)->Params.CutEnd = big;
    m.Show.GetTrack(1)->Params.CutBegin = big - 10;
    m.Show.GetTrack(1)->Params.CutEnd = big;
    m.Show.DefaultEffectInterval = 0;
    m.Show.AutoMode = true;
    m.Show.BeginPlayMusic = true;
    TSharedRandom random;
    TTrackList list;
    list.Build(m.Show, random);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Lengths(list), (std::vector<std::int64_t>{big, 10}));
    EXPECT_EQ(Starts(list), (std::vector<std::int64_t>{0, big}));
    const auto start = list.StartAt(big - 1);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Index, 0);
    EXPECT_EQ(start->Offset, -2);
    const auto first = list.CutRange(0, m.Show, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->End, low + 50000);
    EXPECT_FALSE(list.CutRange(1, m.Show, false));
}

// A termination signal stops the writing of a track's file: the end asked for is no track that
// cannot be played, and nothing is said of it. In a child, whose signal stays its own.
TEST(PlayerMusic, ATrackStoppedByATerminationSignalIsNoFailure) {
    TMusicShow m(1, 200000, {60000});
    EXPECT_EXIT(
        {
            CatchTerminationSignals();
            ::raise(SIGTERM);
            TMusic component;
            TPlayerMusic music(m.Show, m.Archive, component);
            music.BuildTracksList();
            music.StartMusic({m.Show.GetSlide(0)}, 0, false);
            ::_exit(component.File.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");
}
