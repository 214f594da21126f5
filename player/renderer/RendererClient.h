#pragma once
// The player's side of the exchange with the render server (renderer/, over the exchange of
// renderer/protocol/RendererProtocol.h): a window that starts the renderer program, takes its
// handshake, sends it the show and fetches the composed pictures one at a time, serving the
// calling thread's messages while it waits.
//
// After the handshake the window accepts messages only from the renderer's process. A renderer
// that reports an error is closed and forgotten. A request is waited for as long as the renderer
// lives and runs, however long its work takes; the renderer counts as missing once it has ended,
// its window is gone, or its process has been stopped (by a signal, not by a debugger) for the
// stopped patience all along, and so does one that sends what the exchange does not know (no
// message at all, a reply of another kind, a picture whose bytes do not fit it), once it has been
// ended. The missing-renderer text then says which of these it was. The renderer process is watched
// from its start: its end, before the handshake or after, is met by the next wait at once, and it
// is reaped with what it left running.
//
// Threads: the loop's thread only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ModelTypes.h"
#include "core/util/basics/Result.h"
#include "core/util/programs/RunProgram.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/FdWatch.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "renderer/protocol/RendererProtocol.h"

// What the four commands carry.
struct TRendererShow {
    // The container file, bytes as the file system has them; a relative path counts from this
    // process's working folder. A renderer that was handed the container open
    // (TRendererClient::HandOverContainer) is sent that open file's name instead.
    std::string ContainerPath;
    TRenderSettings Settings;
    std::vector<int32_t> Order; // slide indices in play order
    int32_t FromIndex = 0;      // start position in Order
    std::string ProjectText;    // the project saved to text
    bool operator==(const TRendererShow&) const = default;
};

// The settings record the player sends: the width, the height for the show's proportion and
// the two flags as 1 or 0.
TRenderSettings MakeRenderSettings(int32_t width, TScreenProportion proportion, bool preview,
                                   bool openGL);

// "Frame Feeder module not found. (XXXXXXXX)", the handle in 8 upper-case hexadecimal digits,
// followed by Why (a sentence) when it is given.
std::string MissingRendererText(HWND Handle, std::string_view Why = {});
// The error of a project whose text (Size bytes as it travels) is beyond one message.
std::string TooLargeProjectText(std::size_t Size);

class TRendererClient {
  public:
    // How long a renderer whose process is stopped is waited for before it counts as having
    // stopped answering.
    static constexpr std::chrono::milliseconds KStoppedPatience{60000};
    // Why a wait ended early when the loop was told to quit.
    static constexpr const char* KClosingText = "the player is closing";
    // How much of an error text the renderer reports is taken (UTF-16 units); the rest is cut
    // and marked so.
    static constexpr std::size_t KMostErrorUnits = 4096;

    explicit TRendererClient(TMessageLoop& Loop,
                             std::chrono::milliseconds StoppedPatience = KStoppedPatience);
    // Posts WM_CLOSE to the renderer and waits a moment for it to end; kills it after that. What
    // the renderer started goes with it either way.
    ~TRendererClient();
    TRendererClient(const TRendererClient&) = delete;
    TRendererClient& operator=(const TRendererClient&) = delete;

    // The client's window, named on the renderer's command line.
    HWND Handle() const { return FWindow->Handle(); }
    // Why no renderer can reach that window (its socket could not be made); empty when one can.
    std::string Unreachable() const {
        return FWindow->Published() ? std::string() : FWindow->PublishError();
    }
    // The renderer's window; 32 or below while there is none.
    HWND RendererHandle() const { return ExeHandle; }
    bool Connected() const { return ExeHandle >= FirstWindowHandle; }
    // No more pictures are fetched until a new start: the renderer reported an error
    // (ErrorReported), or a picture request found it missing.
    bool IsError() const { return FIsError; }
    bool ErrorReported() const { return FIsError && FErrorReported; }

    // The container this process holds open as Fd, checked and read already: every renderer
    // started from now on gets it open under the same number, and the shows sent to it name it by
    // that descriptor (/proc/self/fd/N in the renderer), so that the renderer reads this very
    // file whatever its name leads to by then (a pipe renamed onto it, say). The descriptor
    // stays the caller's and must stay open while renderers are started. -1: the shows' paths
    // go as they are.
    void HandOverContainer(int Fd) { FContainerFd = Fd; }

    // Starts the renderer program with the arguments "/start" and this window's handle and
    // waits for its handshake (KHandshakeMilliseconds at most). Clears an earlier error. A program
    // started from a descriptor works in this process's private temporary folder, having none of
    // its own.
    TStatus Start(const TProgramFile& Program);
    // Starts it the same way without waiting: the handshake is taken whenever the loop next
    // serves this window's messages. Clears an earlier error.
    TStatus Launch(const TProgramFile& Program);
    // Waits for the handshake of a renderer started for this window; fails at once when the
    // renderer ends first.
    TStatus AwaitRenderer(std::chrono::milliseconds Timeout);
    // The same, serving only messages sent to this thread's windows meanwhile (no timers, input
    // or posted messages), so that it can be called while the caller's windows are half made.
    bool AwaitRendererServingSent(std::chrono::milliseconds Timeout);
    // Called when a renderer reports ready, from the handler of its handshake; the renderer
    // waits for that handler, so nothing may be sent to it from here.
    void SetOnConnected(std::function<void()> Handler) { FOnConnected = std::move(Handler); }

