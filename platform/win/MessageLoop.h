#pragma once
// The message loop of one GUI thread. It owns the thread's windows, timers and input watches and
// serves them in this order: messages sent to its windows (from this process's other threads and
// from other processes), posted messages and queued calls, input (TFdWatch), painting (WM_PAINT
// after InvalidateWindow), timers (TTimer). Waiting is one ppoll() on the loop's descriptors: an
// idle loop uses no CPU.
//
// Threads: a loop belongs to the thread that constructs it (at most one per thread) and every
// member is for that thread, except Quit, Terminated, Synchronize, Queue and WakeUp, which any
// thread may call while the loop exists. The windows, timers and watches of a loop must be gone
// before it is destroyed; destroying it fails every call still waiting for it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/win/BufferPool.h"
#include "platform/win/Messages.h"

class TConnection;
class TLoopQueue;
class TSentCall;
class TTimer;
class TFdWatch;
class TWindow;
struct TMessageFrame;
struct TFrameHeader;
struct TPosted;

class TMessageLoop {
  public:
    using TDuration = std::chrono::steady_clock::duration;
    static constexpr TDuration Forever = TDuration::max();

    TMessageLoop();
    ~TMessageLoop();
    TMessageLoop(const TMessageLoop&) = delete;
    TMessageLoop& operator=(const TMessageLoop&) = delete;

    // The calling thread's loop, or none.
    static TMessageLoop* Current();

    // Handles messages until Quit; returns its code.
    int Run();
    // Handles the messages pending now, without waiting for more.
    void ProcessMessages();
    // Waits until something can be handled or Timeout passes, then handles what is pending.
    // Returns whether anything was handled.
    bool HandleMessage(TDuration Timeout);
    // Waits until Done() holds or Timeout passes, handling only sent messages and Synchronize
    // calls meanwhile (as a send does while it waits), or until the interrupt descriptor is
    // readable. Done is checked after every event; whoever makes it true from another thread calls
    // WakeUp. Returns Done().
    bool WaitServingSent(const std::function<bool()>& Done, TDuration Timeout);
    // Drops the posted messages Msg of a window that wait in the queue; returns how many.
    std::size_t RemovePostedMessages(HWND Window, UINT Msg);
    // Where exceptions from handlers, timers and watches go; by default to standard error.
    void SetOnException(std::function<void(std::exception_ptr)> OnException);
    // A descriptor (a termination signal's) whose becoming readable ends every wait for a reply
    // at once, the send failing as timed out: a peer that stopped answering cannot keep the thread
    // from the watch that ends it. -1, the default, for none. The descriptor stays the caller's.
    void SetInterruptFd(int Fd) { FInterruptFd = Fd; }

    // Any thread.
    void Quit(int ExitCode);
    bool Terminated() const;
    // Runs Call on the loop's thread among its sent messages and waits for it; an exception it
    // throws is rethrown here. A loop thread calling its own loop runs Call at once. While
    // waiting, a caller that has a loop serves its own sent messages. False when the loop
    // closed before running Call.
    bool Synchronize(std::function<void()> Call);
    // Runs Call on the loop's thread among its posted messages; never waits. False when closed.
    bool Queue(std::function<void()> Call);
    void WakeUp();

  private:
    friend class TWindow;
    friend class TTimer;
    friend class TFdWatch;
    friend TSendResult SendMessage(HWND, UINT, WPARAM, LPARAM, std::chrono::milliseconds);
    friend TSendResult SendCopyData(HWND, WPARAM, std::int64_t, std::span<const std::uint8_t>,
                                    std::chrono::milliseconds);
    friend bool SendNotifyMessage(HWND, UINT, WPARAM, LPARAM);
    friend TSendStatus SendNotifyCopyData(HWND, WPARAM, std::int64_t, std::vector<std::uint8_t>);
    friend bool PostMessage(HWND, UINT, WPARAM, LPARAM);

    using TClock = std::chrono::steady_clock;

