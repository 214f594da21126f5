/*
 * Routes every message by where its window lives. A handle the registry knows belongs to this
 * process: if its queue is the calling thread's own loop queue, the handler is called at once,
 * else a queued call or posted message goes onto that queue. Any other handle in range is taken to
 * be another process's and leaves as a frame header through the caller's loop. Send, notify and
 * post differ only in the frame kind and in whether they wait for the reply.
 */
#include "platform/win/Messages.h"

#include <unistd.h>

#include "platform/win/Connection.h"
#include "platform/win/LoopQueue.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowRegistry.h"

namespace {

// Only a range check; a handle in range may still name no window.
bool ValidHandle(HWND Window) {
    return Window >= FirstWindowHandle && Window <= LastWindowHandle;
}

std::shared_ptr<TLoopQueue> LocalOwner(HWND Window) {
    // Null means no window of this process, not that no such window exists.
    return ValidHandle(Window) ? TWindowRegistry::Instance().Find(Window) : nullptr;
}

// Size carries the payload length, but the header holds no pointer, so the bytes travel beside it.
TFrameHeader RemoteHeader(TFrameKind Kind, const TMessage& Message) {
    TFrameHeader header;
    header.Kind = std::uint32_t(Kind);
    header.Msg = Message.Msg;
    header.Window = Message.Window;
    header.WParam = Message.WParam;
    header.LParam = Message.LParam;
    header.DwData = Message.CopyData.dwData;
    header.Size = Message.CopyData.Bytes.size();
    return header;
}

// The call keeps its own copy of the payload, since another thread handles it after a notify has
// returned.
std::shared_ptr<TSentCall> ThreadCall(const TMessage& Message) {
    auto call = std::make_shared<TSentCall>();
    call->Window = Message.Window;
    call->Msg = Message.Msg;
    call->WParam = Message.WParam;
    call->LParam = Message.LParam;
    call->DwData = Message.CopyData.dwData;
    call->Payload.assign(Message.CopyData.Bytes.begin(), Message.CopyData.Bytes.end());
    return call;
}

} // namespace

TSendResult SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam,
                        std::chrono::milliseconds Timeout) {
    return TMessageLoop::Send({Window, Msg, WParam, LParam, {}}, Timeout);
}

TSendResult SendCopyData(HWND Window, WPARAM WParam, std::int64_t dwData,
                         std::span<const std::uint8_t> Bytes, std::chrono::milliseconds Timeout) {
    // Checked before routing, so an oversized payload gives TooLarge even for a handle that names
    // no window.
    if (Bytes.size() > MaxCopyDataSize)
        return {TSendStatus::TooLarge, 0};
    return TMessageLoop::Send({Window, WM_COPYDATA, WParam, 0, {dwData, Bytes}}, Timeout);
}

// A window of this thread is called, one of another thread gets a queued call with its own copy
// of the bytes, one of another process a frame that borrows them until the reply.
TSendResult TMessageLoop::Send(const TMessage& Message, TDuration Timeout) {
    TMessageLoop* loop = Current();
    if (const auto owner = LocalOwner(Message.Window)) {
        // Same queue means this thread owns the window; a send through its queue would wait on a
        // queue only this thread serves.
        if (loop && owner == loop->FQueue)
            return {TSendStatus::Delivered, loop->Deliver(Message.Window, Message)};
        return SendToThread(owner, ThreadCall(Message), Timeout);
    }
    // Unknown here, so taken to be another process's window, which only the caller's loop can
    // reach.
    if (!loop || !ValidHandle(Message.Window))
        return {TSendStatus::NoWindow, 0};
    return loop->SendRemote(RemoteHeader(TFrameKind::Send, Message), Message.CopyData.Bytes,
                            Timeout);
}

bool SendNotifyMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    const TMessage message{Window, Msg, WParam, LParam, {}};
    TMessageLoop* loop = TMessageLoop::Current();
    if (const auto owner = LocalOwner(Window)) {
        if (loop && owner == loop->FQueue) {
            loop->Deliver(Window, message);
            return true;
        }
        return owner->PushSent(ThreadCall(message));
    }
    return loop && ValidHandle(Window) &&
           loop->QueueRemote(RemoteHeader(TFrameKind::Notify, message));
}

TSendStatus SendNotifyCopyData(HWND Window, WPARAM WParam, std::int64_t dwData,
                               std::vector<std::uint8_t> Bytes) {
    if (Bytes.size() > MaxCopyDataSize)
        return TSendStatus::TooLarge;
    const TMessage message{Window, WM_COPYDATA, WParam, 0, {dwData, Bytes}};
    TMessageLoop* loop = TMessageLoop::Current();
    if (const auto owner = LocalOwner(Window)) {
        if (loop && owner == loop->FQueue) {
            loop->Deliver(Window, message);
            return TSendStatus::Delivered;
        }
        return owner->PushSent(ThreadCall(message)) ? TSendStatus::Delivered
                                                    : TSendStatus::NoWindow;
    }
    if (!loop || !ValidHandle(Window))
        return TSendStatus::NoWindow;
    const TFrameHeader header = RemoteHeader(TFrameKind::Notify, message);
    // The vector moves into the queued frame, so nothing of the caller's stays borrowed.
    return loop->QueueRemote(header, std::move(Bytes)) ? TSendStatus::Delivered
                                                       : TSendStatus::NoWindow;
}

bool PostMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Even a window of this thread is only queued, never called here.
    if (const auto owner = LocalOwner(Window))
        return owner->PushPosted({Window, Msg, WParam, LParam, {}});
    TMessageLoop* loop = TMessageLoop::Current();
    const TMessage message{Window, Msg, WParam, LParam, {}};
    return loop && ValidHandle(Window) &&
           loop->QueueRemote(RemoteHeader(TFrameKind::Post, message));
}

bool IsWindow(HWND Window) {
    if (!ValidHandle(Window))
        return false;
    // Connects only to a handle not in this process.
    return LocalOwner(Window) || TConnection::Connect(Window);
}

std::optional<pid_t> WindowProcess(HWND Window) {
    if (!ValidHandle(Window))
        return std::nullopt;
    if (LocalOwner(Window))
        return ::getpid();
    if (const auto connection = TConnection::Connect(Window))
        return connection->PeerPid();
    return std::nullopt;
}

bool InvalidateWindow(HWND Window) {
    const auto owner = LocalOwner(Window);
    // False for any handle of another process.
    return owner && owner->Invalidate(Window);
}

void PostQuitMessage(int ExitCode) {
    // Does nothing on a thread without a loop.
    if (TMessageLoop* loop = TMessageLoop::Current())
        loop->Quit(ExitCode);
}
