#pragma once
// An input source of the message loop: while it exists, the loop calls OnReady on its thread
// whenever the descriptor is readable, after sent and posted messages and before painting and
// timers. OnReady must consume what is readable (the watch is level-triggered). Sends that wait
// for a reply do not serve watches. The descriptor stays the caller's.
//
// Threads: the loop's thread only.

#include <functional>

class TMessageLoop;

class TFdWatch {
  public:
    TFdWatch(TMessageLoop& Loop, int Fd, std::function<void()> OnReady);
    ~TFdWatch();
    TFdWatch(const TFdWatch&) = delete;
    TFdWatch& operator=(const TFdWatch&) = delete;

    int Fd() const { return FFd; }

  private:
    friend class TMessageLoop;
    TMessageLoop& FLoop;
    int FFd;
    std::function<void()> FOnReady;
    bool FReady = false;
};
