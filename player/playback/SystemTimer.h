#pragma once
// TSystemTimer: the periodic tick of the playback engine. A multimedia timer keeps a steady
// period whatever the message load, but its thread only posts WM_SYSTEMTIMER to the component's
// own window; the event itself runs on the GUI thread. While Lock is set, and for one period after
// the lock last changed, a tick is dropped, so a handler that serves messages while it waits (for
// the renderer) is not entered again, and the first tick after it waits a whole period.
//
// Threads: made, used and destroyed on its loop's thread; only the post happens on the timer's
// thread. Destroying it while enabled stops the posts (a tick already queued is dropped with the
// window).

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win/Messages.h"
#include "platform/win/Window.h"

class TMessageLoop;
class TMultimediaTimer;

constexpr UINT WM_SYSTEMTIMER = 0x8004;

class TSystemTimer {
  public:
    using TTickCount = std::function<std::uint32_t()>;

    // TickCount reads the system's millisecond counter (GetTickCount unless a test gives its own).
    explicit TSystemTimer(TMessageLoop& Loop, TTickCount TickCount = {});
    ~TSystemTimer();
    TSystemTimer(const TSystemTimer&) = delete;
    TSystemTimer& operator=(const TSystemTimer&) = delete;

    HWND Handle() const { return FWindow.Handle(); }

    // Takes effect at the next enabling.
    int Interval() const { return FInterval; }
    void SetInterval(int Milliseconds) { FInterval = Milliseconds; }
    // True while the multimedia timer runs. Enabling it twice starts one timer.
    bool Enabled() const { return FTimer != nullptr; }
    void SetEnabled(bool Value);
    bool Lock() const { return FLock; }
    void SetLock(bool Value);
    std::function<void()> OnTimer;

  private:
    LRESULT WindowProc(const TMessage& Message);

    TWindow FWindow;
    TTickCount FTickCount;
    std::unique_ptr<TMultimediaTimer> FTimer;
    bool FLock = false;
    int FInterval = 50;
    std::uint32_t FLastLockTime = 0;
};
