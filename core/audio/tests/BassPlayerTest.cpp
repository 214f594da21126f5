// The music component over the built engine library, with its output captured through SDL's
// disk driver.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <limits>

#include "core/audio/BassLibrary.h"
#include "core/audio/BassPlayer.h"
#include "platform/bass/BassApi.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "platform/win/MessageLoop.h"
#include "tests/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

class BassPlayerTest : public testing::Test {
  protected:
    void SetUp() override {
        Capture = Folder.Path() + "played.raw";
        CaptureOutputTo(Capture);
        Player = std::make_unique<TBassPlayer>(Loop);
        Player->SetBassLibrary(BassLibraryPath());
        Player->SetBassWMALibrary(BassWmaLibraryPath());
        Player->SetOnEndPlaying([this](TBassPlayer& sender) {
            EXPECT_EQ(&sender, Player.get());
            EXPECT_EQ(std::this_thread::get_id(), LoopThread);
            ++Ends;
            if (OnEnd)
                OnEnd();
        });
        ASSERT_TRUE(Player->Init(FirstWindowHandle));
    }
    void TearDown() override { Player.reset(); }

    std::string Music(const std::string& name, double seconds = 2.0, int rate = CaptureRate) {
        const std::string path = Folder.Path() + name;
        WriteMusic(path, seconds, Tone(), rate);
        return path;
    }
    void OpenFile(const std::string& path) {
        Player->SetFileName(path);
        ASSERT_NE(Player->Open(), 0u);
        ASSERT_EQ(Player->Mode(), bsmOpen);
    }
    // Handles the loop's messages until Done holds or Timeout passes.
    bool RunUntil(const std::function<bool()>& done, TClock::duration timeout = KPatience) {
        const TClock::time_point deadline = TClock::now() + timeout;
        while (!done() && TClock::now() < deadline)
            Loop.HandleMessage(10ms);
        return done();
    }
    void RunFor(TClock::duration time) {
        const TClock::time_point until = TClock::now() + time;
        RunUntil([&] { return TClock::now() >= until; }, time + 1s);
    }
    // What was played, once the engine is freed and every frame is in the file.
    std::vector<float> Played() {
        Player->FreeBass();
        return ReadCapture(Capture);
    }

    TTestFolder Folder;
    std::string Capture;
    TMessageLoop Loop;
    const std::thread::id LoopThread = std::this_thread::get_id();
    std::unique_ptr<TBassPlayer> Player;
    int Ends = 0;
    std::function<void()> OnEnd;
};

// ---- Fades ---------------------------------------------------------------------------------

TEST_F(BassPlayerTest, FadesFollowThePositionInsideTheCutRange) {
    // A minute of low-rate tone: the fade examples need a long file, not a large one.
    OpenFile(Music("minute.wav", 61.0, 8000));
    ASSERT_NEAR(Player->Length(), 61000, 1);
    Player->Close();
    Player->SetMinPosition(10000);
    Player->SetMaxPosition(60000);
    Player->SetFaderIn(2000);
    Player->SetFaderOut(4000);
    OpenFile(Folder.Path() + "minute.wav");
    EXPECT_EQ(Player->FaderIn(), 2000);
    EXPECT_EQ(Player->FaderOut(), 4000);

    const struct {
        std::int64_t Position;
        int Volume;
    } steps[] = {
        {10500, 25},
        {11500, 75},
        {12000, 100},
        {30000, 100},
        {56000, 100},
        {59000, 25},
        // Before the cut start and past the cut end the volume stays at 0, never below.
        {9000, 0},
        {60500, 0},
    };
    for (const auto& step : steps) {
        Player->SetPosition(step.Position);
        Player->FaderStep();
        EXPECT_EQ(Player->Volume(), step.Volume) << step.Position;
    }
    // A muted component keeps the fader's level to come back to.
    Player->SetMute(true);
    Player->SetPosition(60500);
    Player->FaderStep();
    EXPECT_EQ(Player->Volume(), 0);
    Player->SetPosition(59000);
    Player->FaderStep();
    Player->SetMute(false);
    EXPECT_EQ(Player->Volume(), 25);
}

