/*
 * Runs one thread's message loop over Linux descriptors. Each turn waits in WaitIO, which polls
 * the wake-up eventfd, the timerfd, window listeners, connections and watches, and only does I/O.
 * DispatchPass then runs the handlers in a fixed order. Other threads reach the loop only through
 * the shared TLoopQueue. Other processes reach it through Unix sockets named by window handle:
 * incoming frames are routed to the queues and replies go to FAwaited slots by serial. Sends block
 * in WaitServingSent, which keeps serving this thread's own sent messages so that two loops
 * sending to each other do not deadlock.
 */
#include "platform/win/MessageLoop.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

#include "platform/win/Connection.h"
#include "platform/win/FdWatch.h"
#include "platform/win/LoopQueue.h"
#include "platform/win/RunFolder.h"
#include "platform/win/Timer.h"
#include "platform/win/WindowRegistry.h"

namespace {

// Set by the constructor and cleared by the destructor. It is what SendToThread uses to tell
// whether the sending thread has a loop to serve while it waits.
thread_local TMessageLoop* CurrentLoop = nullptr;

using TClock = std::chrono::steady_clock;

// Socket names taken by other processes (or left by ones that died) are skipped; this many in a
// row means something else is wrong.
constexpr int MaxPublishAttempts = 100;

// Turns a relative timeout into an absolute deadline without overflow. Forever, or anything that
// would pass time_point::max(), becomes max(), which WaitIO treats as "no timeout". A negative
// timeout becomes "now".
TClock::time_point DeadlineAfter(TMessageLoop::TDuration Timeout) {
    const TClock::time_point now = TClock::now();
    if (Timeout >= TClock::time_point::max() - now)
        return TClock::time_point::max();
    return now + std::max(Timeout, TMessageLoop::TDuration::zero());
}

// Splits a duration into whole seconds and the nanosecond remainder; for example 1.5 s gives {1,
// 500000000}.
timespec ToTimespec(TClock::duration d) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(nanos.count())};
}

// The fallback used when no OnException handler is set, or when that handler throws.
void ReportException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unhandled exception in a message handler: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception in a message handler\n");
    }
}

// A listening socket named by the handle; -1 with errno set when it cannot be made.
int ListenAs(HWND handle) {
    // The terminating null is copied along with the path, so sun_path is a C string.
    const std::string path = WindowSocketPath(handle);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        // errno is saved across close() because AddWindow checks it for EADDRINUSE.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

TMessageLoop::TMessageLoop()
    : FQueue(std::make_shared<TLoopQueue>()), FThread(std::this_thread::get_id()),
      FTimerFd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    // The wake eventfd is created by TLoopQueue. Either descriptor failing makes construction
    // throw with the errno of the failed call.
    if (FQueue->WakeFd() < 0 || FTimerFd < 0)
        throw std::system_error(errno, std::generic_category(), "message loop");
    if (CurrentLoop)
        throw std::logic_error("a thread has at most one message loop");
    // From here on, Current() on this thread returns this loop.
    CurrentLoop = this;
}

TMessageLoop::~TMessageLoop() {
    // With assertions off, windows still registered are removed anyway, so their socket files are
    // unlinked.
    assert(FWindows.empty() && FTimers.empty() && FWatches.empty());
    while (!FWindows.empty())
        RemoveWindow(FWindows.begin()->first);
    // After Close, other threads can no longer queue to the loop, and calls still waiting in it
    // are failed.
    FQueue->Close();
    // Posts and notifications to other processes get one last chance to leave.
    for (const auto& connection : FConnections)
        if (!connection->Incoming())
            connection->Flush();
    // Connections are dropped only after the flush above.
    FRemoteSent.clear();
    FConnections.clear();
    FOutgoing.clear();
    ::close(FTimerFd);
    if (CurrentLoop == this)
        CurrentLoop = nullptr;
}

// Static; it answers for the calling thread only.
TMessageLoop* TMessageLoop::Current() {
    return CurrentLoop;
}

// ---- running -------------------------------------------------------------------------------

int TMessageLoop::Run() {
    // The quit code is checked before every step, so a Quit made by a handler ends Run after the
    // pass that made it.
    for (;;) {
        if (const auto code = FQueue->QuitCode())
            return *code;
        Step(TClock::time_point::max());
    }
}

