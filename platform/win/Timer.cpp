/*
 * Keeps a timer's settings and next due time, and tells its message loop whenever either changes
 * so the loop can plan its wait anew.
 */
#include "platform/win/Timer.h"

#include "platform/win/MessageLoop.h"

TTimer::TTimer(TMessageLoop& Loop, unsigned Interval, std::function<void()> OnTimer)
    : FLoop(Loop), FInterval(Interval), FOnTimer(std::move(OnTimer)) {
    FLoop.AddTimer(this);
}

TTimer::~TTimer() {
    FLoop.RemoveTimer(this);
}

void TTimer::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Restart();
}

void TTimer::SetInterval(unsigned Milliseconds) {
    if (Milliseconds == FInterval)
        return;
    FInterval = Milliseconds;
    Restart();
}

void TTimer::SetOnTimer(std::function<void()> OnTimer) {
    FOnTimer = std::move(OnTimer);
    Restart();
}

void TTimer::Restart() {
    // The period always counts from now, so a 200 ms timer restarted at time T fires at T+200 at
    // the earliest.
    FDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(FInterval);
    FLoop.TimersChanged();
}
