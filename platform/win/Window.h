#pragma once
// A window: a handle and a message handler, owned by a message loop. Registers in its constructor
// and unregisters in its destructor; messages still queued for it are then dropped, and the
// connections of other processes to it are closed, which fails their waiting sends.
//
// Threads: made, used and destroyed on its loop's thread. The handler runs there too.

#include <string>
#include <sys/types.h>

#include "platform/win/Messages.h"

class TMessageLoop;

class TWindow {
  public:
    // A window of this process only.
    TWindow(TMessageLoop& Loop, TWindowProc Proc);
    // Published = reachable by handle from the other processes of this user. When publishing
    // fails the window still works inside the process; Published() is then false and
    // PublishError() says why.
    enum class TReach { Process, Published };
    TWindow(TMessageLoop& Loop, TWindowProc Proc, TReach Reach);
    ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND Handle() const { return FHandle; }
    bool Published() const { return FPublished; }
    const std::string& PublishError() const { return FPublishError; }

    // Accepts messages from other processes only when they come from this process id (0: from
    // any process of this user). Connections of any other process are closed unread. Set it
    // before the loop next waits, so nothing from another process slips in first.
    void AcceptOnlyFrom(pid_t Pid);

  private:
    TMessageLoop& FLoop;
    HWND FHandle = 0;
    bool FPublished = false;
    std::string FPublishError;
};