void TMessageLoop::ProcessMessages() {
    // A deadline of time_point::min() makes WaitIO poll with a zero timeout: ready I/O is taken
    // in, but nothing is waited for.
    WaitIO(TClock::time_point::min(), TWaitMode::All);
    DispatchPass();
}

bool TMessageLoop::HandleMessage(TDuration Timeout) {
    // Step may handle only I/O (a reply, a wake-up) and dispatch nothing, so the loop repeats
    // until something is dispatched or the deadline passes.
    const TClock::time_point deadline = DeadlineAfter(Timeout);
    for (;;) {
        if (Step(deadline))
            return true;
        if (TClock::now() >= deadline)
            return false;
    }
}

// Done is checked before each sent call is served. Only when no sent work remains does the
// deadline or interrupt end the wait, and even then Done() is returned, so a reply that already
// came still counts.
bool TMessageLoop::WaitServingSent(const std::function<bool()>& Done, TDuration Timeout) {
    const TClock::time_point deadline = DeadlineAfter(Timeout);
    while (!Done()) {
        if (DispatchSent())
            continue;
        if (TClock::now() >= deadline || Interrupted())
            return Done();
        // SentOnly leaves out the timerfd and the watches. Connections are still read, so replies
        // arrive in FAwaited.
        WaitIO(deadline, TWaitMode::SentOnly);
    }
    return true;
}

bool TMessageLoop::Interrupted() const {
    pollfd interrupt{FInterruptFd, POLLIN, 0};
    // The poll is skipped when no interrupt descriptor is set. A zero timeout only tests
    // readiness; the descriptor is never read, so it stays readable.
    return FInterruptFd >= 0 && ::poll(&interrupt, 1, 0) > 0;
}

bool TMessageLoop::Step(TClock::time_point Deadline) {
    // With work already pending the wait has a zero timeout, so sockets are still read between
    // passes.
    WaitIO(HasPending() ? TClock::time_point::min() : Deadline, TWaitMode::All);
    return DispatchPass();
}

std::size_t TMessageLoop::RemovePostedMessages(HWND Window, UINT Msg) {
    return FQueue->RemovePosted(Window, Msg);
}

void TMessageLoop::SetOnException(std::function<void(std::exception_ptr)> OnException) {
    FOnException = std::move(OnException);
}

void TMessageLoop::Quit(int ExitCode) {
    FQueue->Quit(ExitCode);
}

bool TMessageLoop::Terminated() const {
    return FQueue->QuitCode().has_value();
}

void TMessageLoop::WakeUp() {
    FQueue->Wake();
}

bool TMessageLoop::Synchronize(std::function<void()> Call) {
    // On the loop's own thread, Call runs directly and its exceptions propagate as usual.
    if (std::this_thread::get_id() == FThread) {
        Call();
        return true;
    }
    auto call = std::make_shared<TSentCall>();
    call->Call = std::move(Call);
    // A closed queue refuses the call, and the result then carries NoWindow.
    const TSendResult result = SendToThread(FQueue, call, Forever);
    // The error is set by DispatchThreadCall when Call threw on the loop's thread.
    if (const std::exception_ptr error = call->Error())
        std::rethrow_exception(error);
    return result.Ok();
}

bool TMessageLoop::Queue(std::function<void()> Call) {
    TPosted posted;
    posted.Call = std::move(Call);
    // PushPosted refuses when the queue is closed.
    return FQueue->PushPosted(std::move(posted));
}

// ---- windows -------------------------------------------------------------------------------

HWND TMessageLoop::AddWindow(TWindowProc Proc, bool Publish, std::string& Error) {
    auto record = std::make_shared<TWindowRecord>();
    record->Proc = std::move(Proc);
    TWindowRegistry& registry = TWindowRegistry::Instance();
    // Each pass takes a new handle from the registry. A bind that fails with EADDRINUSE means a
    // socket with that name exists already, so that handle is given back and another is tried, up
    // to MaxPublishAttempts.
    for (int attempt = 1;; ++attempt) {
        record->Handle = registry.Add(FQueue);
        if (!Publish)
            break;
        if (RunFolder().empty()) {
            Error = "no run folder: " + RunFolderError();
            // The window is still added, unpublished, with ListenFd -1, and Error says why.
            break;
        }
        record->ListenFd = ListenAs(record->Handle);
        if (record->ListenFd >= 0)
            break;
        // Example: the 100th EADDRINUSE in a row, or any other errno, ends the loop with the error
        // text. The handle is kept and the window is not published.
        if (errno != EADDRINUSE || attempt == MaxPublishAttempts) {
            Error = WindowSocketPath(record->Handle) + ": " + std::strerror(errno);
            break;
        }
        registry.Remove(record->Handle);
    }
    // Every path out of the loop records the window, whether or not it was published.
    FWindows[record->Handle] = record;
    return record->Handle;
}

