#include "player/renderer/RendererClient.h"

#include <array>
#include <csignal>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <span>
#include <sys/types.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/TempManager.h"
#include "core/util/programs/RunProgram.h"
#include "platform/win/RunFolder.h"

namespace {

using TClock = std::chrono::steady_clock;

// How long a renderer has to end on the close request before it is killed.
constexpr std::chrono::milliseconds KCloseGrace{2000};

// How often a waiting request looks whether the renderer still exists.
constexpr std::chrono::milliseconds KAliveCheckInterval{100};

// Whether the process is stopped by a signal (state T; a debugger's stop is t).
bool StoppedBySignal(pid_t Pid) {
    if (Pid <= 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    // The name in parentheses may hold anything; the state follows it.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && text.compare(close, 4, ") T ") == 0;
}

// At most KMostErrorUnits of an error text, cut where a character ends and marked so: the text
// goes into a box and onto a line of the log.
std::string BoundedErrorText(std::span<const uint8_t> Bytes) {
    constexpr std::size_t most = TRendererClient::KMostErrorUnits * 2;
    if (Bytes.size() <= most)
        return DecodeProtocolText(Bytes);
    std::size_t size = most;
    // A high surrogate whose low half was cut goes too.
    if (const unsigned last = Bytes[size - 2] | unsigned(Bytes[size - 1]) << 8;
        last >= 0xD800 && last < 0xDC00)
        size -= 2;
    return fmt::format("{}... ({} more characters)", DecodeProtocolText(Bytes.first(size)),
                       (Bytes.size() - size) / 2);
}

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
    return "unknown";
}

} // namespace

TRenderSettings MakeRenderSettings(int32_t width, TScreenProportion proportion, bool preview,
                                   bool openGL) {
    return {width, RenderHeight(width, proportion), preview ? 1 : 0, openGL ? 1 : 0};
}

std::string MissingRendererText(HWND Handle, std::string_view Why) {
    std::string text = fmt::format("Frame Feeder module not found. ({:08X})", Handle);
    if (!Why.empty())
        text += fmt::format(" {}", Why);
    return text;
}

std::string TooLargeProjectText(std::size_t Size) {
    return fmt::format("ERendererError: The project is too large to hand over to the renderer "
                       "({} MiB of text, at most {} MiB).",
                       (Size + (1 << 20) - 1) >> 20, MaxCopyDataSize >> 20);
}

TRendererClient::TRendererClient(TMessageLoop& Loop, std::chrono::milliseconds StoppedPatience)
    : FLoop(Loop), FStoppedPatience(StoppedPatience),
      FWindow(
          std::in_place, Loop, [this](const TMessage& m) { return WindowProc(m); },
          TWindow::TReach::Published) {}

// No renderer outlives its player: one that does not end on the close request (stopped, busy,
// or never connected at all) is killed.
TRendererClient::~TRendererClient() {
    FEndWatch.reset();
    // One that has not reported yet has no window to ask: the signal closes it as the request
    // would, so it takes its socket with it instead of being killed in its start-up.
    if (Connected())
        (void)PostMessage(ExeHandle, WM_CLOSE, 0, 0);
    else if (FRenderer.Started() && !FRenderer.Ended())
        FRenderer.Signal(SIGTERM);
    // Nothing here serves the renderer any more: a reply it is sending (to a picture asked for
    // ahead) would hold it in its send past the close request, until it is killed and leaves its
    // socket behind. Without our window that send fails at once.
    FWindow.reset();
    EndRenderer();
}

// A renderer that had to be killed could not remove its socket; once it is gone, nobody can
// hold that socket any more. Until then a way out that a signal cuts short removes it.
void TRendererClient::EndRenderer() {
    // Its descriptor closes when it is reaped.
    FEndWatch.reset();
    FRenderer.End(KCloseGrace);
    if (FRendererWindow != 0 && FRenderer.Ended()) {
        const unsigned window = unsigned(std::exchange(FRendererWindow, 0));
        RemoveLeftWindowSocket(window);
        ForgetStartedWindowSocket(window);
    }
}

// Reaped at once, so that what it left running goes with it, and met by every wait from now on.
void TRendererClient::RendererEnded() {
    FRendererEnded = true;
    EndRenderer();
}

