#pragma once
// Window messages between threads and between processes of one user.
//
// A window (TWindow) belongs to the message loop (TMessageLoop) of the thread that made it and is
// named by a handle, a decimal id in 33..0x7FFFFFFF, unique within the process. A published
// window is also reachable from the other processes of the same user through its handle (a
// socket in the private run folder, see RunFolder.h). Messages to a window are handled on its
// loop's thread, in this order: sent messages (also from other processes), posted messages,
// input, painting, timers.
//
// Threads: every routine here may be called from any thread. Sending or posting to a window of
// another process goes through the calling thread's message loop; on a thread without one it
// fails (NoWindow / false). A handler must not keep a TMessage's bytes after it returns.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <sys/types.h>
#include <vector>

using HWND = std::uint32_t;
using UINT = std::uint32_t;
using WPARAM = std::int64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_COPYDATA = 0x004A;
// Posted to a window when another process sent it what is no message: that connection is cut,
// and WParam holds the process id. Once for each connection cut.
constexpr UINT WM_MALFORMED_FRAME = 0x03F0;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Handles 0..32 never name a window.
constexpr HWND FirstWindowHandle = 33;
constexpr HWND LastWindowHandle = 0x7FFFFFFF;

// The largest WM_COPYDATA payload a window accepts: a 32-bit picture of 8192 x 8192 pixels, so
// every output of an 8K display fits in any proportion. A peer that announces more is cut off
// before anything is allocated for it.
constexpr std::size_t MaxCopyDataSize = std::size_t{256} << 20;

// How long a send waits for its reply before it counts the peer as hung.
constexpr std::chrono::milliseconds DefaultSendTimeout{60000};

// The data of WM_COPYDATA: a number whose meaning depends on the command, and the bytes, which the
// receiver sees in its own buffer that lives only while its handler runs.
struct TCopyData {
    std::int64_t dwData = 0;
    std::span<const std::uint8_t> Bytes;
};

struct TMessage {
    HWND Window = 0; // the window it was sent or posted to
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    TCopyData CopyData; // WM_COPYDATA only
};

// A window's message handler; its result is the send's reply. Exceptions that leave it go to the
// loop's exception handler (TMessageLoop::SetOnException) and the reply is 0.
using TWindowProc = std::function<LRESULT(const TMessage&)>;

enum class TSendStatus {
    Delivered, // handled; Result holds the reply
    NoWindow,  // no such window, or it is in another process and this thread has no loop
    PeerGone,  // the window or its process went away before replying, or refused this process
    TimedOut,  // no reply within the timeout; the peer counts as hung
    TooLarge,  // payload above MaxCopyDataSize
};

struct [[nodiscard]] TSendResult {
    TSendStatus Status = TSendStatus::NoWindow;
    LRESULT Result = 0;
    bool Ok() const { return Status == TSendStatus::Delivered; }
    explicit operator bool() const { return Ok(); }
};

// Calls the window's handler and waits for its reply. A window of the calling thread is called
// directly. Otherwise, while waiting, the calling thread's loop handles only messages sent to its
// own windows (so a handler may send back to the caller), never posted messages or timers.
TSendResult SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam,
                        std::chrono::milliseconds Timeout = DefaultSendTimeout);

// Sends WM_COPYDATA with the command in WParam. The bytes are copied once into the receiver's
// buffer; the caller's bytes must stay unchanged until the call returns.
TSendResult SendCopyData(HWND Window, WPARAM WParam, std::int64_t dwData,
                         std::span<const std::uint8_t> Bytes,
                         std::chrono::milliseconds Timeout = DefaultSendTimeout);

// Hands a message over to be handled as a sent message without waiting for it (a window of the
// calling thread is called directly). False when there is no such window.
[[nodiscard]] bool SendNotifyMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

// Hands WM_COPYDATA over to be handled as a sent message without waiting for it: the call takes
// the bytes, so nothing of the caller's stays borrowed. What one thread sends or notifies to a
// window of another process is handled in that order, so what is handed over this way is handled
// before any message sent or notified after it. Delivered once it is on its way (a window of the
// calling thread has handled it by then); NoWindow or TooLarge otherwise.
[[nodiscard]] TSendStatus SendNotifyCopyData(HWND Window, WPARAM WParam, std::int64_t dwData,
                                             std::vector<std::uint8_t> Bytes);

// Queues a message behind the window's other posted messages; never waits. False when there is
// no such window. A message posted to a window that goes away before it is handled is dropped.
[[nodiscard]] bool PostMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

// Whether the handle names a live window of this process or a published one of another process
// of this user. Never waits on the other process.
bool IsWindow(HWND Window);

// The process that owns a live window, or none.
std::optional<pid_t> WindowProcess(HWND Window);

// Asks for WM_PAINT: the window gets one WM_PAINT after its loop has handled the pending input,
// however often it was invalidated. Windows of this process only; false for any other handle.
bool InvalidateWindow(HWND Window);

// Makes the calling thread's loop leave Run with this code.
void PostQuitMessage(int ExitCode);
