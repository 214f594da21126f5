// What the engine plays, frame for frame, against a full decode of the same file by the ffmpeg
// tool.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bass/BassApi.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "platform/bass/tests/EngineFixture.h"

namespace {

using namespace std::chrono_literals;

// Two different rising tones, left and right.
std::string StereoChirp() {
    return Chirp() + "|" + Chirp(7.0);
}

// The frame of the captured output that plays a stereo stream's time, as the music component
// asks for it.
std::size_t FrameAt(TBassHandle stream, double seconds, int rate) {
    return BASS_ChannelSeconds2Bytes(stream, seconds) / 4 * CaptureRate / rate;
}

// ---- Cut ranges ----------------------------------------------------------------------------

struct TCutFile {
    const char* Label;
    const char* Name;
    int Rate;
    std::vector<std::pair<double, double>> Cuts; // seconds
};

void PrintTo(const TCutFile& file, std::ostream* out) {
    *out << file.Label;
}

class CutTest : public EngineTest, public testing::WithParamInterface<TCutFile> {};

// The cut ranges of a file played as the music component plays them, one after the other: each
// in a stream of its own, put at its start, with a position sync at its end whose procedure stops
// the stream and starts the next. Each sounds from its first frame to its last and no further, so
// ranges that meet join without a frame twice or missing.
TEST_P(CutTest, RangesSoundFromTheirFirstFrameToTheirLast) {
    const TCutFile& file = GetParam();
    const std::string path = Folder.Path() + file.Name;
    WriteMusic(path, 3.0, StereoChirp(), file.Rate, {"-ac", "2"});
    const std::vector<float> whole = DecodeWithFFmpeg(path, 2);

    TSyncLog ends;
    std::vector<TPiece> pieces;
    std::size_t next = 0;
    auto start = [&] {
        const auto [from, to] = file.Cuts[next++];
        const TBassHandle stream = Open(path);
        ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
        pieces.push_back({FrameAt(stream, from, file.Rate), FrameAt(stream, to, file.Rate)});
        ASSERT_TRUE(
            BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, from), BassPosByte));
        ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncPosition,
                                      BASS_ChannelSeconds2Bytes(stream, to), &TSyncLog::Proc,
                                      &ends),
                  0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    };
    ends.OnCall = [&](TBassHandle ended) {
        EXPECT_TRUE(BASS_ChannelStop(ended));
        if (next < file.Cuts.size())
            start();
    };
    start();
    const auto calls = ends.WaitFor(file.Cuts.size(), 30s);
    ASSERT_EQ(calls.size(), file.Cuts.size());
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_DOUBLE_EQ(calls[i].Position, file.Cuts[i].second) << "cut " << i;
    EXPECT_EQ(PiecesPlayed(Played(), whole, pieces), "");
}

INSTANTIATE_TEST_SUITE_P(
    Music, CutTest,
    testing::Values(
        TCutFile{"flac", "music.flac", 44100, {{1.0, 2.5}}},
        TCutFile{"mp3", "music.mp3", 44100, {{1.0, 2.5}}},
        TCutFile{"ogg_22k", "music.ogg", 22050, {{1.0, 2.5}}},
        TCutFile{"flac_back_to_back", "music.flac", 44100, {{1.0, 1.6}, {1.6, 2.2}, {2.2, 2.8}}},
        TCutFile{"mp3_back_to_back", "music.mp3", 44100, {{1.0, 1.6}, {1.6, 2.2}, {2.2, 2.8}}}),
    [](const testing::TestParamInfo<TCutFile>& info) { return std::string(info.param.Label); });

} // namespace
