// The engine through its exported entry points: music files made by the ffmpeg tool, the output
// captured through SDL's disk driver.

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/util/files/Stream.h"
#include "platform/bass/BassApi.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "platform/bass/tests/EngineFixture.h"
#include "tests/TestSupport.h"

namespace {

using namespace std::chrono_literals;

// What Body wrote on standard error.
std::string StandardErrorOf(TTestFolder& folder, const std::function<void()>& body) {
    const std::string errors = folder.Path() + "errors.txt";
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    TResult<std::vector<uint8_t>> written = ReadWholeFile(errors);
    return written ? std::string(written.Value().begin(), written.Value().end()) : "";
}

// ---- Formats -------------------------------------------------------------------------------

class FormatTest : public EngineTest, public testing::WithParamInterface<const char*> {};

// Each format: a second of silence, then a second of tone. Its length, a seek into the silence,
// and where the tone starts in what was played.
TEST_P(FormatTest, LengthSeekAndPlayedSound) {
    const std::string extension = GetParam();
    const std::string path = Music("step." + extension, 2.0, ToneFrom(1.0));
    ASSERT_NE(BASS_PluginLoad(BassWmaLibraryPath().c_str(), BassPathFlag), 0u);
    const TBassHandle stream = Open(path);
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    EXPECT_NEAR(LengthOf(stream), 2.0, Tolerance);

    SeekTo(stream, 0.8);
    TSyncLog ends;
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
    const std::size_t start = PlayFromHere(stream);
    const auto calls = ends.WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].Position, LengthOf(stream), Tolerance);

    const std::vector<float> played = Played();
    const std::size_t onset = FirstLoudFrame(played, start, 0.25f);
    ASSERT_NE(onset, std::string::npos);
    // FFmpeg's WMA encoder and decoder together lose the first block (2048 frames, 46 ms) of
    // the music, so in a WMA file the tone comes that much early.
    const double onsetTolerance = extension == "wma" ? 0.050 : Tolerance;
    const double period = 1024.0 / CaptureRate; // where in its period Play landed
    EXPECT_NEAR(static_cast<double>(onset - start) / CaptureRate, 0.2, onsetTolerance + period);
    EXPECT_NEAR(static_cast<double>(EndOfSound(played, 0.25f) - onset) / CaptureRate, 1.0,
                onsetTolerance);
}

INSTANTIATE_TEST_SUITE_P(Music, FormatTest,
                         testing::Values("mp3", "wma", "ogg", "opus", "flac", "wav", "m4a", "aiff",
                                         "au", "caf", "mka", "webm"));

// ---- Seeks ---------------------------------------------------------------------------------

class SeekTest : public EngineTest, public testing::WithParamInterface<TMusicCase> {};

// A seek into a steady tone: the tone sounds at full level from the first frame the stream
// plays, which is the first of an output period, and on without a gap.
TEST_P(SeekTest, ToneSoundsFromTheFirstFrame) {
    const TMusicCase& file = GetParam();
    const std::string path = Folder.Path() + file.Name;
    WriteMusic(path, 2.0, Tone(), file.Rate, file.Options);
    ASSERT_NE(BASS_PluginLoad(BassWmaLibraryPath().c_str(), BassPathFlag), 0u);
    const TBassHandle stream = Open(path);
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    SeekTo(stream, 1.23);
    const std::size_t start = PlayFromHere(stream);
    const std::size_t enough = start + 2 * 1024 + CaptureRate / 4;
    for (int i = 0; i < 500 && CapturedFrames(Capture) < enough; ++i)
        std::this_thread::sleep_for(10ms);
    const std::vector<float> played = Played();
    const std::size_t onset = FirstLoudFrame(played, start, 0.02f);
    ASSERT_NE(onset, std::string::npos);
    EXPECT_LE(onset % 1024, 2u) << "the stream starts in the middle of a period";
    EXPECT_LT(onset - start, 1024u + 2);
    for (std::size_t from = onset; from < onset + CaptureRate / 5; from += 220)
        ASSERT_GT(Rms(played, from, 220), 0.2) << (from - onset) * 1000 / CaptureRate << " ms in";
}

