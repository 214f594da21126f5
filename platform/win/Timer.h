#pragma once
// A timer of the message loop: while enabled, with a positive interval and a handler, it calls
// OnTimer on the loop's thread every Interval milliseconds, after the loop has handled the sent
// and posted messages, input and painting. Late firings are not caught up: a timer fires at most
// once per pass of the loop. Enabling it (when it was disabled), changing its interval or its
// handler starts the period anew; enabling it again while enabled changes nothing. Registers with
// the loop in its constructor, unregisters in its destructor; a handler may disable or destroy its
// own timer.
//
// Threads: the loop's thread only.

#include <chrono>
#include <cstdint>
#include <functional>

class TMessageLoop;

class TTimer {
  public:
    // Disabled until enabled.
    explicit TTimer(TMessageLoop& Loop, unsigned Interval = 1000,
                    std::function<void()> OnTimer = {});
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Milliseconds);
    void SetOnTimer(std::function<void()> OnTimer);

  private:
    friend class TMessageLoop;
    bool Running() const { return FEnabled && FInterval > 0 && FOnTimer; }
    void Restart();

    TMessageLoop& FLoop;
    unsigned FInterval;
    bool FEnabled = false;
    std::function<void()> FOnTimer;
    std::chrono::steady_clock::time_point FDue;
    std::uint64_t FPass = 0; // the loop's pass in which it last fired
};
