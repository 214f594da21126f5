#pragma once
// A periodic timer with its own thread, for steady periods that must not wait on the message
// load (the playback tick, the animator's repaint and frame counter). The callback runs on the
// timer's thread, once per period (a late wake-up does not repeat it); it should only post a
// message, invalidate a window or count; it must not throw or destroy its own timer.
//
// Starts in its constructor; the destructor stops the timer and returns only after a running
// callback has finished, so the callback's objects may go right after it.
//
// Threads: construct and destroy on any one thread; the callback runs on the timer's thread.

#include <chrono>
#include <functional>
#include <thread>

class TMultimediaTimer {
  public:
    TMultimediaTimer(std::chrono::nanoseconds Period, std::function<void()> Callback);
    ~TMultimediaTimer();
    TMultimediaTimer(const TMultimediaTimer&) = delete;
    TMultimediaTimer& operator=(const TMultimediaTimer&) = delete;

    // False when the system gave no timer; then the callback never runs.
    bool Running() const { return FThread.joinable(); }

  private:
    void Body();

    std::function<void()> FCallback;
    int FTimerFd = -1;
    int FStopFd = -1;
    std::thread FThread;
};