void TRendererClient::LookWhetherRendererEnded() {
    if (!FEndWatch && FRenderer.Started() && FRenderer.Ended())
        RendererEnded();
}

TStatus TRendererClient::Start(const TProgramFile& Program) {
    if (TStatus launched = Launch(Program); !launched)
        return launched;
    return AwaitRenderer(std::chrono::milliseconds(KHandshakeMilliseconds));
}

TStatus TRendererClient::Launch(const TProgramFile& Program) {
    if (!FWindow->Published())
        return TStatus::Fail("cannot reach the renderer: " + FWindow->PublishError());
    // A renderer that reported an error was asked to close; it goes before the next one comes.
    EndRenderer();
    FIsError = false;
    FErrorReported = false;
    FErrorText.clear();
    FBroken = false;
    ExeHandle = 0;
    DropPicturesAhead();
    FWindow->AcceptOnlyFrom(0);
    // Its own group, so that whatever it starts (a checked build's leak report starts a
    // symbolizer on the way out) is killed with it when it overruns the grace, instead of
    // writing into our output after we are gone.
    TProgramStart start;
    start.OwnGroup = true;
    // What the renderer writes lands in this process's private folder, which goes with this
    // process however the renderer ends. A program started from a descriptor has no folder of
    // its own to work in.
    if (const std::string temp = GetTempFolder(); !temp.empty()) {
        start.Environment = {{KTempParentVariable, temp}};
        if (Program.FromDescriptor())
            start.Folder = temp;
    }
    FRendererContainerFd = -1;
    if (FContainerFd >= 0)
        start.PassedOn = {FContainerFd};
    auto started =
        RunProgram(Program, {std::string(KRendererStartSwitch), std::to_string(Handle())}, start);
    if (!started)
        return TStatus::Fail(started.Error());
    FRenderer = std::move(*started);
    FRendererContainerFd = FContainerFd;
    // A way out that a signal cuts short still ends the renderer.
    FRenderer.EndWithThisProcess();
    // A renderer that dies before its handshake is met at once, not at the handshake's deadline.
    FRendererEnded = false;
    if (FRenderer.EndFd() >= 0)
        FEndWatch.emplace(FLoop, FRenderer.EndFd(), [this] { RendererEnded(); });
    return {};
}

TStatus TRendererClient::AwaitRenderer(std::chrono::milliseconds Timeout) {
    const TClock::time_point deadline = TClock::now() + Timeout;
    while (!Connected()) {
        LookWhetherRendererEnded();
        const TClock::time_point now = TClock::now();
        if (FLoop.Terminated())
            return TStatus::Fail(KClosingText);
        if (FRendererEnded)
            return TStatus::Fail(
                fmt::format("the renderer ended before it reported ready (exit status {})",
                            FRenderer.ExitStatus()));
        if (now >= deadline)
            return TStatus::Fail("the renderer did not report ready");
        // Without a descriptor to watch, the renderer's end is looked for now and then.
        FLoop.HandleMessage(FEndWatch
                                ? deadline - now
                                : std::min<TClock::duration>(deadline - now, KAliveCheckInterval));
    }
    return {};
}

bool TRendererClient::AwaitRendererServingSent(std::chrono::milliseconds Timeout) {
    return FLoop.WaitServingSent([this] { return Connected(); }, Timeout);
}