INSTANTIATE_TEST_SUITE_P(
    Music, SeekTest,
    testing::Values(
        TMusicCase{"mp3", "tone.mp3", 44100, {}}, TMusicCase{"mp3_22k", "tone.mp3", 22050, {}},
        TMusicCase{"mp3_8k", "tone.mp3", 8000, {}}, TMusicCase{"wma", "tone.wma", 44100, {}},
        TMusicCase{"ogg", "tone.ogg", 44100, {}}, TMusicCase{"ogg_22k", "tone.ogg", 22050, {}},
        TMusicCase{"opus", "tone.opus", 44100, {}}, TMusicCase{"flac", "tone.flac", 44100, {}},
        TMusicCase{"wav", "tone.wav", 44100, {}}, TMusicCase{"m4a", "tone.m4a", 44100, {}},
        TMusicCase{"alac", "tone.m4a", 44100, {"-c:a", "alac"}},
        TMusicCase{"ima_adpcm", "ima.wav", 44100, {"-c:a", "adpcm_ima_wav"}},
        TMusicCase{"ms_adpcm", "ms.wav", 22050, {"-c:a", "adpcm_ms"}}),
    [](const testing::TestParamInfo<TMusicCase>& info) { return std::string(info.param.Label); });

// ---- Lengths the header does not give ------------------------------------------------------

// Four seconds: silence until 3 s, then tone.
struct TUntoldLength {
    const char* Label;
    std::function<void(const std::string& path)> Write;
};

void PrintTo(const TUntoldLength& file, std::ostream* out) {
    *out << file.Label;
}

class UntoldLengthTest : public EngineTest, public testing::WithParamInterface<TUntoldLength> {};

// The length comes from the file's blocks; a seek lands in the right part, a position sync
// fires where it is set, and the end comes at the end of the last part.
TEST_P(UntoldLengthTest, LengthSeekAndSyncsHold) {
    const std::string path = Folder.Path() + "music." + std::string(GetParam().Label).substr(0, 4);
    GetParam().Write(path);
    const TBassHandle stream = Open(path);
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    EXPECT_NEAR(LengthOf(stream), 4.0, Tolerance);

    SeekTo(stream, 2.5);
    TSyncLog cuts;
    cuts.OnCall = [](TBassHandle channel) { EXPECT_TRUE(BASS_ChannelStop(channel)); };
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncPosition, BASS_ChannelSeconds2Bytes(stream, 3.5),
                                  &TSyncLog::Proc, &cuts),
              0u);
    const std::size_t start = PlayFromHere(stream);
    ASSERT_EQ(cuts.WaitFor(1).size(), 1u);

    SeekTo(stream, 3.8);
    TSyncLog ends;
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
    const std::size_t resumed = PlayFromHere(stream);
    const auto calls = ends.WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].Position, 4.0, Tolerance);

    const std::vector<float> played = Played();
    const std::size_t onset = FirstLoudFrame(played, start, 0.25f);
    ASSERT_NE(onset, std::string::npos);
    const double period = 1024.0 / CaptureRate;
    EXPECT_NEAR(static_cast<double>(onset - start) / CaptureRate, 0.5, Tolerance + period);
    // The tone up to the sync at 3.5 s, then the last 0.2 s.
    EXPECT_GT(Rms(played, onset + CaptureRate * 4 / 10, CaptureRate / 100), 0.2);
    EXPECT_NEAR(static_cast<double>(EndOfSound(played, 0.25f) - resumed) / CaptureRate, 0.2,
                Tolerance + period);
}

INSTANTIATE_TEST_SUITE_P(
    Music, UntoldLengthTest,
    testing::Values(TUntoldLength{"flac_through_a_pipe",
                                  [](const std::string& path) {
                                      WriteMusicThroughPipe(path, 4.0, ToneFrom(3.0), "flac");
                                  }},
                    TUntoldLength{"ogg_chained_3_and_1",
                                  [](const std::string& path) {
                                      WriteChainedOgg(path, {{3.0, "0"}, {1.0, Tone()}});
                                  }},
                    TUntoldLength{"ogg_chained_1_and_3",
                                  [](const std::string& path) {
                                      WriteChainedOgg(path, {{1.0, "0"}, {3.0, ToneFrom(2.0)}});
                                  }}),
    [](const testing::TestParamInfo<TUntoldLength>& info) {
        return std::string(info.param.Label);
    });

// ---- Files whose header misleads -----------------------------------------------------------