TEST_F(BassPlayerTest, OpenShrinksFadesThatDoNotFitTheCut) {
    const std::string path = Music("minute.wav", 21.0, 8000);
    const struct {
        std::int64_t Min, Max, In, Out, ShrunkIn, ShrunkOut;
    } cases[] = {
        {10000, 20000, 8000, 8000, 5000, 5000},
        {10000, 20000, 3000, 2000, 3000, 2000},
        {0, 0, 1000, 1000, 0, 0}, // no cut end: no fades
        {5000, 0, 1000, 1000, -2500, -2500},
    };
    for (const auto& c : cases) {
        Player->SetMinPosition(c.Min);
        Player->SetMaxPosition(c.Max);
        Player->SetFaderIn(c.In);
        Player->SetFaderOut(c.Out);
        OpenFile(path);
        EXPECT_EQ(Player->FaderIn(), c.ShrunkIn) << c.Min << ".." << c.Max;
        EXPECT_EQ(Player->FaderOut(), c.ShrunkOut) << c.Min << ".." << c.Max;
        // Without fades the fader holds full volume.
        if (c.ShrunkIn <= 0) {
            Player->SetVolume(40);
            Player->FaderStep();
            EXPECT_EQ(Player->Volume(), 100);
        }
        Player->Close();
        EXPECT_EQ(Player->MinPosition(), 0);
        EXPECT_EQ(Player->MaxPosition(), 0);
    }
}

// Cut points and fade lengths come from the project as any 64-bit values; the sums the fader
// works with hold at the ends of the range instead of wrapping.
TEST_F(BassPlayerTest, HostileCutAndFadeValuesNeverOverflow) {
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t low = std::numeric_limits<std::int64_t>::min();
    const std::string path = Music("short.wav", 0.5);
    Player->SetMinPosition(low);
    Player->SetMaxPosition(big);
    Player->SetFaderIn(big);
    Player->SetFaderOut(big);
    OpenFile(path);
    EXPECT_EQ(Player->FaderIn(), big);
    Player->FaderStep();
    EXPECT_GE(Player->Volume(), 0);
    EXPECT_LE(Player->Volume(), 100);
    Player->Close();
}

// What was played: the fade-in from the cut start, full level, the fade-out to the cut end, then
// silence once the end event has closed the stream.
TEST_F(BassPlayerTest, PlayedSoundFadesInAndOutAndStopsAtTheCutEnd) {
    const std::string path = Music("tone.wav");
    Player->SetMinPosition(200);
    Player->SetMaxPosition(1400);
    Player->SetFaderIn(400);
    Player->SetFaderOut(400);
    OpenFile(path);
    Player->SetPosition(200);
    const std::size_t start = CapturedFrames(Capture);
    ASSERT_TRUE(Player->Play());
    ASSERT_TRUE(RunUntil([&] { return Ends > 0; }));
    EXPECT_EQ(Player->Mode(), bsmClose);
    RunFor(100ms);
    EXPECT_EQ(Ends, 1);
    const std::vector<float> played = Played();

    auto frameAt = [&](double ms) {
        return start + static_cast<std::size_t>(ms * CaptureRate / 1000.0);
    };
    const std::size_t window = CaptureRate / 50; // 20 ms
    const double full = Rms(played, frameAt(600), window);
    ASSERT_GT(full, 0.1);
    // Level by position in the file, as the fades define it.
    auto ideal = [](double position) {
        if (position < 200 || position > 1400)
            return 0.0;
        return std::min({1.0, (position - 200) / 400, (1400 - position) / 400});
    };
    // The fader steps every 55 ms and a step sounds from the next period on, so the level lags
    // the position by up to 80 ms, more when the machine is busy and the fader wakes late.
    for (double t = 20; t < 1200; t += 20) {
        const double level = Rms(played, frameAt(t) - window / 2, window) / full;
        double low = 1.0, high = 0.0;
        for (double lag = -10; lag <= 130; lag += 5) {
            low = std::min(low, ideal(200 + t - lag));
            high = std::max(high, ideal(200 + t - lag));
        }
        EXPECT_GE(level, low - 0.06) << "at " << t << " ms";
        EXPECT_LE(level, high + 0.06) << "at " << t << " ms";
    }
    EXPECT_EQ(EndOfSound(played, 1e-6f) < frameAt(1200 + 100), true)
        << "sound until "
        << (static_cast<double>(EndOfSound(played, 1e-6f)) - start) * 1000 / CaptureRate << " ms";
}

