/*
 * Implements the stopwatch on a replaceable clock: Start, Pause and Reset move it between the
 * reset, running and paused states, FMilliseconds banks the time of finished runs and FTimeStarted
 * holds the clock reading of the current one.
 */
#include "transitions/pixels/TEChrono.h"

#include <chrono>

namespace {

class TSteadyClock : public TTEClock {
  public:
    int64_t Frequency() const override { return 1'000'000'000; }
    int64_t Now() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

const TTEClock& SteadyClock() {
    static const TSteadyClock clock;
    return clock;
}

TTEChrono::TTEChrono(const TTEClock& clock)
    : FClock(clock), FHighRes(clock.Frequency() > 0), FPerformanceFreq(clock.Frequency()) {}

void TTEChrono::Start() {
    if (!FIsReset && !FPaused)
        return;
    FTimeStarted = FClock.Now();
    ++FPasses;
    FIsReset = false;
    FPaused = false;
}

void TTEChrono::Pause() {
    if (FIsReset || FPaused)
        return;
    // Banks the total while the state still reads running, so Milliseconds includes the current
    // run; clearing FTimeStarted comes after.
    FMilliseconds = Milliseconds();
    FPaused = true;
    FTimeStarted = 0;
}

void TTEChrono::Reset() {
    Pause();
    if (!FIsReset)
        ++FResets;
    FMilliseconds = 0;
    FPasses = 0;
    FIsReset = true;
}

double TTEChrono::Milliseconds() const {
    if (FIsReset || FPaused)
        return FMilliseconds;
    const int64_t elapsed = FClock.Now() - FTimeStarted;
    if (FHighRes)
        return FMilliseconds + double(elapsed) * 1000.0 / double(FPerformanceFreq);
    return FMilliseconds + double(elapsed);
}
