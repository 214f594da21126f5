#pragma once
// The engine's tests: the engine started on SDL's disk driver, its output captured, and the
// music files and sync procedures they play.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/files/Stream.h"
#include "platform/bass/BassApi.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "tests/TestSupport.h"

inline constexpr double Tolerance = 0.030; // seconds

// What the sync procedures saw, in order.
class TSyncLog {
  public:
    struct TCall {
        TBassHandle Sync;
        TBassHandle Channel;
        double Position; // seconds, read inside the procedure
    };

    static void Proc(TBassHandle Sync, TBassHandle Channel, std::uint32_t, void* User) {
        auto* log = static_cast<TSyncLog*>(User);
        const double position =
            BASS_ChannelBytes2Seconds(Channel, BASS_ChannelGetPosition(Channel, BassPosByte));
        if (log->OnCall)
            log->OnCall(Channel);
        std::lock_guard lock(log->FLock);
        log->FCalls.push_back({Sync, Channel, position});
        log->FChanged.notify_all();
    }

    // Waits until Count calls came (at most Timeout); returns the calls so far.
    std::vector<TCall> WaitFor(std::size_t Count, std::chrono::milliseconds Timeout = KPatience) {
        std::unique_lock lock(FLock);
        FChanged.wait_for(lock, Timeout, [&] { return FCalls.size() >= Count; });
        return FCalls;
    }

    // Runs on the sync thread before the call is logged.
    std::function<void(TBassHandle)> OnCall;

  private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<TCall> FCalls;
};

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    TResult<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes)
        throw std::runtime_error(bytes.Error());
    return std::move(bytes.Value());
}

inline double Seconds(TBassHandle stream, std::uint64_t bytes) {
    return BASS_ChannelBytes2Seconds(stream, bytes);
}
inline double PositionOf(TBassHandle stream) {
    return Seconds(stream, BASS_ChannelGetPosition(stream, BassPosByte));
}
inline double LengthOf(TBassHandle stream) {
    return Seconds(stream, BASS_ChannelGetLength(stream, BassPosByte));
}

class EngineTest : public testing::Test {
  protected:
    void SetUp() override {
        Capture = Folder.Path() + "played.raw";
        CaptureOutputTo(Capture);
        ASSERT_TRUE(BASS_Init(BassDefaultDevice, CaptureRate, 0, nullptr, nullptr));
    }
    void TearDown() override {
        BASS_Free();
        BASS_PluginFree(0);
    }

    TBassHandle Open(const std::string& path) {
        return BASS_StreamCreateFile(false, path.c_str(), 0, 0, BassPathFlag);
    }
    std::string Music(const std::string& name, double seconds = 2.0,
                      const std::string& signal = Tone()) {
        const std::string path = Folder.Path() + name;
        WriteMusic(path, seconds, signal);
        return path;
    }
    // Positions are exact to the frame.
    void SeekTo(TBassHandle stream, double seconds) {
        ASSERT_TRUE(BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, seconds),
                                            BassPosByte));
        EXPECT_NEAR(PositionOf(stream), seconds, 0.001);
    }
    // Plays the stream and returns the captured frame its first sample lands on (within the
    // period that was being mixed when Play returned).
    std::size_t PlayFromHere(TBassHandle stream) {
        const std::size_t frame = CapturedFrames(Capture);
        EXPECT_TRUE(BASS_ChannelPlay(stream, false));
        return frame;
    }
    // What was played, once the output is closed and every frame is in the file.
    std::vector<float> Played() {
        BASS_Free();
        return ReadCapture(Capture);
    }

    TTestFolder Folder;
    std::string Capture;
};

// A music file a test writes: its name (whose extension gives the format), its rate and the
// ffmpeg tool's options for it.
struct TMusicCase {
    const char* Label;
    const char* Name;
    int Rate;
    std::vector<std::string> Options;
};

inline void PrintTo(const TMusicCase& file, std::ostream* out) {
    *out << file.Label;
}

// A rising tone, 200 Hz plus 400 Hz a second: no stretch of it sounds like another, so where a
// piece of it was cut from can be found.
inline std::string Chirp(double From = 0.0) {
    const std::string t = "(t+" + std::to_string(From) + ")";
    return "0.4*sin(2*PI*(200*" + t + "+200*" + t + "*" + t + "))";
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::vector<uint8_t> Le16(uint16_t v) {
    return {uint8_t(v), uint8_t(v >> 8)};
}
inline std::vector<uint8_t> Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