// With no fade-out and the loop busy past the cut end, the sound still ends at the cut end; the
// end event comes once the loop runs again.
TEST_F(BassPlayerTest, CutEndStopsTheSoundWhileTheLoopIsBusy) {
    Player->SetMaxPosition(1000);
    OpenFile(Music("tone.wav"));
    const std::size_t start = CapturedFrames(Capture);
    ASSERT_TRUE(Player->Play());
    std::this_thread::sleep_for(1800ms); // the loop handles nothing meanwhile
    EXPECT_EQ(Ends, 0);
    ASSERT_TRUE(RunUntil([&] { return Ends > 0; }));
    EXPECT_EQ(Player->Mode(), bsmClose);
    const std::vector<float> played = Played();
    const std::size_t onset = FirstLoudFrame(played, start, 0.25f);
    ASSERT_NE(onset, std::string::npos);
    // Up to the period being mixed at the cut end, and the next when the machine is slow.
    const double heard = static_cast<double>(EndOfSound(played, 1e-6f) - onset) / CaptureRate;
    EXPECT_GT(heard, 0.97);
    EXPECT_LT(heard, 1.0 + 3 * 1024.0 / CaptureRate);
}

// A cut range inside files whose header does not give their length: a FLAC written through a
// pipe, a chained Ogg file. Silence until 3 s, then tone; the cut 2.5 to 3.5 s plays half a
// second of silence, half a second of tone, and ends.
TEST_F(BassPlayerTest, CutRangeHoldsInFilesWhoseHeaderDoesNotTellTheLength) {
    const struct {
        const char* Name;
        std::function<void(const std::string&)> Write;
    } files[] = {
        {"piped.flac",
         [](const std::string& path) { WriteMusicThroughPipe(path, 4.0, ToneFrom(3.0), "flac"); }},
        {"chained.ogg",
         [](const std::string& path) {
             WriteChainedOgg(path, {{3.0, "0"}, {1.0, Tone()}});
         }},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.Name);
        Capture = Folder.Path() + file.Name + ".raw";
        CaptureOutputTo(Capture);
        ASSERT_TRUE(Player->Init(FirstWindowHandle));
        Ends = 0;
        const std::string path = Folder.Path() + file.Name;
        file.Write(path);
        Player->SetMinPosition(2500);
        Player->SetMaxPosition(3500);
        OpenFile(path);
        EXPECT_NEAR(Player->Length(), 4000, 30);
        Player->SetPosition(2500);
        EXPECT_EQ(Player->Position(), 2500);
        const std::size_t start = CapturedFrames(Capture);
        ASSERT_TRUE(Player->Play());
        ASSERT_TRUE(RunUntil([&] { return Ends > 0; }));
        const std::vector<float> played = Played();
        const std::size_t onset = FirstLoudFrame(played, start, 0.25f);
        ASSERT_NE(onset, std::string::npos);
        const double period = 1024.0 / CaptureRate;
        EXPECT_NEAR(static_cast<double>(onset - start) / CaptureRate, 0.5, 0.03 + period);
        const double heard = static_cast<double>(EndOfSound(played, 1e-6f) - onset) / CaptureRate;
        EXPECT_GT(heard, 0.47);
        EXPECT_LT(heard, 0.5 + 3 * period);
    }
}

