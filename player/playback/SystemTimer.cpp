/*
 * Runs OnTimer on the GUI thread: the multimedia timer's thread only posts WM_SYSTEMTIMER to the
 * owned window, and WindowProc drops the tick while locked or within one interval of the last
 * SetLock.
 */
#include "player/playback/SystemTimer.h"

#include <chrono>

#include "platform/win/MultimediaTimer.h"
#include "platform/win/TickCount.h"

TSystemTimer::TSystemTimer(TMessageLoop& Loop, TTickCount TickCount)
    : FWindow(Loop, [this](const TMessage& m) { return WindowProc(m); }),
      FTickCount(TickCount ? std::move(TickCount) : TTickCount(GetTickCount)) {}

TSystemTimer::~TSystemTimer() {
    FTimer.reset();
}

void TSystemTimer::SetEnabled(bool Value) {
    if (Value == Enabled())
        return;
    // A non-positive interval leaves no timer, so Enabled stays false.
    if (!Value || FInterval <= 0) {
        FTimer.reset();
        return;
    }
    const HWND window = FWindow.Handle();
    FTimer = std::make_unique<TMultimediaTimer>(std::chrono::milliseconds(FInterval), [window] {
        (void)PostMessage(window, WM_SYSTEMTIMER, 0, 0);
    });
    if (!FTimer->Running())
        FTimer.reset();
}

void TSystemTimer::SetLock(bool Value) {
    FLastLockTime = FTickCount();
    FLock = Value;
}

LRESULT TSystemTimer::WindowProc(const TMessage& Message) {
    if (Message.Msg != WM_SYSTEMTIMER)
        return 0;
    // Unsigned subtraction survives the counter's wrap: locked at 4294967290 and read at 40 gives
    // 46, under a 50 ms interval, so that tick is dropped.
    const std::uint32_t sinceLock = FTickCount() - FLastLockTime;
    if (OnTimer && !FLock && sinceLock >= std::uint32_t(FInterval))
        OnTimer();
    return 0;
}