// FFmpeg's own lines never reach the terminal: a file that fails gives the engine's error code
// alone, and a damaged stretch of a file plays as silence without a word.
TEST_F(EngineTest, FFmpegWritesNothingOnTheTerminal) {
    std::vector<uint8_t> damaged = FileBytes(Music("damaged.mp3", 1.0));
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 2; ++i)
        damaged[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    std::vector<uint8_t> noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    const std::string guessed = Folder.Path() + "guessed.mp3";
    WriteMusic(guessed, 1.0, Tone(), CaptureRate, {"-write_xing", "0"});
    const std::string errors = StandardErrorOf(Folder, [&] {
        EXPECT_EQ(Open(Folder.Write("noise.mp3", noise)), 0u);
        EXPECT_NE(BASS_ErrorGetCode(), BassOk);
        EXPECT_TRUE(BASS_StreamFree(Open(guessed)));
        const TBassHandle stream = Open(Folder.Write("damaged.mp3", damaged));
        ASSERT_NE(stream, 0u);
        TSyncLog ends;
        ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, false));
        EXPECT_EQ(ends.WaitFor(1).size(), 1u);
    });
    EXPECT_EQ(errors, "");
}

// A mono WAV file: its format tag (1 integers, 3 floats), bits a sample, rate and samples.
std::vector<uint8_t> MonoWav(uint16_t format, uint16_t bits, uint32_t rate,
                             const std::vector<uint8_t>& samples) {
    const uint32_t size = uint32_t(samples.size());
    return Concat({Bytes("RIFF"), Le32(36 + size), Bytes("WAVEfmt "), Le32(16), Le16(format),
                   Le16(1), Le32(rate), Le32(rate * bits / 8), Le16(bits / 8), Le16(bits),
                   Bytes("data"), Le32(size), samples});
}

// Where Piece (Length frames of mono sound) starts in Whole, searched within Window frames of
// Near: the offset where the two match best, and how well (1 for the same sound at any level).
struct TMatch {
    std::size_t Offset = 0;
    double Correlation = 0.0;
};
TMatch FindPiece(const std::vector<float>& Whole, const std::vector<float>& Piece, std::size_t Near,
                 std::size_t Window) {
    TMatch best;
    double energy = 0.0;
    for (const float v : Piece)
        energy += double{v} * v;
    const std::size_t first = Near > Window ? Near - Window : 0;
    for (std::size_t at = first; at <= Near + Window && at + Piece.size() <= Whole.size(); ++at) {
        double product = 0.0, own = 0.0;
        for (std::size_t i = 0; i < Piece.size(); ++i) {
            product += double{Whole[at + i]} * Piece[i];
            own += double{Whole[at + i]} * Whole[at + i];
        }
        const double correlation = own > 0 ? product / std::sqrt(own * energy) : 0.0;
        if (correlation > best.Correlation)
            best = {at, correlation};
    }
    return best;
}

// A file written so that FFmpeg misreads its length or its positions, or (Refused) one the
// engine must refuse at once.
struct TMisleadingFile {
    const char* Label;
    const char* Extension;
    std::function<void(TTestFolder& folder, const std::string& path)> Write;
    bool Refused = false;
};

void PrintTo(const TMisleadingFile& file, std::ostream* out) {
    *out << file.Label;
}

class MisleadingFileTest : public EngineTest,
                           public testing::WithParamInterface<TMisleadingFile> {};