// Music read from a named pipe as the ffmpeg tool makes it: nothing tells its length before its
// end, so the cut end is the only end there is. The 3 s of tone stop at the cut end, 1 s.
TEST_F(BassPlayerTest, CutEndHoldsInAStreamOfUnknownLength) {
    const std::string path = Folder.Path() + "stream.flac";
    const TMusicPipe pipe(path, 3.0, Tone(), "flac");
    Player->SetMaxPosition(1000);
    OpenFile(path);
    EXPECT_EQ(Player->Length(), 0);
    const std::size_t start = CapturedFrames(Capture);
    ASSERT_TRUE(Player->Play());
    ASSERT_TRUE(RunUntil([&] { return Ends > 0; }));
    const std::vector<float> played = Played();
    const std::size_t onset = FirstLoudFrame(played, start, 0.25f);
    ASSERT_NE(onset, std::string::npos);
    const double period = 1024.0 / CaptureRate;
    const double heard = static_cast<double>(EndOfSound(played, 1e-6f) - onset) / CaptureRate;
    EXPECT_GT(heard, 0.97);
    EXPECT_LT(heard, 1.0 + 3 * period);
}

// ---- Volume, mute, position ----------------------------------------------------------------

TEST_F(BassPlayerTest, MuteAndBackRestoresTheVolume) {
    // Closed: the values alone.
    Player->SetVolume(70);
    Player->SetMute(true);
    EXPECT_TRUE(Player->Mute());
    Player->SetMute(false);
    EXPECT_EQ(Player->Volume(), 70);

    // Playing, with the fader kept away (without fades it holds full volume).
    OpenFile(Music("tone.wav"));
    Player->Lock();
    Player->SetVolume(100);
    std::vector<std::size_t> marks{CapturedFrames(Capture)};
    ASSERT_TRUE(Player->Play());
    auto segment = [&](const std::function<void()>& change) {
        RunFor(200ms);
        change();
        marks.push_back(CapturedFrames(Capture));
    };
    segment([&] { Player->SetVolume(70); });
    segment([&] { Player->SetMute(true); });
    segment([&] {
        EXPECT_EQ(Player->Volume(), 70);
        Player->SetMute(false);
    });
    segment([] {});
    EXPECT_EQ(Player->Volume(), 70);
    const std::vector<float> played = Played();
    // The middle of each segment, clear of the period in flight at each change.
    auto level = [&](std::size_t i) {
        const std::size_t margin = 2048;
        return Rms(played, marks[i] + margin, marks[i + 1] - marks[i] - margin);
    };
    const double full = level(0);
    ASSERT_GT(full, 0.1);
    EXPECT_NEAR(level(1) / full, 0.7, 0.02);
    EXPECT_EQ(level(2), 0.0);
    EXPECT_NEAR(level(3) / full, 0.7, 0.02);
}

TEST_F(BassPlayerTest, PositionIsClampedToTheFile) {
    EXPECT_EQ(Player->Position(), 0);
    EXPECT_EQ(Player->Length(), 0);
    OpenFile(Music("tone.flac"));
    EXPECT_NEAR(Player->Length(), 2000, 1);
    Player->SetPosition(1000);
    EXPECT_EQ(Player->Position(), 1000);
    Player->SetPosition(-5);
    EXPECT_EQ(Player->Position(), 0);
    Player->SetPosition(99999);
    EXPECT_EQ(Player->Position(), Player->Length());
    Player->SetPosition(1500);
    Player->Stop();
    EXPECT_EQ(Player->Position(), 0);
    EXPECT_EQ(Player->Mode(), bsmPause);
}

// ---- The end event -------------------------------------------------------------------------

// The end comes through the owner's loop: nothing happens until the loop runs, and the handler
// may open and play the next track there.
TEST_F(BassPlayerTest, EndEventRunsOnTheOwnersLoopAndMayChainTheNextTrack) {
    const std::string path = Music("tone.ogg");
    auto playNearEnd = [&] {
        // The cut end falls 50 ms before the end of the file: the first sync closes the stream.
        Player->SetMaxPosition(1950);
        OpenFile(path);
        Player->SetPosition(1800);
        ASSERT_TRUE(Player->Play());
    };
    OnEnd = [&] {
        if (Ends < 2)
            playNearEnd();
    };
    playNearEnd();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(Ends, 0);
    EXPECT_EQ(Player->Mode(), bsmPlay);
    ASSERT_TRUE(RunUntil([&] { return Ends == 2; }));
    EXPECT_EQ(Player->Mode(), bsmClose);
    RunFor(200ms);
    EXPECT_EQ(Ends, 2);
}

