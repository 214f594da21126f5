// What the engine plays, frame for frame, against a full decode of the same file by the ffmpeg
// tool: cut ranges, the lengths of files whose headers mislead, seeks back to the first frame and
// streams from named pipes.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bass/BassApi.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "platform/bass/tests/EngineFixture.h"
#include "tests/TestSupport.h"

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
    const auto calls = ends.WaitFor(file.Cuts.size());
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
        TCutFile{"opus_48k", "music.opus", 48000, {{1.0, 2.5}}},
        TCutFile{"mp3_8k", "music.mp3", 8000, {{1.0, 2.5}}},
        TCutFile{"flac_back_to_back", "music.flac", 44100, {{1.0, 1.6}, {1.6, 2.2}, {2.2, 2.8}}},
        TCutFile{"mp3_back_to_back", "music.mp3", 44100, {{1.0, 1.6}, {1.6, 2.2}, {2.2, 2.8}}}),
    [](const testing::TestParamInfo<TCutFile>& info) { return std::string(info.param.Label); });

// ---- Lengths ------------------------------------------------------------------------------

// How the length a file plays is known.
enum class TTruth {
    Decoded,            // a full decode by the ffmpeg tool gives it
    DecodedToTheHalfMs, // the same, with the container's blocks placed to the millisecond
    Written,            // the music written: the container states it, FFmpeg decodes padding
};

struct TLengthFile {
    const char* Label;
    const char* Name;
    int Rate;
    std::vector<std::string> Options;
    TTruth Truth = TTruth::Decoded;
    // Changes the written file's bytes, as other writers leave them.
    std::function<void(std::vector<uint8_t>&)> Edit;
};

void PrintTo(const TLengthFile& file, std::ostream* out) {
    *out << file.Label;
}

// A WAV file as writers that leave out the sample count leave it, its byte rate changed by
// ByteRate (as some of them get it wrong): FFmpeg then works the length out from the byte rate or
// the bits a sample.
std::function<void(std::vector<uint8_t>&)>
WavWithoutSampleCount(std::function<uint32_t(uint32_t)> ByteRate = {}) {
    return [ByteRate](std::vector<uint8_t>& bytes) {
        const std::string fact = "fact";
        auto at = std::search(bytes.begin(), bytes.end(), fact.begin(), fact.end());
        ASSERT_NE(at, bytes.end());
        std::copy_n("junk", 4, at);
        if (ByteRate) {
            constexpr std::size_t Field = 28;
            const uint32_t written = bytes[Field] | bytes[Field + 1] << 8 | bytes[Field + 2] << 16 |
                                     uint32_t{bytes[Field + 3]} << 24;
            const std::vector<uint8_t> field = Le32(ByteRate(written));
            std::copy(field.begin(), field.end(), bytes.begin() + Field);
        }
    };
}

class LengthTest : public EngineTest, public testing::WithParamInterface<TLengthFile> {};