// Against a full decode by the ffmpeg tool: the length, where a seek lands, and a cut range near
// the end (past the length FFmpeg guesses when it guesses short) whose end sync stops the sound.
TEST_P(MisleadingFileTest, LengthSeekAndCutMatchAFullDecode) {
    const std::string path = Folder.Path() + "music." + GetParam().Extension;
    GetParam().Write(Folder, path);
    const auto opening = std::chrono::steady_clock::now();
    const TBassHandle stream = Open(path);
    if (GetParam().Refused) {
        EXPECT_EQ(stream, 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BassErrorFileFormat);
        EXPECT_LT(std::chrono::steady_clock::now() - opening, 1s);
        return;
    }
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    const std::vector<float> whole = DecodeWithFFmpeg(path);
    const double length = static_cast<double>(whole.size()) / CaptureRate;
    EXPECT_NEAR(LengthOf(stream), length, 0.004);

    const double cutStart = length - 2.0, cutEnd = length - 1.0;
    SeekTo(stream, cutStart);
    TSyncLog cuts;
    cuts.OnCall = [](TBassHandle channel) { EXPECT_TRUE(BASS_ChannelStop(channel)); };
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncPosition,
                                  BASS_ChannelSeconds2Bytes(stream, cutEnd), &TSyncLog::Proc,
                                  &cuts),
              0u);
    const std::size_t start = PlayFromHere(stream);
    ASSERT_EQ(cuts.WaitFor(1).size(), 1u);

    const std::vector<float> played = Played();
    const std::size_t first = FirstLoudFrame(played, start, 1e-5f);
    ASSERT_NE(first, std::string::npos);
    std::vector<float> piece(4096);
    for (std::size_t i = 0; i < piece.size() && first + i < played.size() / 2; ++i)
        piece[i] = played[2 * (first + i)];
    const auto asked = static_cast<std::size_t>(cutStart * CaptureRate);
    const TMatch match = FindPiece(whole, piece, asked, CaptureRate / 100);
    EXPECT_GT(match.Correlation, 0.99);
    EXPECT_NEAR(static_cast<double>(match.Offset) - static_cast<double>(asked), 0.0,
                0.002 * CaptureRate)
        << "the seek to " << cutStart << " s played from "
        << static_cast<double>(match.Offset) / CaptureRate << " s";
    // Up to the period being mixed at the cut end, and the next when the machine is slow.
    const double stopped =
        static_cast<double>(match.Offset + EndOfSound(played, 1e-5f) - first) / CaptureRate;
    EXPECT_GT(stopped, cutEnd - 0.002);
    EXPECT_LT(stopped, cutEnd + 3 * 1024.0 / CaptureRate);
}

INSTANTIATE_TEST_SUITE_P(
    Music, MisleadingFileTest,
    testing::Values(
        TMisleadingFile{
            "vbr_mp3_without_a_header", "mp3",
            [](TTestFolder&, const std::string& path) {
                WriteMusic(path, 8.0, Chirp(), CaptureRate, {"-q:a", "2", "-write_xing", "0"});
            }},
        // A loud part at 320 kbit/s, then a long one at 32: FFmpeg takes the first file's
        // header for the whole, and then the first part's rate.
        TMisleadingFile{"mp3_files_joined", "mp3",
                        [](TTestFolder& folder, const std::string& path) {
                            const std::string first = folder.Path() + "first.mp3";
                            const std::string second = folder.Path() + "second.mp3";
                            WriteMusic(first, 3.0, Chirp(), CaptureRate, {"-b:a", "320k"});
                            WriteMusic(second, 5.0, Chirp(3.0), CaptureRate, {"-b:a", "32k"});
                            WriteFile(path, Concat({FileBytes(first), FileBytes(second)}));
                        }},
        TMisleadingFile{
            "adts_aac", "aac",
            [](TTestFolder&, const std::string& path) { WriteMusic(path, 8.0, Chirp()); }},
        // PCM whose header says a quarter of its true byte rate.
        TMisleadingFile{"wav_with_a_wrong_byte_rate", "wav",
                        [](TTestFolder&, const std::string& path) {
                            WriteMusic(path, 8.0, Chirp());
                            std::vector<uint8_t> bytes = FileBytes(path);
                            const std::vector<uint8_t> rate = Le32(CaptureRate / 2);
                            std::copy(rate.begin(), rate.end(), bytes.begin() + 28);
                            WriteFile(path, bytes);
                        }},
        // As FFmpeg writes it, with a byte rate that does not fit its blocks.
        TMisleadingFile{"ima_adpcm_wav", "wav",
                        [](TTestFolder&, const std::string& path) {
                            WriteMusic(path, 8.0, Chirp(), CaptureRate, {"-c:a", "adpcm_ima_wav"});
                        }},
        TMisleadingFile{
            "ogg_chained_44k_then_22k", "ogg",
            [](TTestFolder&, const std::string& path) {
                WriteChainedOgg(path, {{3.0, Chirp(), 44100}, {5.0, Chirp(3.0), 22050}});
            }},
        TMisleadingFile{"wav_at_1_hz", "wav",
                        [](TTestFolder&, const std::string& path) {
                            WriteFile(path, MonoWav(1, 16, 1, std::vector<uint8_t>(2000, 0)));
                        },
                        true}),
    [](const testing::TestParamInfo<TMisleadingFile>& info) {
        return std::string(info.param.Label);
    });

