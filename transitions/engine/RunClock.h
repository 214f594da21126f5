#pragma once
// How a run tells time and waits. The real clock reads the monotonic clock and waits on an
// event; a test's clock can advance its own time instead, so frame schedules are checked without
// waiting.
//
// Threads: a clock is read and waited on by the thread that runs the frames; the event is set
// from any thread.

#include <condition_variable>
#include <mutex>

#include "transitions/engine/TransitionPixels.h"

// An event that stays set until reset.
class TTEWaitEvent {
  public:
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until set or Milliseconds pass; whether it is set.
    bool WaitFor(double Milliseconds);

  private:
    mutable std::mutex FLock; // guards FSet
    std::condition_variable FChanged;
    bool FSet = false;
};

class TTERunClock {
  public:
    virtual ~TTERunClock() = default;
    // What the run's stopwatches read.
    virtual const TTEClock& Clock() const = 0;
    // Waits until Wake is set or Milliseconds pass.
    virtual void Wait(TTEWaitEvent& Wake, double Milliseconds) = 0;
};

// The monotonic clock, waiting on the event.
TTERunClock& RealRunClock();