// The length, in frames at the file's own rate, is the count a full decode gives: where the
// header states a length the last block does not fill, where it states none, and where it states
// one from a wrong byte rate.
TEST_P(LengthTest, IsWhatAFullDecodeGives) {
    const TLengthFile& file = GetParam();
    const std::string path = Folder.Path() + file.Name;
    constexpr double Seconds = 4.0;
    WriteMusic(path, Seconds, Chirp(), file.Rate, file.Options);
    if (file.Edit) {
        std::vector<uint8_t> bytes = FileBytes(path);
        file.Edit(bytes);
        WriteFile(path, bytes);
    }
    ASSERT_NE(BASS_PluginLoad(BassWmaLibraryPath().c_str(), BassPathFlag), 0u);
    const TBassHandle stream = Open(path);
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    const auto length = static_cast<double>(BASS_ChannelGetLength(stream, BassPosByte) / 2);
    switch (file.Truth) {
    case TTruth::Decoded:
        EXPECT_EQ(length, static_cast<double>(FramesDecodedByFFmpeg(path)));
        break;
    case TTruth::DecodedToTheHalfMs:
        EXPECT_NEAR(length, static_cast<double>(FramesDecodedByFFmpeg(path)), file.Rate / 2000.0);
        break;
    case TTruth::Written:
        EXPECT_EQ(length, Seconds * file.Rate);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Music, LengthTest,
    testing::Values(
        TLengthFile{"mp3", "music.mp3", 44100, {}, TTruth::Decoded, {}},
        TLengthFile{"mp3_22k", "music.mp3", 22050, {}, TTruth::Decoded, {}},
        TLengthFile{
            "mp3_without_a_header", "music.mp3", 44100, {"-write_xing", "0"}, TTruth::Decoded, {}},
        TLengthFile{"ogg", "music.ogg", 44100, {}, TTruth::Decoded, {}},
        TLengthFile{"opus", "music.opus", 48000, {}, TTruth::Decoded, {}},
        TLengthFile{"flac", "music.flac", 44100, {}, TTruth::Decoded, {}},
        TLengthFile{"wav", "music.wav", 44100, {}, TTruth::Decoded, {}},
        TLengthFile{
            "ima_adpcm", "music.wav", 44100, {"-c:a", "adpcm_ima_wav"}, TTruth::Decoded, {}},
        TLengthFile{"ima_adpcm_without_sample_count",
                    "music.wav",
                    44100,
                    {"-c:a", "adpcm_ima_wav"},
                    TTruth::Decoded,
                    WavWithoutSampleCount()},
        TLengthFile{"ms_adpcm", "music.wav", 22050, {"-c:a", "adpcm_ms"}, TTruth::Decoded, {}},
        TLengthFile{"ms_adpcm_with_twice_the_byte_rate",
                    "music.wav",
                    22050,
                    {"-c:a", "adpcm_ms"},
                    TTruth::Decoded,
                    WavWithoutSampleCount([](uint32_t rate) { return 2 * rate; })},
        TLengthFile{"ms_adpcm_with_a_stray_byte_rate",
                    "music.wav",
                    44100,
                    {"-c:a", "adpcm_ms"},
                    TTruth::Decoded,
                    WavWithoutSampleCount([](uint32_t) { return 99999u; })},
        TLengthFile{"aiff", "music.aiff", 44100, {}, TTruth::Decoded, {}},
        TLengthFile{"au", "music.au", 44100, {}, TTruth::Decoded, {}},
        TLengthFile{"caf_alac", "music.caf", 44100, {"-c:a", "alac"}, TTruth::Decoded, {}},
        TLengthFile{"m4a_aac", "music.m4a", 44100, {}, TTruth::Written, {}},
        TLengthFile{"m4a_alac", "music.m4a", 44100, {"-c:a", "alac"}, TTruth::Decoded, {}},
        TLengthFile{"adts_aac", "music.aac", 44100, {}, TTruth::Decoded, {}},
        TLengthFile{"wma", "music.wma", 44100, {}, TTruth::DecodedToTheHalfMs, {}},
        TLengthFile{"mka_vorbis", "music.mka", 44100, {}, TTruth::DecodedToTheHalfMs, {}},
        TLengthFile{"webm_opus", "music.webm", 48000, {}, TTruth::DecodedToTheHalfMs, {}}),
    [](const testing::TestParamInfo<TLengthFile>& info) { return std::string(info.param.Label); });

// ---- Seeks to the first frame --------------------------------------------------------------

class StartTest : public EngineTest, public testing::WithParamInterface<TMusicCase> {};

// Put back at its start after a seek into it, and started again from there while it plays, a
// stream plays its first frames as a full decode gives them: none dropped, none of what the
// decoder drops at the start (an encoder's delay, priming samples) played.
TEST_P(StartTest, ASeekBackToTheStartPlaysTheFirstFrames) {
    const TMusicCase& file = GetParam();
    const std::string path = Folder.Path() + file.Name;
    std::vector<std::string> options = file.Options;
    options.insert(options.end(), {"-ac", "2"});
    WriteMusic(path, 2.0, StereoChirp(), file.Rate, options);
    const std::vector<float> whole = DecodeWithFFmpeg(path, 2);
    ASSERT_NE(BASS_PluginLoad(BassWmaLibraryPath().c_str(), BassPathFlag), 0u);
    const TBassHandle stream = Open(path);
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    SeekTo(stream, 1.0);
    SeekTo(stream, 0.0);
    constexpr double End = 0.3;
    TSyncLog cuts;
    cuts.OnCall = [](TBassHandle channel) { EXPECT_TRUE(BASS_ChannelStop(channel)); };
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncPosition, BASS_ChannelSeconds2Bytes(stream, End),
                                  &TSyncLog::Proc, &cuts),
              0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    ASSERT_EQ(cuts.WaitFor(1).size(), 1u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, true));
    ASSERT_EQ(cuts.WaitFor(2).size(), 2u);
    const TPiece start{0, FrameAt(stream, End, file.Rate)};
    EXPECT_EQ(PiecesPlayed(Played(), whole, {start, start}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Music, StartTest,
    testing::Values(
        TMusicCase{"mp3", "music.mp3", 44100, {}}, TMusicCase{"mp3_22k", "music.mp3", 22050, {}},
        TMusicCase{"ogg", "music.ogg", 44100, {}}, TMusicCase{"opus", "music.opus", 48000, {}},
        TMusicCase{"flac", "music.flac", 44100, {}}, TMusicCase{"wav", "music.wav", 44100, {}},
        TMusicCase{"ms_adpcm", "music.wav", 22050, {"-c:a", "adpcm_ms"}},
        TMusicCase{"caf_alac", "music.caf", 44100, {"-c:a", "alac"}},
        TMusicCase{"m4a_aac", "music.m4a", 44100, {}},
        TMusicCase{"adts_aac", "music.aac", 44100, {}}, TMusicCase{"wma", "music.wma", 44100, {}},
        TMusicCase{"mka_vorbis", "music.mka", 44100, {}},
        TMusicCase{"webm_opus", "music.webm", 48000, {}}),
    [](const testing::TestParamInfo<TMusicCase>& info) { return std::string(info.param.Label); });

// ---- Named pipes --------------------------------------------------------------------------

// A stream from a named pipe, which cannot seek, still plays its cut range from its start: the
// music before it is decoded and dropped. Going back is refused.
TEST_F(EngineTest, ACutRangeOfANamedPipeStartsOnItsFrame) {
    const std::string file = Folder.Path() + "music.flac";
    WriteMusic(file, 3.0, StereoChirp());
    const std::vector<float> whole = DecodeWithFFmpeg(file, 2);
    const std::string path = Folder.Path() + "music.pipe";
    const TMusicPipe pipe(path, 3.0, StereoChirp(), "flac");
    const TBassHandle stream = Open(path);
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    SeekTo(stream, 1.0);
    EXPECT_FALSE(
        BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 0.5), BassPosByte));
    TSyncLog cuts;
    cuts.OnCall = [](TBassHandle channel) { EXPECT_TRUE(BASS_ChannelStop(channel)); };
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncPosition, BASS_ChannelSeconds2Bytes(stream, 2.0),
                                  &TSyncLog::Proc, &cuts),
              0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    ASSERT_EQ(cuts.WaitFor(1).size(), 1u);
    EXPECT_EQ(PiecesPlayed(Played(), whole, {{CaptureRate, 2 * CaptureRate}}), "");
}