// The commands are handed over without waiting for the renderer's handlers: the renderer takes
// them in order before any later request, and a renderer that hangs meanwhile is met by the next
// picture wait, which serves the player's input and ends when the player closes.
TStatus TRendererClient::SendShow(const TRendererShow& Show) {
    // Counted before the bytes are made: a project beyond a message is not copied twice over to
    // find that out.
    if (const std::size_t size = ProtocolTextSize(Show.ProjectText); size > MaxCopyDataSize) {
        RendererFailed(TooLargeProjectText(size));
        return TStatus::Fail(FErrorText);
    }
    // Replies travel on another connection than the commands: a picture asked for under the
    // show sent before could still be on its way, and would be taken for one of this show.
    if (const TWaitEnd answered = ServeUntil([this] { return FRequested == 0; });
        answered != TWaitEnd::Done)
        return TStatus::Fail(WaitFailure(answered, ExeHandle));
    FArrived.clear();
    const std::array settings = EncodeRenderSettings(Show.Settings);
    // The renderer works in its own folder (RunProgram): a path relative to ours would name
    // nothing there.
    std::string container = Show.ContainerPath;
    std::error_code error;
    if (FRendererContainerFd >= 0)
        container = DescriptorPath(FRendererContainerFd);
    else if (!container.empty())
        if (const auto whole = std::filesystem::absolute(container, error); !error)
            container = whole.string();
    const struct {
        WPARAM Command;
        int64_t DwData;
        std::function<std::vector<uint8_t>()> Bytes;
        const char* Name;
    } commands[] = {
        {CMD_ARCHIVE_PATH, 1, [&] { return EncodeProtocolPath(container); }, "archive path"},
        {CMD_SETTINGS, 0, [&] { return std::vector<uint8_t>(settings.begin(), settings.end()); },
         "settings"},
        {CMD_SLIDE_ORDER, Show.FromIndex, [&] { return EncodeSlideOrder(Show.Order); },
         "slide order"},
        {CMD_PROJECT_TEXT, Show.FromIndex, [&] { return EncodeProtocolText(Show.ProjectText); },
         "project"},
    };
    for (const auto& command : commands) {
        const TSendStatus sent =
            SendNotifyCopyData(ExeHandle, command.Command, command.DwData, command.Bytes());
        if (sent == TSendStatus::TooLarge) {
            RendererFailed(fmt::format("ERendererError: The {} is too large to hand over to "
                                       "the renderer.",
                                       command.Name));
            return TStatus::Fail(FErrorText);
        }
        if (sent != TSendStatus::Delivered)
            return TStatus::Fail(
                fmt::format("cannot send the {}: {}", command.Name, StatusText(sent)));
    }
    return {};
}

TResult<TBitmap32> TRendererClient::NextImage() {
    if (FIsError)
        return TResult<TBitmap32>::Fail(FErrorText);
    const HWND renderer = ExeHandle;
    if (FArrived.empty() && FRequested == 0)
        RequestAhead(1);
    if (const TWaitEnd arrived = ServeUntil([this] { return !FArrived.empty(); });
        arrived != TWaitEnd::Done) {
        if (arrived == TWaitEnd::Missing)
            RendererMissing(renderer, FMissingWhy);
        return TResult<TBitmap32>::Fail(WaitFailure(arrived, renderer));
    }
    TBitmap32 picture = std::move(FArrived.front());
    FArrived.pop_front();
    return picture;
}

// A renderer at work is waited for however long its pictures take (a large photo on a busy
// machine, a checked build): only a renderer that can no longer answer ends the wait.
TRendererClient::TWaitEnd TRendererClient::ServeUntil(const std::function<bool()>& Done) {
    TClock::time_point nextCheck = TClock::now() + KAliveCheckInterval;
    std::optional<TClock::time_point> stoppedSince;
    while (!Done()) {
        if (FIsError)
            return TWaitEnd::Error;
        if (FLoop.Terminated())
            return TWaitEnd::Closing;
        if (FBroken || FRendererEnded || TClock::now() >= nextCheck) {
            LookWhetherRendererEnded();
            if (std::string why = WhyMissing(stoppedSince); !why.empty()) {
                FMissingWhy = std::move(why);
                // Whatever was asked for is not coming.
                DropPicturesAhead();
                return TWaitEnd::Missing;
            }
            nextCheck = TClock::now() + KAliveCheckInterval;
        }
        FLoop.HandleMessage(KAliveCheckInterval);
    }
    return TWaitEnd::Done;
}

std::string TRendererClient::WaitFailure(TWaitEnd End, HWND Renderer) const {
    switch (End) {
    case TWaitEnd::Error:
        return FErrorText;
    case TWaitEnd::Closing:
        return KClosingText;
    case TWaitEnd::Missing:
        return MissingRendererText(Renderer, FMissingWhy);
    case TWaitEnd::Done:
        break;
    }
    return MissingRendererText(Renderer);
}

void TRendererClient::RequestAhead(int Count) {
    // Counted first: a renderer window of this thread answers inside the notification.
    for (int i = 0; i < Count; ++i) {
        ++FRequested;
        (void)SendNotifyMessage(ExeHandle, MSG_NEXT_BITMAP, Handle(), 0);
    }
}

