/*
 * Registers the watch with its loop at construction and removes it at destruction, so the loop
 * holds it only while it exists.
 */
#include "platform/win/FdWatch.h"

#include "platform/win/MessageLoop.h"

TFdWatch::TFdWatch(TMessageLoop& Loop, int Fd, std::function<void()> OnReady)
    : FLoop(Loop), FFd(Fd), FOnReady(std::move(OnReady)) {
    FLoop.AddWatch(this);
}

TFdWatch::~TFdWatch() {
    FLoop.RemoveWatch(this);
}