    // Waits until every picture asked for has come (they belong to the show sent before, and
    // are dropped), then hands over CMD_ARCHIVE_PATH, CMD_SETTINGS, CMD_SLIDE_ORDER and
    // CMD_PROJECT_TEXT without waiting for the renderer's handlers; the renderer takes them
    // before any picture asked for later. Stops at the first command that cannot be handed
    // over. A show too large for a message fails as a renderer error does (IsError() then
    // holds and the error handler is told), before its text is copied.
    TStatus SendShow(const TRendererShow& Show);

    // The next picture, the caller's. Fails with the renderer's error text (at most
    // KMostErrorUnits of it), or with MissingRendererText and why when the renderer is missing
    // (IsError() then holds, and every later call fails at once with the same text).
    // A picture asked for ahead is taken first, waiting for it when it has not come yet.
    //
    // Every wait here (for pictures, for the handshake, for the answers SendShow waits for)
    // serves all of the loop's messages, the player's input and timers among them, and ends
    // with KClosingText as soon as the loop is told to quit.
    TResult<TBitmap32> NextImage();
    // Asks for the next Count pictures now, without waiting for them; their replies are kept in
    // order as the loop serves them, for NextImage.
    void RequestAhead(int Count);
    // Forgets the pictures asked for ahead, come or not.
    void DropPicturesAhead();
    int PicturesAhead() const { return FRequested + int(FArrived.size()); }

    // Called once for each error the renderer reports, with its text, on the loop's thread.
    void SetOnRendererError(std::function<void(const std::string&)> Handler) {
        FOnRendererError = std::move(Handler);
    }

  private:
    enum class TWaitEnd { Done, Error, Closing, Missing };

    LRESULT WindowProc(const TMessage& Message);
    // Serves the loop until Done holds, or the renderer fails, or the loop is told to quit, or
    // the renderer is missing.
    TWaitEnd ServeUntil(const std::function<bool()>& Done);
    // Why the renderer counts as missing now, empty while it does not. StoppedSince keeps, from
    // one look to the next, since when its process has been seen stopped.
    std::string
    WhyMissing(std::optional<std::chrono::steady_clock::time_point>& StoppedSince) const;
    std::string WaitFailure(TWaitEnd End, HWND Renderer) const;
    // What an error reply does: closes and forgets the renderer and tells the error handler.
    void RendererFailed(const std::string& Text);
    // What a picture request that found the renderer missing does: forgets the renderer.
    void RendererMissing(HWND Renderer, const std::string& Why);
    // What a malformed frame from the renderer does: ends it, so that it counts as missing.
    void RendererBroken();
    // Ends the renderer process (a close request must have been posted), killing it after a
    // grace, and removes what a killed one left.
    void EndRenderer();
    // What the end of the renderer process does, whenever it comes: it is reaped and counts as
    // missing.
    void RendererEnded();
    // Where the renderer's end cannot be watched: looks whether it has come.
    void LookWhetherRendererEnded();
    void Ready(WPARAM RendererWindow);
    void Reply(WPARAM Code, const TCopyData& Data);

    TMessageLoop& FLoop;
    std::chrono::milliseconds FStoppedPatience;
    TChildProcess FRenderer; // the process Launch started
    // Watches FRenderer's end from its start, where the system gives a descriptor for it.
    std::optional<TFdWatch> FEndWatch;
    bool FRendererEnded = false;    // FRenderer ended (and was reaped)
    std::optional<TWindow> FWindow; // from construction until the destructor ends the renderer
    HWND ExeHandle = 0;
    // The window of the renderer process FRenderer, kept after ExeHandle forgets it.
    HWND FRendererWindow = 0;
    pid_t FRendererPid = 0; // the process of ExeHandle
    int FContainerFd = -1;  // handed over to each renderer started
    // The container's descriptor as the running renderer got it; -1: it got none.
    int FRendererContainerFd = -1;
    bool FBroken = false; // the renderer broke the exchange and was ended
    bool FIsError = false;
    bool FErrorReported = false; // the error came from the renderer's report
    std::string FErrorText;
    // Why the last wait found the renderer missing.
    std::string FMissingWhy;
    // Requests sent and not answered yet; the pictures that came and were not taken yet, oldest
    // first.
    int FRequested = 0;
    std::deque<TBitmap32> FArrived;
    std::function<void(const std::string&)> FOnRendererError;
    std::function<void()> FOnConnected;
};