// A stream closed by its owner after its end event was posted, before the loop gets to it, gives
// no event: stopping the music never starts another track.
TEST_F(BassPlayerTest, EndOfAStreamClosedMeanwhileIsDropped) {
    const std::string path = Music("tone.wav");
    Player->SetFileName(path);
    const std::uint32_t stream = Player->Open();
    ASSERT_NE(stream, 0u);
    // A sync of the test's own, set behind the component's: the engine's one sync thread runs the
    // procedures of an end in the order they were set, so once this one runs the component's has
    // posted the end to the loop.
    const std::unique_ptr<TBassLibrary> engine = TBassLibrary::Load(BassLibraryPath());
    ASSERT_TRUE(engine && engine->BASS_ChannelSetSync);
    std::promise<void> ended;
    std::future<void> endPosted = ended.get_future();
    const TBassSyncProc signal = [](std::uint32_t, std::uint32_t, std::uint32_t, void* user) {
        static_cast<std::promise<void>*>(user)->set_value();
    };
    ASSERT_NE(engine->BASS_ChannelSetSync(stream, BassSyncEnd, 0, signal, &ended), 0u);
    Player->SetPosition(1900);
    ASSERT_TRUE(Player->Play());
    ASSERT_EQ(endPosted.wait_for(KPatience), std::future_status::ready);
    EXPECT_TRUE(Player->Close());
    OpenFile(path); // a new stream, not the one that ended
    EXPECT_TRUE(Loop.HandleMessage(KPatience)) << "the end was waiting in the loop";
    Loop.ProcessMessages();
    EXPECT_EQ(Ends, 0);
    EXPECT_EQ(Player->Mode(), bsmOpen);
}

// ---- Lifetime ------------------------------------------------------------------------------

// Aborts the test program when no progress has been made for Patience: a hang fails loudly
// instead of waiting for the test runner.
class THangWatch {
  public:
    explicit THangWatch(TClock::duration Patience)
        : FThread([this, Patience] {
              std::unique_lock held(FLock);
              for (int seen = -1; !FDone; seen = FProgress)
                  if (!FChanged.wait_for(held, Patience,
                                         [&] { return FDone || FProgress != seen; }))
                      std::abort();
          }) {}
    ~THangWatch() {
        {
            const std::lock_guard held(FLock);
            FDone = true;
        }
        FChanged.notify_one();
        FThread.join();
    }
    void Progressed() {
        {
            const std::lock_guard held(FLock);
            ++FProgress;
        }
        FChanged.notify_one();
    }

  private:
    std::mutex FLock;
    std::condition_variable FChanged;
    int FProgress = 0;  // guarded by FLock
    bool FDone = false; // guarded by FLock
    std::thread FThread;
};

TEST_F(BassPlayerTest, DestroyingWhilePlayingAndFadingNeverHangs) {
    const std::string path = Music("tone.wav");
    // A busy machine takes seconds for a cycle, never a minute.
    THangWatch watch(60s);
    Player.reset(); // one engine per process
    for (int i = 0; i < 10; ++i) {
        auto player = std::make_unique<TBassPlayer>(Loop);
        player->SetBassLibrary(BassLibraryPath());
        player->SetOnEndPlaying([](TBassPlayer&) {});
        ASSERT_TRUE(player->Init(FirstWindowHandle));
        player->SetMaxPosition(1000 + 20 * i);
        player->SetFaderIn(300);
        player->SetFaderOut(300);
        player->SetFileName(path);
        ASSERT_NE(player->Open(), 0u);
        player->SetPosition(900);
        ASSERT_TRUE(player->Play());
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * i));
        player.reset();
        Loop.ProcessMessages(); // end events of destroyed components are dropped
        watch.Progressed();
    }
}

