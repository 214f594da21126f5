/*
 * Implements an event that stays set until reset, built on a mutex and a condition variable, and
 * the real run clock, which reads the steady clock and waits on that event.
 */
#include "transitions/engine/RunClock.h"

#include <chrono>

void TTEWaitEvent::Set() {
    {
        std::lock_guard lock(FLock);
        FSet = true;
    }
    // Waiters are notified after the lock is released; each one rechecks FSet under the lock
    // before it returns.
    FChanged.notify_all();
}

void TTEWaitEvent::Reset() {
    std::lock_guard lock(FLock);
    FSet = false;
}

bool TTEWaitEvent::IsSet() const {
    std::lock_guard lock(FLock);
    return FSet;
}

bool TTEWaitEvent::WaitFor(double Milliseconds) {
    std::unique_lock lock(FLock);
    const auto timeout = std::chrono::duration<double, std::milli>(Milliseconds);
    // The predicate returns at once when the event is already set and ignores spurious wakeups;
    // the result is FSet when the wait ends.
    return FChanged.wait_for(lock, timeout, [this] { return FSet; });
}

namespace {

class TRealRunClock : public TTERunClock {
  public:
    const TTEClock& Clock() const override { return SteadyClock(); }
    void Wait(TTEWaitEvent& Wake, double Milliseconds) override { Wake.WaitFor(Milliseconds); }
};

} // namespace

TTERunClock& RealRunClock() {
    static TRealRunClock clock;
    return clock;
}