class SlowPipeTest : public EngineTest, public testing::WithParamInterface<bool> {};

// A named pipe whose writer opens it and writes nothing, or a byte now and then that never makes
// a music file: its stream is opened without the engine's lock, so other streams are opened and
// played meanwhile, and the opening gives up after a while, so that nothing waiting for it (a
// program asked to end) waits for ever.
TEST_P(SlowPipeTest, HoldsUpNoOtherStreamAndGivesUp) {
    const bool trickles = GetParam();
    const std::string music = Music("tone.wav", 0.3);
    const std::string path = Folder.Path() + "slow.pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto opening = std::async(std::launch::async, [&] {
        const TBassHandle stream = Open(path);
        return std::make_pair(stream, BASS_ErrorGetCode());
    });
    // The pipe's other end opens without waiting only once a reader has it open.
    int writer = -1;
    for (const auto until = std::chrono::steady_clock::now() + KPatience;
         writer < 0 && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
        writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::atomic<bool> opened{false};
    std::thread trickle([&] {
        // Once the engine has given up, a write finds the pipe closed: an error, not a signal.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        while (trickles && !opened) {
            (void)!::write(writer, "?", 1);
            std::this_thread::sleep_for(50ms);
        }
    });
    auto playing = std::async(std::launch::async, [&] {
        const TBassHandle stream = Open(music);
        TSyncLog ends;
        const bool played = stream != 0 &&
                            BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends) &&
                            BASS_ChannelPlay(stream, false) && ends.WaitFor(1).size() == 1;
        return played && BASS_StreamFree(stream);
    });
    const bool answered = playing.wait_for(KPatience) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the other stream waited for the pipe";
    const bool ended = opening.wait_for(KPatience) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the opening never ends";
    opened = true;
    trickle.join();
    ::close(writer); // the end of the pipe lets an opening that waits go on
    EXPECT_TRUE(playing.get());
    const auto [stream, error] = opening.get();
    EXPECT_EQ(stream, 0u);
    EXPECT_NE(error, BassOk);
}

INSTANTIATE_TEST_SUITE_P(Music, SlowPipeTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "trickling" : "silent");
                         });

} // namespace
