#pragma once
// TTETransitionThread: the worker of one threaded run. It starts at once but first waits for the
// device's CSThread, so its body begins only after Execute has finished setting up; it runs the
// passes, ends the run, enters CSThread once more and, unless told not to, posts
// CM_TRANSITIONDONE to the control's window. Its destructor waits for the thread to end.
//
// Threads: made and destroyed on the GUI thread (under the device's CSThread); the flags are read
// from both threads.

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/win/Messages.h"

class TMessageLoop;
class TTETransitionDevice;

class TTETransitionThread {
  public:
    // DoneLoop, when given, is woken once the thread has finished (for a GUI thread waiting for
    // it); the loop outlives the thread.
    TTETransitionThread(TTETransitionDevice& Device, HWND DoneWindow, TMessageLoop* DoneLoop);
    ~TTETransitionThread();
    TTETransitionThread(const TTETransitionThread&) = delete;
    TTETransitionThread& operator=(const TTETransitionThread&) = delete;

    // Waits for the thread to end (once).
    void Join();

    // Held while the worker waits for a synchronised call on the GUI thread.
    std::mutex CSSync;
    // Cleared by an abort that handles the end itself.
    std::atomic<bool> NotifyTermination{true};
    std::atomic<bool> Executing{false};
    std::atomic<bool> Executed{false};
    // Set just before the thread's last action, for waiters that cannot join yet.
    std::atomic<bool> Finished{false};

  private:
    void Body();

    TTETransitionDevice& FDevice;
    HWND FDoneWindow;
    TMessageLoop* FDoneLoop;
    std::thread FThread;
};
