#pragma once
// Time as the controls see it: a 32-bit millisecond tick count and timers, behind an interface so
// that tests and tools move time by hand.
//
// A timer calls its handler every Interval milliseconds while it is enabled and has a positive
// interval and a handler. Enabling it when it was disabled, or changing its interval or handler,
// starts the period anew; restarting a running timer is SetEnabled(false) then SetEnabled(true).
// A handler may change, stop or destroy its own timer and others.
//
// TLoopUiClock runs timers on a message loop (TTimer) and reads GetTickCount; TManualUiClock
// stands still until Advance moves it. Clocks and their timers belong to one thread; a clock
// must outlive its timers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TMessageLoop;

class IUiTimer {
  public:
    virtual ~IUiTimer() = default;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool Value) = 0;
    virtual unsigned Interval() const = 0;
    virtual void SetInterval(unsigned Milliseconds) = 0;
    virtual void SetOnTimer(std::function<void()> OnTimer) = 0;
    // Free for the owner, which may keep a number here (a mode or a step); the timer never reads
    // it.
    int Tag = 0;
};

class IUiClock {
  public:
    virtual ~IUiClock() = default;
    // Milliseconds, wrapping at 2^32: compare readings by their unsigned difference.
    virtual std::uint32_t TickCount() const = 0;
    // A disabled timer.
    virtual std::unique_ptr<IUiTimer> CreateTimer(unsigned Interval,
                                                  std::function<void()> OnTimer) = 0;
};

// Time of the message loop of the calling thread.
class TLoopUiClock : public IUiClock {
  public:
    explicit TLoopUiClock(TMessageLoop& Loop) : FLoop(Loop) {}
    std::uint32_t TickCount() const override;
    std::unique_ptr<IUiTimer> CreateTimer(unsigned Interval,
                                          std::function<void()> OnTimer) override;

  private:
    TMessageLoop& FLoop;
};

// Time that moves only when told to; timers fire in the order of their due times.
class TManualUiClock : public IUiClock {
  public:
    explicit TManualUiClock(std::uint32_t Start = 1000) : FNow(Start) {}
    ~TManualUiClock();

    std::uint32_t TickCount() const override { return FNow; }
    std::unique_ptr<IUiTimer> CreateTimer(unsigned Interval,
                                          std::function<void()> OnTimer) override;
    // Moves time on by Milliseconds, firing every timer that falls due on the way at its due
    // time, as often as it falls due.
    void Advance(unsigned Milliseconds);
    // How many timers are running now.
    int RunningTimers() const;

  private:
    class TManualTimer;
    struct TRecord {
        TManualTimer* Timer;
        std::uint64_t Due; // in the clock's 64-bit time
    };
    void Restart(std::uint64_t Id);
    void Remove(std::uint64_t Id);

    std::uint32_t FNow;
    std::uint64_t FTime = 0; // milliseconds since the clock was made, never wrapping
    std::uint64_t FNextId = 1;
    std::map<std::uint64_t, TRecord> FTimers;
};
