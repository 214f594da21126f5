// The audio engine playing a stereo MP3 through SDL's silent dummy device, as on a machine
// without sound: the CPU time the whole process spends meanwhile (decoding, resampling, mixing,
// the device thread) as a share of one core, and the time from BASS_ChannelPlay to the first
// samples handed to the device (a position sync at frame 0 fires as that period is mixed).
// Also the time to open a three-minute track and seek 2.5 minutes into it, as the player puts a
// track at its cut start, for files whose length and positions the engine reads from the header
// and for those it has to work out from the blocks; and the time to open a ten-minute VBR MP3
// without a Xing header, whose length FFmpeg only guesses and the engine counts from its frames
// (the target is under 200 ms on one core). And how far the end of a cut range played without a
// sound device comes after its length, and what a test's look at a growing sound capture costs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bass/BassApi.h"
#include "platform/bass/fixtures/AudioFixtures.h"
#include "tests/TestSupport.h"

namespace {

using TClock = std::chrono::steady_clock;

// Signalled by a sync procedure; records when.
struct TSignal {
    std::mutex Lock;
    std::condition_variable Changed;
    int Count = 0;
    TClock::time_point At;

    static void Proc(TBassHandle, TBassHandle, std::uint32_t, void* user) {
        auto* self = static_cast<TSignal*>(user);
        std::lock_guard guard(self->Lock);
        self->At = TClock::now();
        ++self->Count;
        self->Changed.notify_all();
    }
    // Waits for the next signal; false after 30 s without one.
    bool Wait(int& seen) {
        std::unique_lock guard(Lock);
        const bool came =
            Changed.wait_for(guard, std::chrono::seconds(30), [&] { return Count > seen; });
        seen = Count;
        return came;
    }
};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A folder with a stereo MP3 of Seconds and the engine started on the dummy device.
class TBench {
  public:
    explicit TBench(double seconds) {
        Path = Folder.Path() + "music.mp3";
        WriteMusic(Path, seconds, "0.4*sin(2*PI*440*t)|0.4*sin(2*PI*554*t)");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Ready = BASS_Init(BassDefaultDevice, 44100, 0, nullptr, nullptr) != 0;
    }
    ~TBench() { BASS_Free(); }

    TTestFolder Folder;
    std::string Path;
    bool Ready = false;
};

void BM_PlaybackCpuShare(benchmark::State& state) {
    constexpr double Seconds = 6.0;
    TBench bench(Seconds);
    if (!bench.Ready) {
        state.SkipWithError("no output");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const TBassHandle stream =
            BASS_StreamCreateFile(false, bench.Path.c_str(), 0, 0, BassPathFlag);
        TSignal ended;
        int seen = 0;
        BASS_ChannelSetSync(stream, BassSyncEnd, 0, &TSignal::Proc, &ended);
        const double cpu0 = ProcessCpuSeconds();
        const TClock::time_point wall0 = TClock::now();
        BASS_ChannelPlay(stream, false);
        if (!ended.Wait(seen))
            state.SkipWithError("the stream never ended");
        cpu += ProcessCpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(TClock::now() - wall0).count();
        BASS_StreamFree(stream);
    }
    state.counters["cpu_share_%"] = 100.0 * cpu / wall;
    state.counters["played_s"] = wall;
}
BENCHMARK(BM_PlaybackCpuShare)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayToFirstSamples(benchmark::State& state) {
    TBench bench(2.0);
    const TBassHandle stream = BASS_StreamCreateFile(false, bench.Path.c_str(), 0, 0, BassPathFlag);
    if (!bench.Ready || stream == 0) {
        state.SkipWithError("no stream");
        return;
    }
    TSignal first;
    int seen = 0;
    BASS_ChannelSetSync(stream, BassSyncPosition, 0, &TSignal::Proc, &first);
    double worst = 0;
    int iteration = 0;
    for (auto _ : state) {
        BASS_ChannelSetPosition(stream, 0, BassPosByte);
        // The last sync came as a period was mixed: start at a different point of the period each
        // time, not always just after one.
        std::this_thread::sleep_for(std::chrono::microseconds(iteration++ * 7919 % 23000));
        const TClock::time_point start = TClock::now();
        BASS_ChannelPlay(stream, false);
        if (!first.Wait(seen))
            state.SkipWithError("no samples");
        const double latency = std::chrono::duration<double>(first.At - start).count();
        state.SetIterationTime(latency);
        worst = std::max(worst, latency);
        BASS_ChannelStop(stream);
    }
    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_PlayToFirstSamples)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// Three minutes of two tones in each kind of file, made once.
const std::string& OpenSeekFile(int kind) {
    static TTestFolder folder;
    static std::string paths[4];
    const std::string signal = "0.4*sin(2*PI*440*t)|0.4*sin(2*PI*554*t)";
    std::string& path = paths[kind];
    if (path.empty()) {
        switch (kind) {
        case 0:
            WriteMusic(path = folder.Path() + "music.mp3", 180.0, signal);
            break;
        case 1:
            WriteMusic(path = folder.Path() + "music.ogg", 180.0, signal);
            break;
        case 2:
            WriteMusicThroughPipe(path = folder.Path() + "piped.flac", 180.0, signal, "flac");
            break;
        default:
            WriteChainedOgg(path = folder.Path() + "chained.ogg",
                            {{60.0, signal}, {120.0, signal}});
        }
    }
    return path;
}

// Starts the engine on the silent device; false, with the benchmark skipped, when it does not.
bool StartSilently(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (BASS_Init(BassDefaultDevice, 44100, 0, nullptr, nullptr))
        return true;
    state.SkipWithError("no output");
    return false;
}

void BM_OpenAndSeek(benchmark::State& state) {
    const std::string& path = OpenSeekFile(static_cast<int>(state.range(0)));
    if (!StartSilently(state))
        return;
    for (auto _ : state) {
        const TBassHandle stream = BASS_StreamCreateFile(false, path.c_str(), 0, 0, BassPathFlag);
        if (stream == 0 ||
            !BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 150.0), BassPosByte))
            state.SkipWithError("no seek");
        BASS_StreamFree(stream);
    }
    BASS_Free();
}
// mp3, ogg, flac written through a pipe, chained ogg.
BENCHMARK(BM_OpenAndSeek)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_OpenGuessedLengthMp3(benchmark::State& state) {
    static TTestFolder folder;
    static const std::string path = [] {
        const std::string file = folder.Path() + "guessed.mp3";
        WriteMusic(file, 600.0, "0.4*sin(2*PI*(200*t+t*t))", 44100,
                   {"-q:a", "2", "-write_xing", "0"});
        return file;
    }();
    if (!StartSilently(state))
        return;
    for (auto _ : state) {
        const TBassHandle stream = BASS_StreamCreateFile(false, path.c_str(), 0, 0, BassPathFlag);
        if (stream == 0 || BASS_ChannelGetLength(stream, BassPosByte) == BassNoPosition)
            state.SkipWithError("no length");
        BASS_StreamFree(stream);
    }
    BASS_Free();
}
BENCHMARK(BM_OpenGuessedLengthMp3)->Unit(benchmark::kMillisecond);