    struct TWindowRecord {
        HWND Handle = 0;
        TWindowProc Proc;
        int ListenFd = -1;
        pid_t OnlyFrom = 0;
    };
    struct TRemoteSent {
        std::shared_ptr<TConnection> Connection;
        std::unique_ptr<TMessageFrame> Frame;
    };
    struct TReply {
        TSendStatus Status;
        LRESULT Result;
    };
    enum class TWaitMode { All, SentOnly };
    // The descriptors of one wait, with what each stands for, in this order: the wake-up
    // eventfd, the timerfd (All only), listeners, connections, watches (All only).
    struct TPollSet {
        std::vector<pollfd> Fds;
        std::vector<std::shared_ptr<TWindowRecord>> Listeners;
        std::vector<std::shared_ptr<TConnection>> Connections;
        std::vector<TFdWatch*> Watches;
    };

    // Windows (TWindow).
    HWND AddWindow(TWindowProc Proc, bool Publish, std::string& Error);
    void RemoveWindow(HWND Window);
    void SetOnlyFrom(HWND Window, pid_t Pid);

    // Timers and watches.
    void AddTimer(TTimer* Timer);
    void RemoveTimer(TTimer* Timer);
    void TimersChanged();
    void AddWatch(TFdWatch* Watch);
    void RemoveWatch(TFdWatch* Watch);

    // Sending.
    static TSendResult Send(const TMessage& Message, TDuration Timeout);
    LRESULT Deliver(HWND Window, const TMessage& Message);
    // Hands a call to another thread's loop and waits for it (serving this thread's sent
    // messages when it has a loop).
    static TSendResult SendToThread(const std::shared_ptr<TLoopQueue>& Target,
                                    const std::shared_ptr<TSentCall>& Call, TDuration Timeout);
    TSendResult SendRemote(TFrameHeader Header, std::span<const std::uint8_t> Payload,
                           TDuration Timeout);
    bool QueueRemote(const TFrameHeader& Header, std::vector<std::uint8_t> Payload = {});
    std::shared_ptr<TConnection> ConnectionTo(HWND Window);

    // Waiting and dispatching.
    bool Step(TClock::time_point Deadline);
    void WaitIO(TClock::time_point Deadline, TWaitMode Mode);
    TPollSet CollectPollSet(TWaitMode Mode);
    void ServeReady(const TPollSet& Set, TWaitMode Mode);
    void Accept(TWindowRecord& Record);
    void ReadFrom(const std::shared_ptr<TConnection>& Connection);
    void Route(const std::shared_ptr<TConnection>& Connection, TMessageFrame&& Frame);
    bool HasPending();
    bool DispatchPass();
    bool DispatchSent();
    void DispatchThreadCall(TSentCall& Call);
    void DispatchRemote(TRemoteSent& Sent);
    void DispatchPosted(TPosted& Posted);
    bool DispatchInput();
    bool DispatchPaint();
    bool FireTimers();
    void Guard(const std::function<void()>& Action);
    void HandleException(std::exception_ptr Error);
    bool Interrupted() const;
    void SweepConnections();

    std::shared_ptr<TLoopQueue> FQueue;
    std::thread::id FThread;
    int FTimerFd = -1;
    std::unordered_map<HWND, std::shared_ptr<TWindowRecord>> FWindows;
    std::vector<std::shared_ptr<TConnection>> FConnections;
    std::unordered_map<HWND, std::shared_ptr<TConnection>> FOutgoing;
    std::deque<TRemoteSent> FRemoteSent;
    std::unordered_map<std::uint32_t, std::optional<TReply>> FAwaited; // by serial
    std::uint32_t FSerial = 0;
    std::vector<TTimer*> FTimers;
    std::uint64_t FTimerPass = 0;
    std::vector<TFdWatch*> FWatches;
    TBufferPool FBuffers;
    std::function<void(std::exception_ptr)> FOnException;
    int FInterruptFd = -1;
};