void TMessageLoop::RemoveWindow(HWND Window) {
    // The handle leaves the process-wide registry even when this loop has no record of it.
    TWindowRegistry::Instance().Remove(Window);
    const auto it = FWindows.find(Window);
    if (it == FWindows.end())
        return;
    // A copy keeps the record alive after erase so its listener can still be closed.
    const std::shared_ptr<TWindowRecord> record = it->second;
    FWindows.erase(it);
    if (record->ListenFd >= 0) {
        ::unlink(WindowSocketPath(Window).c_str());
        ::close(record->ListenFd);
        // ListenFd is reset because a TPollSet may still hold this record; ServeReady skips
        // records with -1.
        record->ListenFd = -1;
    }
    for (const auto& connection : FConnections)
        if (connection->Incoming() && connection->Window() == Window)
            connection->Close();
}

void TMessageLoop::SetOnlyFrom(HWND Window, pid_t Pid) {
    const auto it = FWindows.find(Window);
    if (it == FWindows.end())
        return;
    // Pid 0 lifts the restriction and closes nothing. A nonzero Pid closes this window's incoming
    // connections from any other process. Route checks again for frames read later.
    it->second->OnlyFrom = Pid;
    for (const auto& connection : FConnections)
        if (connection->Incoming() && connection->Window() == Window && Pid != 0 &&
            connection->PeerPid() != Pid)
            connection->Close();
}

// ---- timers and watches --------------------------------------------------------------------

void TMessageLoop::AddTimer(TTimer* Timer) {
    FTimers.push_back(Timer);
}

void TMessageLoop::RemoveTimer(TTimer* Timer) {
    // The timerfd is re-armed so that it no longer fires for the removed timer.
    std::erase(FTimers, Timer);
    TimersChanged();
}