// A cut range of Seconds (the argument) played with no sound device, as on a machine without
// one: how much later than its length the cut-end sync comes, as a share of the length. The
// silent device keeps time from the clock; it should not drift with the load or the mixing.
void BM_RangeWithoutDevice(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    static TTestFolder folder;
    const std::string path = folder.Path() + "range.wav";
    WriteMusic(path, seconds + 1.0, "0.4*sin(2*PI*440*t)");
    if (!StartSilently(state))
        return;
    double late = 0;
    for (auto _ : state) {
        const TBassHandle stream = BASS_StreamCreateFile(false, path.c_str(), 0, 0, BassPathFlag);
        TSignal ended;
        int seen = 0;
        BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 0.5), BassPosByte);
        BASS_ChannelSetSync(stream, BassSyncPosition,
                            BASS_ChannelSeconds2Bytes(stream, 0.5 + seconds), &TSignal::Proc,
                            &ended);
        const TClock::time_point start = TClock::now();
        BASS_ChannelPlay(stream, false);
        if (!ended.Wait(seen))
            state.SkipWithError("the range never ended");
        const double took = std::chrono::duration<double>(ended.At - start).count();
        state.SetIterationTime(took);
        late = std::max(late, took - seconds);
        BASS_StreamFree(stream);
    }
    state.counters["late_ms"] = late * 1000.0;
    state.counters["late_%"] = 100.0 * late / seconds;
    BASS_Free();
}
BENCHMARK(BM_RangeWithoutDevice)
    ->Arg(10)
    ->Arg(19)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A look at a sound capture that has run for Seconds (the argument), as a test that waits for
// the music takes one while the player goes on writing it: the capture read whole character by
// character (as the tests once read it), read whole in blocks, and only the 0.1 s that came
// since the last look. The first two grow with the capture's length, the last does not.
constexpr std::size_t KCaptureBytesPerSecond = 44100 * 2 * sizeof(float);

void AppendZeros(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const std::vector<char> zeros(bytes);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

void BM_CaptureLookWholeByCharacter(benchmark::State& state) {
    TTestFolder folder;
    const std::string path = folder.Path() + "capture.raw";
    AppendZeros(path, KCaptureBytesPerSecond * static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_CaptureLookWholeByCharacter)
    ->Arg(10)
    ->Arg(60)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

void BM_CaptureLookWholeInBlocks(benchmark::State& state) {
    TTestFolder folder;
    const std::string path = folder.Path() + "capture.raw";
    AppendZeros(path, KCaptureBytesPerSecond * static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadCapture(path).data());
}
BENCHMARK(BM_CaptureLookWholeInBlocks)->Arg(10)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_CaptureLookSinceTheLast(benchmark::State& state) {
    TTestFolder folder;
    const std::string path = folder.Path() + "capture.raw";
    // Read as a test reads it, a look every 0.1 s, so the samples have grown as they do there.
    TCaptureReader reader(path);
    for (int64_t look = 0; look < state.range(0) * 10; ++look) {
        AppendZeros(path, KCaptureBytesPerSecond / 10);
        reader.Update();
    }
    for (auto _ : state) {
        state.PauseTiming();
        AppendZeros(path, KCaptureBytesPerSecond / 10);
        state.ResumeTiming();
        benchmark::DoNotOptimize(reader.Update().data());
    }
}
BENCHMARK(BM_CaptureLookSinceTheLast)
    ->Arg(10)
    ->Arg(60)
    ->Arg(300)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
