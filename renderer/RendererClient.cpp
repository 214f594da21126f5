/*
 * The player's side of the render exchange. It publishes a window, starts the renderer program
 * with that window's handle and serves its own loop until MSG_RENDERER_READY arrives. It then
 * sends the show as four copy-data commands and asks for one picture at a time. Replies come in
 * through WindowProc while NextImage pumps the loop. Ready binds the client to the first renderer
 * that reports. A REPLY_ERROR closes that renderer and makes every later NextImage fail with its
 * text until Start runs again.
 */
#include "renderer/RendererClient.h"

#include <array>
#include <filesystem>
#include <fmt/format.h>

#include "core/util/ShellHelpers.h"

namespace {

using TClock = std::chrono::steady_clock;

// How often a waiting request looks whether the renderer still exists.
constexpr std::chrono::milliseconds KAliveCheckInterval{100};

const char* StatusText(TSendStatus status) {
    switch (status) {
    case TSendStatus::Delivered:
        return "delivered";
    case TSendStatus::NoWindow:
        return "no such window";
    case TSendStatus::PeerGone:
        return "the renderer is gone";
    case TSendStatus::TimedOut:
        return "the renderer does not answer";
    case TSendStatus::TooLarge:
        return "the data is too large";
    }
    // Reached only for a value outside the listed statuses.
    return "unknown";
}

} // namespace

TRenderSettings MakeRenderSettings(int32_t width, TScreenProportion proportion, bool preview,
                                   bool openGL) {
    // The height is derived by RenderHeight; the two flags travel as 0 or 1.
    return {width, RenderHeight(width, proportion), preview ? 1 : 0, openGL ? 1 : 0};
}

std::string MissingRendererText(HWND Handle) {
    return fmt::format("Frame Feeder module not found. ({:08X})", Handle);
}

TRendererClient::TRendererClient(TMessageLoop& Loop, std::chrono::milliseconds ReplyTimeout)
    : FLoop(Loop), FReplyTimeout(ReplyTimeout),
      FWindow(
          Loop, [this](const TMessage& m) { return WindowProc(m); }, TWindow::TReach::Published) {}

TRendererClient::~TRendererClient() {
    // Only a bound renderer is asked to close; the message is posted, so the destructor does not
    // wait for it.
    if (Connected())
        (void)PostMessage(ExeHandle, WM_CLOSE, 0, 0);
}

TStatus TRendererClient::Start(const std::string& ProgramPath) {
    if (!FWindow.Published())
        return TStatus::Fail("cannot reach the renderer: " + FWindow.PublishError());
    // Clears the last run's error and renderer, so a new Start begins unbound.
    FIsError = false;
    FErrorText.clear();
    ExeHandle = 0;
    FWindow.AcceptOnlyFrom(0);
    if (TStatus started =
            RunProgram(ProgramPath, {std::string(KRendererStartSwitch), std::to_string(Handle())});
        !started)
        return started;
    // Ready is what ends this wait; until then the caller's loop keeps serving messages for up to
    // the handshake time.
    return AwaitRenderer(std::chrono::milliseconds(KHandshakeMilliseconds));
}

TStatus TRendererClient::AwaitRenderer(std::chrono::milliseconds Timeout) {
    const TClock::time_point deadline = TClock::now() + Timeout;
    while (!Connected()) {
        const TClock::time_point now = TClock::now();
        if (now >= deadline)
            return TStatus::Fail("the renderer did not report ready");
        // HandleMessage waits at most the time left, so the deadline is looked at again after each
        // message or timeout.
        FLoop.HandleMessage(deadline - now);
    }
    return {};
}

