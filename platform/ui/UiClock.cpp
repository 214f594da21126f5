/*
 * Gives the two clocks. The loop clock wraps a message-loop TTimer in an adapter and reads
 * GetTickCount. The manual clock keeps a map from id to record (timer pointer and due time in
 * 64-bit time). Its timers call Restart whenever their state changes and Remove when destroyed,
 * and the clock's destructor clears their back pointers. Advance repeatedly fires the earliest
 * due, running timer, rescheduling it before its handler runs.
 */
#include "platform/ui/UiClock.h"

#include "platform/win/TickCount.h"
#include "platform/win/Timer.h"

namespace {

// Forwards every member to the loop's TTimer, so enabling and timing behave exactly as TTimer
// does.
class TLoopTimer : public IUiTimer {
  public:
    TLoopTimer(TMessageLoop& Loop, unsigned Interval, std::function<void()> OnTimer)
        : FTimer(Loop, Interval, std::move(OnTimer)) {}
    bool Enabled() const override { return FTimer.Enabled(); }
    void SetEnabled(bool Value) override { FTimer.SetEnabled(Value); }
    unsigned Interval() const override { return FTimer.Interval(); }
    void SetInterval(unsigned Milliseconds) override { FTimer.SetInterval(Milliseconds); }
    void SetOnTimer(std::function<void()> OnTimer) override {
        FTimer.SetOnTimer(std::move(OnTimer));
    }

  private:
    TTimer FTimer;
};

} // namespace

std::uint32_t TLoopUiClock::TickCount() const {
    return GetTickCount();
}

std::unique_ptr<IUiTimer> TLoopUiClock::CreateTimer(unsigned Interval,
                                                    std::function<void()> OnTimer) {
    return std::make_unique<TLoopTimer>(FLoop, Interval, std::move(OnTimer));
}

class TManualUiClock::TManualTimer : public IUiTimer {
  public:
    TManualTimer(TManualUiClock& Clock, std::uint64_t Id, unsigned Interval,
                 std::function<void()> OnTimer)
        : FClock(&Clock), FId(Id), FInterval(Interval), FOnTimer(std::move(OnTimer)) {}
    // Removing its record keeps Advance from ever reaching a destroyed timer.
    ~TManualTimer() override {
        if (FClock)
            FClock->Remove(FId);
    }
    bool Enabled() const override { return FEnabled; }
    void SetEnabled(bool Value) override {
        if (Value == FEnabled)
            return;
        FEnabled = Value;
        // Restart sets Due to now plus the interval even when disabling; Running alone decides
        // whether the timer fires.
        Restart();
    }
    unsigned Interval() const override { return FInterval; }
    void SetInterval(unsigned Milliseconds) override {
        if (Milliseconds == FInterval)
            return;
        FInterval = Milliseconds;
        Restart();
    }
    void SetOnTimer(std::function<void()> OnTimer) override {
        FOnTimer = std::move(OnTimer);
        Restart();
    }

    bool Running() const { return FEnabled && FInterval > 0 && FOnTimer; }

  private:
    friend class TManualUiClock;
    void Restart() {
        if (FClock)
            FClock->Restart(FId);
    }

    TManualUiClock* FClock;
    std::uint64_t FId;
    unsigned FInterval;
    bool FEnabled = false;
    std::function<void()> FOnTimer;
};

TManualUiClock::~TManualUiClock() {
    // Timers that outlive the clock forget it instead of reaching back.
    for (auto& [id, record] : FTimers)
        record.Timer->FClock = nullptr;
}

std::unique_ptr<IUiTimer> TManualUiClock::CreateTimer(unsigned Interval,
                                                      std::function<void()> OnTimer) {
    // Ids only grow, so the map's order is creation order, which Advance relies on to break ties.
    const std::uint64_t id = FNextId++;
    auto timer = std::make_unique<TManualTimer>(*this, id, Interval, std::move(OnTimer));
    // Due 0 is harmless here: the timer starts disabled, and enabling it calls Restart.
    FTimers[id] = {timer.get(), 0};
    return timer;
}

void TManualUiClock::Restart(std::uint64_t Id) {
    const auto found = FTimers.find(Id);
    if (found != FTimers.end())
        found->second.Due = FTime + found->second.Timer->Interval();
}

void TManualUiClock::Remove(std::uint64_t Id) {
    FTimers.erase(Id);
}

int TManualUiClock::RunningTimers() const {
    int running = 0;
    for (const auto& [id, record] : FTimers)
        running += record.Timer->Running() ? 1 : 0;
    return running;
}

void TManualUiClock::Advance(unsigned Milliseconds) {
    const std::uint64_t target = FTime + Milliseconds;
    // start is the tick count at 64-bit time zero, modulo 2^32. With FNow 1000 and FTime 0, start
    // is 1000; after Advance(500) FNow is 1500. FNow wraps while FTime does not.
    const std::uint32_t start = FNow - std::uint32_t(FTime);
    for (;;) {
        // The earliest running timer; among equal due times the one made first.
        TRecord* next = nullptr;
        // Strict < keeps the first of equal due times, which is the lowest id. The search runs
        // again after every firing.
        for (auto& [id, record] : FTimers)
            if (record.Timer->Running() && record.Due <= target &&
                (!next || record.Due < next->Due))
                next = &record;
        if (!next)
            break;
        FTime = next->Due;
        FNow = start + std::uint32_t(FTime);
        // Rescheduled before the handler runs, so a handler that restarts its timer wins. For
        // example, due 1100 with interval 100 becomes 1200. Running requires a positive interval,
        // so Due always moves forward and the loop ends.
        next->Due = FTime + next->Timer->FInterval;
        // The handler may destroy its timer, and with it the function being run.
        const std::function<void()> handler = next->Timer->FOnTimer;
        // After this call, next may point to an erased record, so it is not used again; the loop
        // searches afresh.
        handler();
    }
    // Time lands on the target even when the last firing came earlier.
    FTime = target;
    FNow = start + std::uint32_t(FTime);
}