TEST_F(EngineTest, WithoutThePluginOnlyWmaFailsToOpen) {
    for (const char* extension : {"mp3", "ogg", "opus", "flac", "wav", "m4a"}) {
        const TBassHandle stream = Open(Music(std::string("tone.") + extension, 0.2));
        EXPECT_NE(stream, 0u) << extension;
        EXPECT_TRUE(BASS_StreamFree(stream));
    }
    const std::string wma = Music("tone.wma", 0.2);
    EXPECT_EQ(Open(wma), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorCodec);

    const TBassHandle plugin = BASS_PluginLoad(BassWmaLibraryPath().c_str(), BassPathFlag);
    ASSERT_NE(plugin, 0u);
    EXPECT_EQ(BASS_PluginLoad(BassWmaLibraryPath().c_str(), BassPathFlag), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorAlready);
    const TBassHandle stream = Open(wma);
    ASSERT_NE(stream, 0u);

    // Freeing the plug-in frees its streams: their code goes with it.
    EXPECT_TRUE(BASS_PluginFree(plugin));
    EXPECT_FALSE(BASS_ChannelPlay(stream, false));
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorHandle);
    EXPECT_EQ(Open(wma), 0u);
}

TEST_F(EngineTest, PluginLoadRefusesWhatIsNotAPlugin) {
    EXPECT_EQ(BASS_PluginLoad((Folder.Path() + "absent.so").c_str(), BassPathFlag), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorFileOpen);
    EXPECT_EQ(BASS_PluginLoad(Folder.Write("text.so", "not a library").c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorPlugin);
    // A library, but not one of ours.
    EXPECT_EQ(BASS_PluginLoad(BassLibraryPath().c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorPlugin);
}

// ---- Broken files --------------------------------------------------------------------------

TEST_F(EngineTest, DamagedAndEmptyFilesFailWithAnErrorCode) {
    std::vector<uint8_t> noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    const std::vector<uint8_t> mp3 = FileBytes(Music("good.mp3", 0.5));
    // A WAV header that promises a gigabyte of samples and holds none.
    const std::vector<uint8_t> hollowWav =
        Concat({Bytes("RIFF"),
                {0x24, 0, 0, 0x40},
                Bytes("WAVEfmt "),
                {16, 0, 0, 0, 1, 0, 1, 0},
                {0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0},
                Bytes("data"),
                {0, 0, 0, 0x40}});
    const struct {
        const char* Name;
        std::vector<uint8_t> Content;
    } cases[] = {
        {"empty.mp3", {}},
        {"noise.mp3", noise},
        {"text.ogg", Bytes("OggS is how it starts, and then nothing fits")},
        {"head.mp3", std::vector<uint8_t>(mp3.begin(), mp3.begin() + 64)},
        {"hollow.wav", hollowWav},
        {"riff-only.wav", Bytes("RIFF")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Open(Folder.Write(c.Name, c.Content)), 0u) << c.Name;
        EXPECT_NE(BASS_ErrorGetCode(), BassOk) << c.Name;
    }
    EXPECT_EQ(Open(Folder.Path() + "absent.mp3"), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorFileOpen);
    EXPECT_EQ(Open(Folder.Path()), 0u);
    EXPECT_NE(BASS_ErrorGetCode(), BassOk);
}

// Music at the highest rate recordings use plays; a header that states a higher one, up to the
// billions a damaged file may hold, is refused as a bad file instead of making the resampler
// build a filter of gigabytes.
TEST_F(EngineTest, SampleRatesAboveAnyRecordingsAreRefused) {
    const struct {
        uint32_t Rate;
        bool Opens;
    } cases[] = {{768000, true}, {768001, false}, {1664364600, false}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.Rate) + ".wav";
        const TBassHandle stream =
            Open(Folder.Write(name, MonoWav(1, 16, c.Rate, std::vector<uint8_t>(2000, 0))));
        EXPECT_EQ(stream != 0, c.Opens) << name;
        if (stream)
            EXPECT_TRUE(BASS_StreamFree(stream));
        else
            EXPECT_EQ(BASS_ErrorGetCode(), BassErrorFileFormat) << name;
    }
}

// Float samples that are no numbers or infinite play as silence: neither a burst at full scale
// nor a mix that falls silent for good.
TEST_F(EngineTest, SamplesThatAreNoNumbersPlayAsSilence) {
    std::vector<float> samples(CaptureRate * 6 / 10, 0.5f);
    const float odd[] = {std::nanf(""), INFINITY, -INFINITY};
    for (std::size_t i = CaptureRate * 2 / 10; i < CaptureRate * 3 / 10; ++i)
        samples[i] = odd[i % 3];
    std::vector<uint8_t> bytes(samples.size() * sizeof(float));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    const TBassHandle stream = Open(Folder.Write("odd.wav", MonoWav(3, 32, CaptureRate, bytes)));
    ASSERT_NE(stream, 0u) << "error " << BASS_ErrorGetCode();
    TSyncLog ends;
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
    const std::size_t start = PlayFromHere(stream);
    ASSERT_EQ(ends.WaitFor(1).size(), 1u);

    const std::vector<float> played = Played();
    for (const float v : played)
        ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 0.5f) << v;
    const std::size_t onset = FirstLoudFrame(played, start, 0.25f);
    ASSERT_NE(onset, std::string::npos);
    EXPECT_LT(Rms(played, onset + CaptureRate * 22 / 100, CaptureRate * 6 / 100), 0.01);
    EXPECT_NEAR(static_cast<double>(EndOfSound(played, 0.25f) - onset) / CaptureRate, 0.6,
                Tolerance);
}