TStatus TRendererClient::SendShow(const TRendererShow& Show) {
    const std::array settings = EncodeRenderSettings(Show.Settings);
    // The renderer works in its own folder (RunProgram): a path relative to ours would name
    // nothing there.
    std::string container = Show.ContainerPath;
    std::error_code error;
    // When the path cannot be made absolute, it is sent as given.
    if (!container.empty())
        if (const auto whole = std::filesystem::absolute(container, error); !error)
            container = whole.string();
    // The project goes last, so the archive, settings and slide order are in place when the
    // renderer starts loading and composing on it.
    const struct {
        WPARAM Command;
        int64_t DwData;
        std::vector<uint8_t> Bytes;
        const char* Name;
    } commands[] = {
        {CMD_ARCHIVE_PATH, 1, EncodeProtocolPath(container), "archive path"},
        {CMD_SETTINGS, 0, {settings.begin(), settings.end()}, "settings"},
        {CMD_SLIDE_ORDER, Show.FromIndex, EncodeSlideOrder(Show.Order), "slide order"},
        {CMD_PROJECT_TEXT, Show.FromIndex, EncodeProtocolText(Show.ProjectText), "project"},
    };
    // The first failed send ends SendShow with the command's name and status; the commands after
    // it are not sent.
    for (const auto& command : commands) {
        const TSendResult sent =
            SendCopyData(ExeHandle, command.Command, command.DwData, command.Bytes);
        if (!sent)
            return TStatus::Fail(
                fmt::format("cannot send the {}: {}", command.Name, StatusText(sent.Status)));
    }
    return {};
}

TResult<TBitmap32> TRendererClient::NextImage() {
    if (FIsError)
        return TResult<TBitmap32>::Fail(FErrorText);
    // Cleared before the request, so only a reply that arrives from here on ends the wait.
    SlideReady = false;
    BitmapSlide.reset();
    // Kept aside because Reply zeroes ExeHandle when an error comes during the wait.
    const HWND renderer = ExeHandle;
    (void)SendNotifyMessage(renderer, MSG_NEXT_BITMAP, Handle(), 0);
    const TClock::time_point deadline = TClock::now() + FReplyTimeout;
    // Starting at now makes the first check come right after the first wait; after that, checks
    // come every KAliveCheckInterval.
    TClock::time_point nextCheck = TClock::now();
    while (!SlideReady) {
        FLoop.HandleMessage(KAliveCheckInterval);
        if (SlideReady || TClock::now() < nextCheck)
            continue;
        // Past the reply timeout or with the renderer's window gone, the wait ends with the
        // not-found text for the saved handle.
        if (RendererGone(deadline))
            return TResult<TBitmap32>::Fail(MissingRendererText(renderer));
        nextCheck = TClock::now() + KAliveCheckInterval;
    }
    if (FIsError)
        return TResult<TBitmap32>::Fail(FErrorText);
    // DecodePictureReply refused the reply: the byte count is not whole rows of the width, or the
    // size is too large.
    if (!BitmapSlide)
        return TResult<TBitmap32>::Fail(
            "The renderer sent a picture whose bytes do not fit its width.");
    return std::move(*BitmapSlide);
}

bool TRendererClient::RendererGone(TClock::time_point Deadline) const {
    return TClock::now() >= Deadline || !IsWindow(ExeHandle);
}

LRESULT TRendererClient::WindowProc(const TMessage& Message) {
    if (Message.Msg == MSG_RENDERER_READY)
        Ready(Message.WParam);
    else if (Message.Msg == WM_COPYDATA)
        Reply(Message.WParam, Message.CopyData);
    return 0;
}

// The first renderer to report is the one; from then on only its process gets through.
void TRendererClient::Ready(WPARAM RendererWindow) {
    // Ignored once bound, and for a value outside the range of window handles.
    if (Connected() || RendererWindow < FirstWindowHandle || RendererWindow > LastWindowHandle)
        return;
    const auto pid = WindowProcess(HWND(RendererWindow));
    // A window whose process cannot be found is not accepted, so the client stays unbound.
    if (!pid)
        return;
    ExeHandle = HWND(RendererWindow);
    FWindow.AcceptOnlyFrom(*pid);
}

void TRendererClient::Reply(WPARAM Code, const TCopyData& Data) {
    if (Code == REPLY_BITMAP) {
        // dwData carries the picture's width; the height follows from the byte count.
        BitmapSlide = DecodePictureReply(Data.dwData, Data.Bytes);
    } else if (Code == REPLY_ERROR) {
        (void)PostMessage(ExeHandle, WM_CLOSE, 0, 0);
        // Unbinding here keeps the error sticky: NextImage fails with FErrorText before it sends
        // anything.
        ExeHandle = 0;
        FIsError = true;
        FErrorText = DecodeProtocolText(Data.Bytes);
        if (FOnRendererError)
            FOnRendererError(FErrorText);
    }
    // Any copy-data reply, even one with an unknown code, ends NextImage's wait.
    SlideReady = true;
}