// Arms the timerfd for the earliest running timer (steady_clock counts CLOCK_MONOTONIC).
void TMessageLoop::TimersChanged() {
    // When no timer is running, spec stays all zero and timerfd_settime disarms the timer.
    TClock::time_point earliest = TClock::time_point::max();
    for (const TTimer* timer : FTimers)
        if (timer->Running() && timer->FDue < earliest)
            earliest = timer->FDue;
    itimerspec spec{};
    if (earliest != TClock::time_point::max()) {
        // With TFD_TIMER_ABSTIME, the due time since the steady_clock epoch is the absolute
        // CLOCK_MONOTONIC time.
        spec.it_value = ToTimespec(earliest.time_since_epoch());
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
            spec.it_value.tv_nsec = 1; // zero would disarm
    }
    ::timerfd_settime(FTimerFd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void TMessageLoop::AddWatch(TFdWatch* Watch) {
    FWatches.push_back(Watch);
}

void TMessageLoop::RemoveWatch(TFdWatch* Watch) {
    std::erase(FWatches, Watch);
}

// ---- sending -------------------------------------------------------------------------------

LRESULT TMessageLoop::Deliver(HWND Window, const TMessage& Message) {
    // An unknown window yields 0, the same as a handler that threw, since Guard swallows the
    // exception and result keeps its initial 0.
    const auto it = FWindows.find(Window);
    if (it == FWindows.end())
        return 0;
    // Held so that a handler may destroy its own window.
    const std::shared_ptr<TWindowRecord> record = it->second;
    LRESULT result = 0;
    Guard([&] { result = record->Proc(Message); });
    return result;
}

TSendResult TMessageLoop::SendToThread(const std::shared_ptr<TLoopQueue>& Target,
                                       const std::shared_ptr<TSentCall>& Call, TDuration Timeout) {
    TMessageLoop* caller = Current();
    // Naming the caller's queue as waiter lets completion wake the caller's ppoll. A thread
    // without a loop blocks on the call's condition variable instead.
    Call->Waiter = caller ? caller->FQueue : nullptr;
    if (!Target->PushSent(Call))
        return {TSendStatus::NoWindow, 0};
    const bool done = caller ? caller->WaitServingSent([&] { return Call->Done(); }, Timeout)
                             : Call->WaitDone(DeadlineAfter(Timeout));
    if (!done) {
        // An abandoned call still waiting is skipped by the target loop. One that has already run
        // keeps its result, but nobody reads it.
        Call->Abandon();
        return {TSendStatus::TimedOut, 0};
    }
    return {Call->Status(), Call->Result()};
}

TSendResult TMessageLoop::SendRemote(TFrameHeader Header, std::span<const std::uint8_t> Payload,
                                     TDuration Timeout) {
    const std::shared_ptr<TConnection> connection = ConnectionTo(Header.Window);
    if (!connection)
        return {TSendStatus::NoWindow, 0};
    // The serial wraps around after 2^32 sends.
    const std::uint32_t serial = ++FSerial;
    Header.Kind = std::uint32_t(TFrameKind::Send);
    Header.Serial = serial;
    // The empty slot marks the serial as awaited. Route fills only a slot that exists and is
    // empty, so a reply arriving after the erase below is dropped.
    FAwaited[serial].reset();
    connection->Queue(Header, Payload);
    connection->Flush();
    // The wait also ends when the connection dies, so a vanished peer fails the send at once
    // instead of at the timeout.
    WaitServingSent([&] { return FAwaited[serial].has_value() || connection->Dead(); }, Timeout);
    const std::optional<TReply> reply = FAwaited[serial];
    FAwaited.erase(serial);
    if (reply)
        return {reply->Status, reply->Result};
    if (connection->Dead())
        return {TSendStatus::PeerGone, 0};
    // The caller's bytes must not stay queued once it returns.
    connection->Withdraw(serial);
    return {TSendStatus::TimedOut, 0};
}

bool TMessageLoop::QueueRemote(const TFrameHeader& Header, std::vector<std::uint8_t> Payload) {
    const std::shared_ptr<TConnection> connection = ConnectionTo(Header.Window);
    if (!connection)
        return false;
    connection->Queue(Header, std::move(Payload));
    // Nothing waits for a reply. The result only reflects the first attempt to write.
    return connection->Flush();
}

std::shared_ptr<TConnection> TMessageLoop::ConnectionTo(HWND Window) {
    const auto it = FOutgoing.find(Window);
    // A dead outgoing connection is replaced with a new one. The dead one leaves FConnections at
    // the next SweepConnections.
    if (it != FOutgoing.end() && !it->second->Dead())
        return it->second;
    std::shared_ptr<TConnection> connection = TConnection::Connect(Window);
    if (!connection)
        return nullptr;
    FOutgoing[Window] = connection;
    // Listing it in FConnections puts it in the poll set, which is how replies to it are read.
    FConnections.push_back(connection);
    return connection;
}

// ---- waiting -------------------------------------------------------------------------------

bool TMessageLoop::HasPending() {
    // True means Step must not block: queued or remote sent work, a watch marked ready, or a
    // running timer already due.
    if (FQueue->HasWork() || !FRemoteSent.empty())
        return true;
    for (const TFdWatch* watch : FWatches)
        if (watch->FReady)
            return true;
    const TClock::time_point now = TClock::now();
    for (const TTimer* timer : FTimers)
        if (timer->Running() && timer->FDue <= now)
            return true;
    return false;
}

// One ppoll over everything the mode serves, then the I/O that became possible: accepting,
// reading frames into the queues, writing queued frames. No handler runs in here.
void TMessageLoop::WaitIO(TClock::time_point Deadline, TWaitMode Mode) {
    // Dead connections are dropped before polling, so no closed descriptor is handed to ppoll.
    SweepConnections();
    TPollSet set = CollectPollSet(Mode);
    timespec timeout{};
    const timespec* wait = nullptr;
    // No timeout pointer means ppoll waits without limit. A deadline already past gives a zero
    // timeout.
    if (Deadline != TClock::time_point::max()) {
        const TClock::time_point now = TClock::now();
        timeout = ToTimespec(Deadline > now ? Deadline - now : TClock::duration::zero());
        wait = &timeout;
    }
    // On an error or a signal (ppoll returns -1), or on a timeout, nothing is served this turn.
    if (::ppoll(set.Fds.data(), set.Fds.size(), wait, nullptr) > 0)
        ServeReady(set, Mode);
}

TMessageLoop::TPollSet TMessageLoop::CollectPollSet(TWaitMode Mode) {
    TPollSet set;
    // The order of the pushes must match the index walk in ServeReady. The wake fd is always at
    // index 0.
    set.Fds.push_back({FQueue->WakeFd(), POLLIN, 0});
    if (Mode == TWaitMode::All)
        set.Fds.push_back({FTimerFd, POLLIN, 0});
    for (const auto& [handle, record] : FWindows)
        if (record->ListenFd >= 0) {
            set.Fds.push_back({record->ListenFd, POLLIN, 0});
            set.Listeners.push_back(record);
        }
    for (const auto& connection : FConnections) {
        const short events = short(POLLIN | (connection->WantsWrite() ? POLLOUT : 0));
        set.Fds.push_back({connection->Fd(), events, 0});
        set.Connections.push_back(connection);
    }
    if (Mode == TWaitMode::All)
        for (TFdWatch* watch : FWatches) {
            set.Fds.push_back({watch->FFd, POLLIN, 0});
            set.Watches.push_back(watch);
        }
    // Only wakes the wait; WaitServingSent looks at it.
    if (Mode == TWaitMode::SentOnly && FInterruptFd >= 0)
        set.Fds.push_back({FInterruptFd, POLLIN, 0});
    return set;
}

void TMessageLoop::ServeReady(const TPollSet& Set, TWaitMode Mode) {
    std::size_t i = 0;
    // i follows the layout built by CollectPollSet: the timerfd slot exists only in All mode.
    if (Set.Fds[i++].revents)
        FQueue->ClearWake();
    if (Mode == TWaitMode::All && Set.Fds[i++].revents) {
        std::uint64_t expirations = 0;
        // Reading clears the timerfd's readiness so ppoll does not keep returning. The expiration
        // count is not needed, because FireTimers compares due times with the clock.
        [[maybe_unused]] const ssize_t n = ::read(FTimerFd, &expirations, sizeof(expirations));
    }
    for (const auto& record : Set.Listeners)
        if (Set.Fds[i++].revents && record->ListenFd >= 0)
            Accept(*record);
    for (const auto& connection : Set.Connections) {
        const short revents = Set.Fds[i++].revents;
        // Pending output is written before input is read. The Dead checks skip a connection that a
        // flush or read has just ended.
        if ((revents & POLLOUT) && !connection->Dead())
            connection->Flush();
        if ((revents & (POLLIN | POLLHUP | POLLERR)) && !connection->Dead())
            ReadFrom(connection);
    }
    for (TFdWatch* watch : Set.Watches)
        if (Set.Fds[i++].revents)
            watch->FReady = true;
}

void TMessageLoop::Accept(TWindowRecord& Record) {
    // The listener is non-blocking, so accept is repeated until it fails with anything but EINTR
    // or ECONNABORTED, which empties the backlog.
    for (;;) {
        const int fd = ::accept4(Record.ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ucred peer{};
        socklen_t length = sizeof(peer);
        // SO_PEERCRED gives the connecting process's credentials. Only the same effective user,
        // and the OnlyFrom process when one is set, is kept.
        const bool trusted = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                             peer.uid == ::geteuid() &&
                             (Record.OnlyFrom == 0 || peer.pid == Record.OnlyFrom);
        if (!trusted) {
            ::close(fd);
            continue;
        }
        FConnections.push_back(std::make_shared<TConnection>(fd, peer.pid, Record.Handle, true));
    }
}

void TMessageLoop::ReadFrom(const std::shared_ptr<TConnection>& Connection) {
    // Each complete frame read is passed to Route. Payload buffers come from FBuffers, and
    // DispatchRemote gives them back.
    Connection->ReadAvailable(FBuffers,
                              [&](TMessageFrame&& frame) { Route(Connection, std::move(frame)); });
    // The window hears of a peer that broke the exchange, which a closed connection alone would
    // not tell it: the peer may go on living and never answer.
    if (Connection->Malformed() && Connection->Incoming() &&
        FWindows.contains(Connection->Window()))
        FQueue->PushPosted(
            {Connection->Window(), WM_MALFORMED_FRAME, WPARAM(Connection->PeerPid()), 0, {}});
}

// Replies go to the send waiting for them; requests go to the queues, after the window's
// process restriction is applied once more (it may have been set after the connection came).
void TMessageLoop::Route(const std::shared_ptr<TConnection>& Connection, TMessageFrame&& Frame) {
    const TFrameHeader& header = Frame.Header;
    // On a connection this loop opened, every frame is taken as a reply.
    if (!Connection->Incoming()) {
        const auto it = FAwaited.find(header.Serial);
        if (it != FAwaited.end() && !it->second) {
            // Msg carries the send status and WParam the handler's result. A status number past
            // TooLarge is read as PeerGone.
            const bool known = header.Msg <= std::uint32_t(TSendStatus::TooLarge);
            it->second =
                TReply{known ? TSendStatus(header.Msg) : TSendStatus::PeerGone, header.WParam};
        }
        return;
    }
    const auto window = FWindows.find(Connection->Window());
    if (window == FWindows.end() ||
        (window->second->OnlyFrom != 0 && window->second->OnlyFrom != Connection->PeerPid())) {
        Connection->Close();
        return;
    }
    // Posted frames bypass FRemoteSent and queue behind this thread's posts.
    if (header.Kind == std::uint32_t(TFrameKind::Post)) {
        FQueue->PushPosted({header.Window, header.Msg, header.WParam, header.LParam, {}});
        return;
    }
    // Sends are kept with their connection so DispatchRemote can answer on it. The frame is moved
    // to the heap so the deque holds only the pointer.
    FRemoteSent.push_back({Connection, std::make_unique<TMessageFrame>(std::move(Frame))});
}

void TMessageLoop::SweepConnections() {
    // A connection still held by FRemoteSent or a TPollSet stays alive until those let go of it.
    std::erase_if(FConnections, [](const auto& connection) { return connection->Dead(); });
    std::erase_if(FOutgoing, [](const auto& entry) { return entry.second->Dead(); });
}

// ---- dispatching ---------------------------------------------------------------------------

bool TMessageLoop::DispatchPass() {
    bool any = false;
    while (DispatchSent())
        any = true;
    // The count is taken once, so posts made by handlers wait for the next pass. Example: 3 posted
    // at the start and 1 posted by a handler means 3 dispatched now.
    for (std::size_t n = FQueue->PostedCount(); n > 0; --n) {
        TPosted posted;
        if (!FQueue->PopPosted(posted))
            break;
        DispatchPosted(posted);
        any = true;
        // Sent calls are drained after each posted message, so a sender does not wait behind a
        // long posted queue.
        while (DispatchSent()) {
        }
    }
    any |= DispatchInput();
    any |= DispatchPaint();
    any |= FireTimers();
    return any;
}

bool TMessageLoop::DispatchSent() {
    // One call per invocation, with this process's threads served before other processes.
    if (const std::shared_ptr<TSentCall> call = FQueue->PopSent()) {
        DispatchThreadCall(*call);
        return true;
    }
    if (FRemoteSent.empty())
        return false;
    TRemoteSent sent = std::move(FRemoteSent.front());
    FRemoteSent.pop_front();
    DispatchRemote(sent);
    return true;
}

void TMessageLoop::DispatchThreadCall(TSentCall& Call) {
    // An abandoned call is dropped without Complete, since its sender has already returned
    // TimedOut.
    if (Call.Abandoned())
        return;
    if (Call.Call) {
        std::exception_ptr error;
        try {
            Call.Call();
        } catch (...) {
            // A Synchronize exception goes back to the sender, not to OnException.
            error = std::current_exception();
        }
        Call.Complete(TSendStatus::Delivered, 0, error);
        return;
    }
    if (!FWindows.contains(Call.Window)) {
        Call.Complete(TSendStatus::NoWindow, 0);
        return;
    }
    const TMessage message{
        Call.Window, Call.Msg, Call.WParam, Call.LParam, {Call.DwData, Call.Payload}};
    Call.Complete(TSendStatus::Delivered, Deliver(Call.Window, message));
}

void TMessageLoop::DispatchRemote(TRemoteSent& Sent) {
    const TFrameHeader& header = Sent.Frame->Header;
    const bool exists = FWindows.contains(header.Window);
    const TMessage message{header.Window,
                           header.Msg,
                           header.WParam,
                           header.LParam,
                           {header.DwData, Sent.Frame->Payload.Bytes()}};
    const LRESULT result = exists ? Deliver(header.Window, message) : 0;
    TConnection& connection = *Sent.Connection;
    // Only a Send gets a reply, and not when the connection has died meanwhile. WParam carries the
    // result, and Msg carries NoWindow when the window is gone here.
    if (header.Kind == std::uint32_t(TFrameKind::Send) && !connection.Dead()) {
        TFrameHeader reply;
        reply.Kind = std::uint32_t(TFrameKind::Reply);
        reply.Msg = std::uint32_t(exists ? TSendStatus::Delivered : TSendStatus::NoWindow);
        reply.Window = header.Window;
        reply.Serial = header.Serial;
        reply.WParam = result;
        connection.Queue(reply);
        connection.Flush();
    }
    // The payload buffer goes back to the pool for later reads.
    FBuffers.Give(std::move(Sent.Frame->Payload));
}

void TMessageLoop::DispatchPosted(TPosted& Posted) {
    // A queued function takes precedence over the message fields.
    if (Posted.Call) {
        Guard(Posted.Call);
        return;
    }
    Deliver(Posted.Window, {Posted.Window, Posted.Msg, Posted.WParam, Posted.LParam, {}});
}

bool TMessageLoop::DispatchInput() {
    bool any = false;
    // An index loop that rereads size() is used because a handler may add or remove watches.
    for (std::size_t i = 0; i < FWatches.size(); ++i) {
        TFdWatch* watch = FWatches[i];
        if (!watch->FReady)
            continue;
        // The flag is cleared before the handler runs. A later readiness sets it again in
        // ServeReady.
        watch->FReady = false;
        const std::function<void()> onReady = watch->FOnReady; // the watch may go meanwhile
        Guard(onReady);
        any = true;
    }
    return any;
}

bool TMessageLoop::DispatchPaint() {
    bool any = false;
    // The invalid list is taken at once, so windows invalidated while painting are painted in the
    // next pass.
    for (const HWND window : FQueue->TakeInvalid()) {
        Deliver(window, {window, WM_PAINT, 0, 0, {}});
        any = true;
    }
    return any;
}

// Each due timer fires once, earliest first (registration order among equals); a handler may
// change or destroy any timer, so the list is searched anew after every firing.
bool TMessageLoop::FireTimers() {
    const TClock::time_point now = TClock::now();
    // Timers fired in this call get the pass number, so one that a handler restarts with a past
    // due time does not fire twice in the same call.
    const std::uint64_t pass = ++FTimerPass;
    bool fired = false;
    for (;;) {
        TTimer* next = nullptr;
        for (TTimer* timer : FTimers)
            if (timer->Running() && timer->FPass != pass && timer->FDue <= now &&
                (!next || timer->FDue < next->FDue))
                next = timer;
        if (!next)
            break;
        next->FPass = pass;
        const std::chrono::milliseconds period(next->FInterval);
        next->FDue += period;
        // Missed periods are not caught up. Example: interval 100 ms, due at 1000, now 1350 gives
        // 1100, still past, so due becomes 1450 after a single firing.
        if (next->FDue <= now)
            next->FDue = now + period;
        const std::function<void()> onTimer = next->FOnTimer;
        Guard(onTimer);
        fired = true;
    }
    if (fired)
        TimersChanged();
    return fired;
}

void TMessageLoop::Guard(const std::function<void()>& Action) {
    try {
        Action();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TMessageLoop::HandleException(std::exception_ptr Error) {
    // Without a handler, the exception is printed to standard error.
    if (!FOnException) {
        ReportException(Error);
        return;
    }
    try {
        FOnException(Error);
    } catch (...) {
        // An exception thrown by the handler itself is printed, never passed back to the handler.
        ReportException(std::current_exception());
    }
}