// A file cut short plays what it has and then ends like any other.
TEST_F(EngineTest, TruncatedFileEndsWhereItsDataEnds) {
    for (const char* name : {"cut.wav", "cut.mp3"}) {
        std::vector<uint8_t> bytes = FileBytes(Music(name, 2.0));
        bytes.resize(bytes.size() / 2);
        const TBassHandle stream = Open(Folder.Write(std::string("half-") + name, bytes));
        ASSERT_NE(stream, 0u) << name;
        SeekTo(stream, 0.8);
        TSyncLog ends;
        ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, false));
        const auto calls = ends.WaitFor(1);
        ASSERT_EQ(calls.size(), 1u) << name;
        EXPECT_NEAR(calls[0].Position, 1.0, 0.1) << name;
        EXPECT_TRUE(BASS_StreamFree(stream));
    }
}

// ---- Syncs ---------------------------------------------------------------------------------

TEST_F(EngineTest, EndSyncFiresOnceAndTheStreamStops) {
    const TBassHandle stream = Open(Music("tone.wav"));
    ASSERT_NE(stream, 0u);
    SeekTo(stream, 1.7);
    TSyncLog ends;
    const TBassHandle sync = BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends);
    ASSERT_NE(sync, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    auto calls = ends.WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Sync, sync);
    EXPECT_EQ(calls[0].Channel, stream);
    EXPECT_NEAR(calls[0].Position, 2.0, Tolerance);
    calls = ends.WaitFor(2, 200ms);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_NEAR(PositionOf(stream), 2.0, Tolerance);
    // Not playing any more.
    EXPECT_FALSE(BASS_ChannelPause(stream));
}

// The cut end of a track: a position sync fires when playback reaches it, and playing goes on.
TEST_F(EngineTest, PositionSyncFiresWhereItIsSet) {
    const TBassHandle stream = Open(Music("tone.flac"));
    ASSERT_NE(stream, 0u);
    TSyncLog cuts;
    const std::uint64_t at = BASS_ChannelSeconds2Bytes(stream, 1.0);
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncPosition, at, &TSyncLog::Proc, &cuts), 0u);
    // Seeking past the position does not fire it.
    SeekTo(stream, 1.2);
    SeekTo(stream, 0.7);
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    const auto calls = cuts.WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    // Read when the procedure runs: a period past the sync, more when the machine is busy.
    EXPECT_GE(calls[0].Position, 1.0);
    EXPECT_LT(calls[0].Position, 1.25);
    EXPECT_TRUE(BASS_ChannelPause(stream));
    EXPECT_EQ(cuts.WaitFor(2, 100ms).size(), 1u);
}

