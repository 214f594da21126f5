#pragma once
// The part of a message loop that other threads reach: its queue of sent calls, its posted
// messages, the windows waiting to be painted, the quit request and the wake-up eventfd. It is
// shared (std::shared_ptr) so that a thread that found a loop can still queue to it safely while
// the loop goes away; a closed queue refuses everything and fails every waiting call.
//
// Lock: FLock guards every F field but FWakeFd (set once). TSentCall::FLock guards the call's
// outcome. Order: a TLoopQueue lock is never held while taking a TSentCall lock or the window
// registry lock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/Messages.h"

class TLoopQueue;

// A message sent from another thread of this process, or a Synchronize call. The sender waits on
// it (unless it is a notification); the loop completes it.
class TSentCall {
  public:
    HWND Window = 0;
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    std::int64_t DwData = 0;
    std::vector<std::uint8_t> Payload;  // WM_COPYDATA: the receiver's copy
    std::function<void()> Call;         // set for Synchronize
    std::shared_ptr<TLoopQueue> Waiter; // woken on completion; none for a thread without a loop

    // Loop thread: records the outcome and wakes the sender.
    void Complete(TSendStatus Status, LRESULT Result, std::exception_ptr Error = {});
    // Sender: whether it completed; waiting without a loop (false on timeout).
    bool Done() const;
    bool WaitDone(std::chrono::steady_clock::time_point Deadline) const;
    // Sender: gives up; a call not yet started is then skipped.
    void Abandon();
    bool Abandoned() const;

    TSendStatus Status() const;
    LRESULT Result() const;
    std::exception_ptr Error() const;

  private:
    mutable std::mutex FLock;
    mutable std::condition_variable FDoneChanged;
    bool FDone = false;
    bool FAbandoned = false;
    TSendStatus FStatus = TSendStatus::NoWindow;
    LRESULT FResult = 0;
    std::exception_ptr FError;
};

// A posted message, or a function queued to run on the loop's thread.
struct TPosted {
    HWND Window = 0;
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    std::function<void()> Call;
};

class TLoopQueue {
  public:
    TLoopQueue();
    ~TLoopQueue();
    TLoopQueue(const TLoopQueue&) = delete;
    TLoopQueue& operator=(const TLoopQueue&) = delete;

    // Any thread. False when the loop is closed.
    bool PushSent(std::shared_ptr<TSentCall> Call);
    bool PushPosted(TPosted Posted);
    bool Invalidate(HWND Window);
    void Quit(int ExitCode);
    void Wake();

    // Loop thread.
    int WakeFd() const { return FWakeFd; }
    void ClearWake();
    std::shared_ptr<TSentCall> PopSent();
    bool PopPosted(TPosted& Posted);
    std::size_t PostedCount() const;
    std::size_t RemovePosted(HWND Window, UINT Msg);
    std::vector<HWND> TakeInvalid();
    bool HasWork() const; // anything to dispatch besides timers and input
    std::optional<int> QuitCode() const;
    // Refuses further work and fails every call still queued.
    void Close();

  private:
    mutable std::mutex FLock;
    bool FClosed = false;
    std::deque<std::shared_ptr<TSentCall>> FSent;
    std::deque<TPosted> FPosted;
    std::vector<HWND> FInvalid;
    std::optional<int> FQuitCode;
    int FWakeFd = -1;
};
