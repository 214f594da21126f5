#pragma once
// TTEChrono: the stopwatch that times a transition's frames and measures its sleeps, on a clock
// that can be replaced (TTEClock), so tests drive time by hand.
//
// Threads: a stopwatch belongs to one thread at a time (the transition worker). A clock is read
// from any thread; TTEManualClock may be advanced by one thread while others read it.

#include <atomic>
#include <cstdint>

// A counter and its frequency.
class TTEClock {
  public:
    virtual ~TTEClock() = default;
    // Counts per second; 0 when there is no high-resolution counter, and Now() then counts
    // milliseconds.
    virtual int64_t Frequency() const = 0;
    virtual int64_t Now() const = 0;
};

// The monotonic clock in nanoseconds; the default of every stopwatch.
const TTEClock& SteadyClock();

// A clock that moves only when told to: microsecond counts, starting at 0.
class TTEManualClock : public TTEClock {
  public:
    int64_t Frequency() const override { return 1'000'000; }
    int64_t Now() const override { return FMicroseconds.load(); }
    void Advance(double milliseconds) { FMicroseconds.fetch_add(int64_t(milliseconds * 1000.0)); }
    double Milliseconds() const { return double(FMicroseconds.load()) / 1000.0; }

  private:
    std::atomic<int64_t> FMicroseconds{0};
};

class TTEChrono {
  public:
    // Reset: no time, no passes, not paused. The clock must outlive the stopwatch.
    explicit TTEChrono(const TTEClock& clock = SteadyClock());

    // Runs from now; nothing while already running (neither reset nor paused).
    void Start();
    // Keeps the time so far; nothing when reset or already paused.
    void Pause();
    // Pauses, then back to 0 time and 0 passes; counts a reset when it was not reset already.
    void Reset();
    void Restart() {
        Reset();
        Start();
    }
    // The time so far: accumulated before the current run plus the current run.
    double Milliseconds() const;

    int32_t Passes() const { return FPasses; }
    bool Paused() const { return FPaused; }
    int32_t Resets() const { return FResets; }
    bool IsReset() const { return FIsReset; }
    bool HighRes() const { return FHighRes; }

  private:
    const TTEClock& FClock;
    double FMilliseconds = 0;
    int32_t FPasses = 0;
    bool FPaused = false;
    int32_t FResets = 0;
    bool FIsReset = true;
    bool FHighRes;
    int64_t FPerformanceFreq;
    int64_t FTimeStarted = 0;
};