// A procedure that frees its own stream, opens the next, seeks, sets its sync and plays it: the
// way tracks are chained.
TEST_F(EngineTest, EndProcedureFreesItsStreamAndPlaysTheNext) {
    const std::string path = Music("tone.ogg");
    TSyncLog ends;
    std::vector<TBassHandle> streams;
    std::atomic<int> chained{0};
    auto start = [&](TBassHandle stream) {
        ASSERT_NE(stream, 0u);
        streams.push_back(stream);
        SeekTo(stream, 1.8);
        ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    };
    ends.OnCall = [&](TBassHandle ended) {
        EXPECT_TRUE(BASS_StreamFree(ended));
        if (++chained < 3)
            start(Open(path));
    };
    start(Open(path));
    const auto calls = ends.WaitFor(3);
    ASSERT_EQ(calls.size(), 3u);
    ASSERT_EQ(streams.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].Channel, streams[i]);
        EXPECT_NEAR(calls[i].Position, 2.0, Tolerance);
        EXPECT_EQ(BASS_ChannelGetPosition(streams[i], BassPosByte), BassNoPosition);
    }
    EXPECT_NE(streams[0], streams[1]);
    EXPECT_NE(streams[1], streams[2]);
    // Three pieces of 0.2 s were heard.
    const std::vector<float> played = Played();
    double loud = 0;
    for (std::size_t i = 0; i + 441 <= played.size() / 2; i += 441)
        loud += Rms(played, i, 441) > 0.1 ? 0.01 : 0.0;
    EXPECT_NEAR(loud, 0.6, 0.06);
}

// Removing a sync, or freeing its stream, while its procedure runs waits for the procedure.
TEST_F(EngineTest, RemovingASyncWaitsForItsRunningProcedure) {
    const std::string path = Music("tone.wav");
    for (const bool freeStream : {false, true}) {
        const TBassHandle stream = Open(path);
        ASSERT_NE(stream, 0u);
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        std::atomic<bool> finished{false};
        TSyncLog log;
        log.OnCall = [&](TBassHandle) {
            {
                std::lock_guard guard(lock);
                entered = true;
            }
            changed.notify_all();
            std::this_thread::sleep_for(150ms);
            finished = true;
        };
        const TBassHandle sync =
            BASS_ChannelSetSync(stream, BassSyncPosition, 0, &TSyncLog::Proc, &log);
        ASSERT_NE(sync, 0u);
        ASSERT_TRUE(BASS_ChannelPlay(stream, false));
        {
            std::unique_lock guard(lock);
            ASSERT_TRUE(changed.wait_for(guard, 5s, [&] { return entered; }));
        }
        if (freeStream) {
            EXPECT_TRUE(BASS_StreamFree(stream));
            EXPECT_TRUE(finished);
        } else {
            EXPECT_TRUE(BASS_ChannelRemoveSync(stream, sync));
            EXPECT_TRUE(finished);
            EXPECT_TRUE(BASS_StreamFree(stream));
        }
    }
}

// ---- Calls and their errors ----------------------------------------------------------------

TEST_F(EngineTest, PositionsLengthsAndVolumeThroughTheirConversions) {
    const std::string path = Folder.Path() + "stereo48k.flac";
    WriteMusic(path, 2.0, Tone(), 48000);
    const TBassHandle stream = Open(path);
    ASSERT_NE(stream, 0u);
    // 16-bit frames at the file's own rate (mono here: 2 bytes a frame).
    EXPECT_EQ(BASS_ChannelGetLength(stream, BassPosByte), 2u * 96000);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 1.5), 2u * 72000);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(stream, 2 * 24000), 0.5);
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BassPosByte), 0u);

    EXPECT_FALSE(BASS_ChannelSetPosition(stream, 2u * 96001, BassPosByte));
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorPosition);
    EXPECT_TRUE(BASS_ChannelSetPosition(stream, 2u * 96000, BassPosByte));

    float volume = -1;
    EXPECT_TRUE(BASS_ChannelGetAttribute(stream, BassAttribVolume, &volume));
    EXPECT_EQ(volume, 1.0f);
    EXPECT_TRUE(BASS_ChannelSetAttribute(stream, BassAttribVolume, 0.25f));
    EXPECT_TRUE(BASS_ChannelGetAttribute(stream, BassAttribVolume, &volume));
    EXPECT_EQ(volume, 0.25f);
    EXPECT_FALSE(BASS_ChannelSetAttribute(stream, BassAttribVolume, 1.5f));
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorParameter);
    EXPECT_FALSE(BASS_ChannelSetAttribute(stream, 7, 0.5f));
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorType);

    EXPECT_EQ(BASS_ChannelSetSync(stream, 5, 0, &TSyncLog::Proc, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorType);
    EXPECT_FALSE(BASS_ChannelRemoveSync(stream, 12345));
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorHandle);
    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_FALSE(BASS_StreamFree(stream));
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorHandle);
}

