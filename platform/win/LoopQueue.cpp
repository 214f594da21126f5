/*
 * Hands work to a loop from any thread. Sent calls, posted messages, windows to repaint and a quit
 * code sit behind one mutex, and each push that is accepted writes the eventfd so a loop waiting
 * on it wakes. The loop pops them on its own thread. TSentCall is the other half of a send:
 * completing it releases a thread blocked in WaitDone and wakes the queue named as Waiter. After
 * Close, pushes fail and pending sends finish with NoWindow.
 */
#include "platform/win/LoopQueue.h"

#include <algorithm>
#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

void TSentCall::Complete(TSendStatus Status, LRESULT Result, std::exception_ptr Error) {
    // Waiter is copied under the lock and woken after the lock is released, so no wake happens
    // while FLock is held.
    std::shared_ptr<TLoopQueue> waiter;
    {
        std::lock_guard lock(FLock);
        FDone = true;
        FStatus = Status;
        FResult = Result;
        FError = std::move(Error);
        waiter = Waiter;
    }
    FDoneChanged.notify_all();
    if (waiter)
        waiter->Wake();
}

bool TSentCall::Done() const {
    std::lock_guard lock(FLock);
    return FDone;
}

bool TSentCall::WaitDone(std::chrono::steady_clock::time_point Deadline) const {
    std::unique_lock lock(FLock);
    // time_point::max() means no deadline, and the wait has no time limit.
    if (Deadline == std::chrono::steady_clock::time_point::max()) {
        FDoneChanged.wait(lock, [this] { return FDone; });
        return true;
    }
    return FDoneChanged.wait_until(lock, Deadline, [this] { return FDone; });
}

void TSentCall::Abandon() {
    std::lock_guard lock(FLock);
    FAbandoned = true;
}

bool TSentCall::Abandoned() const {
    std::lock_guard lock(FLock);
    return FAbandoned;
}

TSendStatus TSentCall::Status() const {
    std::lock_guard lock(FLock);
    return FStatus;
}

LRESULT TSentCall::Result() const {
    std::lock_guard lock(FLock);
    return FResult;
}

std::exception_ptr TSentCall::Error() const {
    std::lock_guard lock(FLock);
    return FError;
}

TLoopQueue::TLoopQueue() : FWakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TLoopQueue::~TLoopQueue() {
    if (FWakeFd >= 0)
        ::close(FWakeFd);
}

void TLoopQueue::Wake() {
    const std::uint64_t one = 1;
    // A full counter already means "awake"; nothing else can fail here.
    while (::write(FWakeFd, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
}

void TLoopQueue::ClearWake() {
    // Reading an eventfd returns its count and resets it to zero; when the count is already zero,
    // the non-blocking read simply fails.
    std::uint64_t count = 0;
    while (::read(FWakeFd, &count, sizeof(count)) < 0 && errno == EINTR) {
    }
}

bool TLoopQueue::PushSent(std::shared_ptr<TSentCall> Call) {
    {
        std::lock_guard lock(FLock);
        if (FClosed)
            return false;
        FSent.push_back(std::move(Call));
    }
    Wake();
    return true;
}

bool TLoopQueue::PushPosted(TPosted Posted) {
    {
        std::lock_guard lock(FLock);
        if (FClosed)
            return false;
        FPosted.push_back(std::move(Posted));
    }
    Wake();
    return true;
}

bool TLoopQueue::Invalidate(HWND Window) {
    {
        std::lock_guard lock(FLock);
        if (FClosed)
            return false;
        // A window already waiting is not added twice and sends no new wake, so it appears once in
        // TakeInvalid however often it was invalidated.
        if (std::find(FInvalid.begin(), FInvalid.end(), Window) != FInvalid.end())
            return true;
        FInvalid.push_back(Window);
    }
    Wake();
    return true;
}

void TLoopQueue::Quit(int ExitCode) {
    {
        std::lock_guard lock(FLock);
        // Unlike the pushes, this is not refused after Close, and a later quit replaces the
        // earlier code.
        FQuitCode = ExitCode;
    }
    Wake();
}

std::shared_ptr<TSentCall> TLoopQueue::PopSent() {
    std::lock_guard lock(FLock);
    if (FSent.empty())
        return nullptr;
    auto call = std::move(FSent.front());
    FSent.pop_front();
    return call;
}

bool TLoopQueue::PopPosted(TPosted& Posted) {
    std::lock_guard lock(FLock);
    if (FPosted.empty())
        return false;
    Posted = std::move(FPosted.front());
    FPosted.pop_front();
    return true;
}

std::size_t TLoopQueue::PostedCount() const {
    std::lock_guard lock(FLock);
    return FPosted.size();
}

std::size_t TLoopQueue::RemovePosted(HWND Window, UINT Msg) {
    std::lock_guard lock(FLock);
    // Only plain posted messages, those without a Call, are removed; the entries that stay keep
    // their order.
    const auto from = std::remove_if(FPosted.begin(), FPosted.end(), [&](const TPosted& p) {
        return !p.Call && p.Window == Window && p.Msg == Msg;
    });
    const auto removed = static_cast<std::size_t>(FPosted.end() - from);
    FPosted.erase(from, FPosted.end());
    return removed;
}

std::vector<HWND> TLoopQueue::TakeInvalid() {
    std::lock_guard lock(FLock);
    return std::exchange(FInvalid, {});
}

bool TLoopQueue::HasWork() const {
    std::lock_guard lock(FLock);
    return !FSent.empty() || !FPosted.empty() || !FInvalid.empty();
}

std::optional<int> TLoopQueue::QuitCode() const {
    std::lock_guard lock(FLock);
    return FQuitCode;
}

void TLoopQueue::Close() {
    std::deque<std::shared_ptr<TSentCall>> failed;
    std::deque<TPosted> dropped; // destroyed outside the lock: queued functions own captures
    {
        std::lock_guard lock(FLock);
        FClosed = true;
        failed.swap(FSent);
        dropped.swap(FPosted);
        FInvalid.clear();
    }
    // Pending sends are completed with NoWindow outside FLock, so their waiters return instead of
    // waiting forever.
    for (auto& call : failed)
        call->Complete(TSendStatus::NoWindow, 0);
}