// Initialising again frees the engine, and with it the stream that was open.
TEST_F(BassPlayerTest, InitAgainClosesTheOpenStream) {
    OpenFile(Music("tone.wav"));
    ASSERT_TRUE(Player->Init(FirstWindowHandle));
    EXPECT_EQ(Player->Mode(), bsmClose);
    EXPECT_FALSE(Player->Close());
    OpenFile(Folder.Path() + "tone.wav");
}

// Every thread may use the component while the fader runs.
TEST_F(BassPlayerTest, CallsFromSeveralThreadsKeepOneState) {
    OpenFile(Music("tone.wav"));
    Player->SetFaderIn(500);
    Player->SetFaderOut(500);
    Player->SetMaxPosition(1800);
    ASSERT_TRUE(Player->Play());
    std::atomic<bool> stop{false};
    std::thread other([&] {
        for (int i = 0; !stop; ++i) {
            Player->SetFileName("track" + std::to_string(i) + ".mp3");
            Player->SetMute(i % 2 == 0);
            (void)Player->Volume();
        }
    });
    for (int i = 0; i < 200; ++i) {
        (void)Player->FileName();
        Player->SetPosition(i * 5);
        (void)Player->Position();
        Loop.ProcessMessages();
    }
    stop = true;
    other.join();
    EXPECT_EQ(Player->Mode(), bsmPlay);
}

// ---- Missing libraries ---------------------------------------------------------------------

TEST(BassPlayerLibraries, MissingEngineGivesTheComponentsTextAndCode) {
    TMessageLoop loop;
    TTestFolder folder;
    const std::string relative = std::filesystem::relative(BassLibraryPath()).string();
    // Missing, not a library, and a library named by a relative path (never searched for).
    for (const std::string& library :
         {folder.Path() + "absent.so", folder.Write("fake.so", "text"), relative}) {
        TBassPlayer player(loop);
        player.SetBassLibrary(library);
        EXPECT_FALSE(player.Init(FirstWindowHandle)) << library;
        EXPECT_FALSE(player.IsBassLoaded());
        EXPECT_EQ(player.ErrorCode(), BassNotLoadedErrorCode);
        player.SetFileName(folder.Path() + "any.mp3");
        try {
            player.Open();
            ADD_FAILURE() << "Open did not raise";
        } catch (const EBassError& error) {
            EXPECT_STREQ(error.what(), "Не найден компонент для воспроизведения аудио.");
        }
        EXPECT_THROW(player.Play(), EBassError);
        EXPECT_THROW((void)player.Position(), EBassError);
        EXPECT_FALSE(player.Close()); // nothing open: nothing needs the engine
        EXPECT_EQ(player.Mode(), bsmClose);
    }
}

TEST(BassPlayerLibraries, MissingPluginFailsOnlyWmaFiles) {
    TMessageLoop loop;
    TTestFolder folder;
    CaptureOutputTo(folder.Path() + "played.raw");
    TBassPlayer player(loop);
    player.SetBassLibrary(BassLibraryPath());
    player.SetBassWMALibrary(folder.Path() + "libbasswma.so");
    ASSERT_TRUE(player.Init(FirstWindowHandle));
    ASSERT_TRUE(player.IsBassLoaded());
    for (const char* extension : {"mp3", "wma"}) {
        const std::string path = folder.Path() + "tone." + extension;
        WriteMusic(path, 0.3, Tone());
        player.SetFileName(path);
        const bool wma = std::string(extension) == "wma";
        EXPECT_EQ(player.Open() == 0, wma) << extension;
        EXPECT_EQ(player.Mode(), wma ? bsmClose : bsmOpen);
        EXPECT_EQ(player.Play(), !wma);
        if (wma) {
            EXPECT_EQ(player.ErrorCode(), BassErrorCodec);
        }
        player.Close();
    }
}

} // namespace