TEST_F(EngineTest, InitOnceAndNothingWithoutIt) {
    EXPECT_FALSE(BASS_Init(BassDefaultDevice, CaptureRate, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorAlready);
    const std::string path = Music("tone.wav", 0.2);
    ASSERT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorInit);
    EXPECT_EQ(Open(path), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BassErrorInit);
    // The error code belongs to the thread that made the call.
    std::thread([] { EXPECT_EQ(BASS_ErrorGetCode(), BassOk); }).join();
    ASSERT_TRUE(BASS_Init(BassDefaultDevice, CaptureRate, 0, nullptr, nullptr));
    EXPECT_NE(Open(path), 0u);
}

// Without a sound device the engine plays silently at the pace of one.
TEST(EngineWithoutDevice, PlaysInRealTime) {
    TTestFolder folder;
    const std::string path = folder.Path() + "tone.wav";
    WriteMusic(path, 2.0, Tone());
    UseNoSoundDevice();
    ASSERT_TRUE(BASS_Init(BassDefaultDevice, CaptureRate, 0, nullptr, nullptr));
    const TBassHandle stream = BASS_StreamCreateFile(false, path.c_str(), 0, 0, BassPathFlag);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(
        BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 1.7), BassPosByte));
    TSyncLog ends;
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    ASSERT_EQ(ends.WaitFor(1).size(), 1u);
    // The last period may be handed over up to one period early.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
    EXPECT_TRUE(BASS_Free());
}

// ALSA with the given configuration as the only driver SDL tries; the engine started, with what
// it wrote on standard error meanwhile and the SDL driver it plays through.
struct TAlsaStart {
    bool Started = false;
    std::string Errors;
    std::string Driver;
};

TAlsaStart StartThroughAlsa(TTestFolder& folder, const std::string& configuration) {
    setenv("ALSA_CONFIG_PATH", folder.Write("asound.conf", configuration).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    TAlsaStart start;
    start.Errors = StandardErrorOf(folder, [&] {
        start.Started = BASS_Init(BassDefaultDevice, CaptureRate, 0, nullptr, nullptr) != 0;
    });
    const char* driver = SDL_GetCurrentAudioDriver();
    start.Driver = driver ? driver : "";
    return start;
}

// A machine without a sound card: ALSA's lookup of the default device fails, which it would
// report in eight lines; the engine goes on to its silent device without a word.
TEST(EngineWithoutDevice, FallingBackToSilenceSaysNothing) {
    TTestFolder folder;
    const TAlsaStart start = StartThroughAlsa(
        folder, "pcm.!default { @func refer name \"cards.NoSuchCard.pcm.default\" }\n");
    EXPECT_TRUE(start.Started);
    EXPECT_EQ(start.Errors, "");
    EXPECT_EQ(start.Driver, "dummy");
    EXPECT_TRUE(BASS_Free());
}

// With a device ALSA opens, the engine plays through it.
TEST(EngineWithDevice, PlaysThroughAlsa) {
    TTestFolder folder;
    const std::string path = folder.Path() + "tone.wav";
    WriteMusic(path, 0.3, Tone());
    const TAlsaStart start = StartThroughAlsa(folder, "pcm.!default { type null }\n");
    ASSERT_TRUE(start.Started);
    EXPECT_EQ(start.Errors, "");
    EXPECT_EQ(start.Driver, "alsa");
    const TBassHandle stream = BASS_StreamCreateFile(false, path.c_str(), 0, 0, BassPathFlag);
    ASSERT_NE(stream, 0u);
    TSyncLog ends;
    ASSERT_NE(BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSyncLog::Proc, &ends), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, false));
    EXPECT_EQ(ends.WaitFor(1).size(), 1u);
    EXPECT_TRUE(BASS_Free());
}

} // namespace