void TRendererClient::DropPicturesAhead() {
    FRequested = 0;
    FArrived.clear();
}

void TRendererClient::RendererFailed(const std::string& Text) {
    (void)PostMessage(ExeHandle, WM_CLOSE, 0, 0);
    ExeHandle = 0;
    FIsError = true;
    FErrorReported = true;
    FErrorText = Text;
    DropPicturesAhead();
    if (FOnRendererError)
        FOnRendererError(FErrorText);
}

// A renderer that is gone now stays gone: every later request fails at once with the same text
// instead of waiting for it, and the failure is told once, by whoever got it first. One that is
// only stopped is ended with the client.
void TRendererClient::RendererMissing(HWND Renderer, const std::string& Why) {
    ExeHandle = 0;
    FIsError = true;
    FErrorReported = false;
    FErrorText = MissingRendererText(Renderer, Why);
}

// A renderer that breaks the exchange cannot be trusted to answer, nor to end when asked: it is
// ended at once, and the wait for its pictures finds it gone as it finds one that died.
void TRendererClient::RendererBroken() {
    FBroken = true;
    if (FRenderer.Started() && !FRenderer.Ended())
        FRenderer.Signal(SIGKILL);
    EndRenderer();
}

// A stopped process answers nothing until it is continued, which may never come; one that a
// debugger holds is someone's work and is waited for.
std::string TRendererClient::WhyMissing(std::optional<TClock::time_point>& StoppedSince) const {
    if (FBroken)
        return "The renderer broke the exchange and was ended.";
    if (FRendererEnded)
        return fmt::format("The renderer ended (exit status {}).", FRenderer.ExitStatus());
    if (ExeHandle < FirstWindowHandle)
        return "The renderer never reported ready.";
    if (!IsWindow(ExeHandle))
        return "The renderer's window is gone.";
    if (!StoppedBySignal(FRendererPid)) {
        StoppedSince.reset();
        return "";
    }
    const TClock::time_point now = TClock::now();
    if (!StoppedSince)
        StoppedSince = now;
    if (now - *StoppedSince < FStoppedPatience)
        return "";
    return fmt::format(
        "The renderer stopped answering: its process has been stopped for {} s.",
        std::chrono::duration_cast<std::chrono::seconds>(now - *StoppedSince).count());
}

LRESULT TRendererClient::WindowProc(const TMessage& Message) {
    if (Message.Msg == MSG_RENDERER_READY)
        Ready(Message.WParam);
    else if (Message.Msg == WM_COPYDATA)
        Reply(Message.WParam, Message.CopyData);
    else if (Message.Msg == WM_MALFORMED_FRAME && Connected() && !FBroken &&
             pid_t(Message.WParam) == FRendererPid)
        RendererBroken();
    return 0;
}

// The first renderer to report is the one; from then on only its process gets through.
void TRendererClient::Ready(WPARAM RendererWindow) {
    if (Connected() || RendererWindow < FirstWindowHandle || RendererWindow > LastWindowHandle)
        return;
    const auto pid = WindowProcess(HWND(RendererWindow));
    if (!pid)
        return;
    ExeHandle = FRendererWindow = HWND(RendererWindow);
    FRendererPid = *pid;
    AddStartedWindowSocket(unsigned(FRendererWindow));
    FWindow->AcceptOnlyFrom(*pid);
    if (FOnConnected)
        FOnConnected();
}

// Every reply but an error answers the oldest request; a reply to no request is dropped. One
// that is no reply the exchange knows, or a picture whose bytes do not fit it, breaks the
// exchange.
void TRendererClient::Reply(WPARAM Code, const TCopyData& Data) {
    if (FBroken)
        return;
    if (Code == REPLY_ERROR) {
        RendererFailed(BoundedErrorText(Data.Bytes));
        return;
    }
    std::optional<TBitmap32> picture;
    if (Code == REPLY_BITMAP)
        picture = DecodePictureReply(Data.dwData, Data.Bytes);
    if (!picture) {
        RendererBroken();
        return;
    }
    if (FRequested == 0)
        return;
    --FRequested;
    FArrived.push_back(std::move(*picture));
}
