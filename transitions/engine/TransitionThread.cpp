/*
 * Runs one device's passes on its own std::thread, bracketed by two empty locks of the device's
 * CSThread, then reports the end by message and by waking an optional loop.
 */
#include "transitions/engine/TransitionThread.h"

#include "platform/win/MessageLoop.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/engine/TransitionTypes.h"

TTETransitionThread::TTETransitionThread(TTETransitionDevice& Device, HWND DoneWindow,
                                         TMessageLoop* DoneLoop)
    : FDevice(Device), FDoneWindow(DoneWindow), FDoneLoop(DoneLoop), FThread([this] { Body(); }) {}

TTETransitionThread::~TTETransitionThread() {
    Join();
}

void TTETransitionThread::Join() {
    if (FThread.joinable())
        FThread.join();
}

void TTETransitionThread::Body() {
    { std::lock_guard start(FDevice.CSThread); }
    Executing = true;
    FDevice.RunOnWorker();
    Executing = false;
    Executed = true;
    { std::lock_guard end(FDevice.CSThread); }
    if (NotifyTermination)
        (void)PostMessage(FDoneWindow, CM_TRANSITIONDONE, 0, 0);
    // The device may go as soon as the GUI thread sees this: nothing of it is touched after.
    Finished = true;
    if (FDoneLoop)
        FDoneLoop->WakeUp();
}
