#pragma once
// The render server: a window without a picture that serves the player's renderer client
// (player/renderer/RendererClient.h, over the exchange of renderer/protocol/RendererProtocol.h)
// from a bounded queue of composed pictures, kept ahead of playback.
//
// It obeys only the player: its window accepts messages from the process that owns the client
// window named on the command line and from no other, and it hands pictures and error texts
// only to that window. It ends by itself (TMessageLoop::Quit) once that window is gone: the
// watchdog looks every second from the start.
//
// Rendering runs on the loop's thread: right after the player's send of CMD_PROJECT_TEXT has
// returned (the send only loads the project, so the player goes on with its own start while the
// first slides are composed), and 55 ms after the last picture request of a burst. The first
// refill after a project composes a slide per pass of the loop, so that a picture request is
// answered as soon as its slide is queued; a request that comes before any slide is queued waits
// for the next one, so no request meets a queue that is empty only because composing has not
// begun. When a refill starts on an empty queue, the photos of its slides are decoded side by
// side on threads of their own while its first slide is composed (PicturesAhead.h); they are all
// done before the refill ends. One refill composes at most 4 slides, and none while the queue
// holds 16 pictures or more (so at most 20 in OpenGL mode, where a slide is five pictures). A
// project or archive command between two passes of the first refill ends the photos decoded
// ahead for it (a project ends the refill, too). A project
// or archive command that arrives while a project loads or slides are composed (through a
// handler that serves messages meanwhile) is ignored, so neither changes under the work.
//
// Picture requests are answered one after another in the order they came: one that arrives
// while a reply is being sent waits its turn rather than being answered inside that send.
//
// Every exception that leaves a handler or timer of the server's loop is sent to the player as
// REPLY_ERROR ("<class>: <message>"); the server then goes on until the player closes it.
//
// The queue keeps opaque pictures packed (QueuedPicture.h).
//
// Ownership: the server owns its project model, its queue and the archive it opens for each
// CMD_ARCHIVE_PATH, which it shares through the process-wide FileArchive; a later archive
// replaces and frees an earlier one, and the last one is freed with the server, FileArchive
// cleared first.
// Threads: the loop's thread only, but for the decoding threads of a refill, which touch nothing
// of the server's.

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/imaging/pictures/PicturesAhead.h"
#include "core/model/SlideShow.h"
#include "core/util/language/IOParamsVals.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/LifeToken.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "renderer/QueuedPicture.h"
#include "renderer/SlideComposer.h"

class TFileArchive;

// A failure of the server itself, reported to the player like any other exception.
class ERendererError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The replies. Both wait for the player's handler (up to the send timeout) and return how the
// send went.
TSendResult SendBitmapCopyData(HWND Window, const TBitmap32& Picture);
TSendResult SendTextCopyData(HWND Window, const std::string& Text);

class TFrameFeederForm {
  public:
    static constexpr std::size_t KStorageLimit = 16;
    static constexpr int KSlidesPerRefill = 4;
    static constexpr unsigned KWatchdogInterval = 1000; // ms

    // Publishes the window, lets in only the process of ExeHandle's window, arms the watchdog
    // and sends MSG_RENDERER_READY to ExeHandle. When ExeHandle names no window (or the window
    // cannot be published) nothing is sent and the loop is told to quit at once.
    TFrameFeederForm(TMessageLoop& Loop, HWND ExeHandle, ISlideComposer& Composer);
    ~TFrameFeederForm();
    TFrameFeederForm(const TFrameFeederForm&) = delete;
    TFrameFeederForm& operator=(const TFrameFeederForm&) = delete;

    HWND Handle() const { return FWindow.Handle(); }

    // What the commands have set up, and the queue.
    HWND GetExeHandle() const { return ExeHandle; }
    bool GetOpenGLMode() const { return OpenGLMode; }
    bool GetPreviewMode() const { return PreviewMode; }
    int32_t GetSlideW() const { return SlideW; }
    int32_t GetSlideH() const { return SlideH; }
    int64_t GetIndexSlide() const { return IndexSlide; }
    const std::vector<int32_t>& GetIndexsSlides() const { return IndexsSlides; }
    const TSlideShow& GetShow() const { return Show; }
    const std::deque<TQueuedPicture>& GetStorage() const { return Storage; }
    const TTimer& GetTimerUpdateStorage() const { return TimerUpdateStorage; }
    const TTimer& GetCloseTimer() const { return CloseTimer; }

    // Composes ahead: see the header's comment. Does nothing while a load or refill runs.
    void UpdateStorage();
    // A project has come and its first refill has not ended yet.
    bool RefillPending() const { return FRefillPending; }
    // The photos the next refill will read, in the order it composes its slides, when it starts
    // on an empty queue and reads two or more (else none): what it decodes ahead, side by side.
    std::vector<TPictureLoadPlan> PlanRefillLoads() const;
    void ClearStorage();
    // Takes the language file from entry 3 of the shared archive when its name ends in ".ini";
    // failures are passed over.
    void LoadLocalization();

    // The timers' handlers and the loop's exception handler.
    void CloseTimerTimer();
    void TimerUpdateStorageTimer();
    void ApplicationEventsException(std::exception_ptr Error);

  private:
    // Marks a load or refill in progress for its scope.
    class TBusyScope;

    LRESULT WindowProc(const TMessage& Message);
    void CopyData(WPARAM Command, const TCopyData& Data);
    void TakeSettings(const TCopyData& Data);
    void TakeSlideOrder(const TCopyData& Data);
    void LoadProject(const TCopyData& Data);
    void OpenArchive(const TCopyData& Data);
    void NextBitmap(WPARAM Target);
    void AnswerRequest();
    TBitmap32 TakeOldest();
    void Refill();
    // Composes the slide at the next position into the queue; false when there is none.
    bool ComposeNextSlide();
    // One slide of the first refill after a project, then the next one queued on the loop.
    void FirstRefillStep();
    void QueueFirstRefillStep();
    void EndFirstRefill();
    bool SlideToRender();
    std::optional<int64_t> PositionToRender(int64_t Position) const;
    bool PlayerAlive() const;

    TMessageLoop& FLoop;
    ISlideComposer& FComposer;
    TWindow FWindow;
    TTimer CloseTimer;
    TTimer TimerUpdateStorage;
    TIOParamsVals IOParams;
    HWND ExeHandle;
    std::optional<pid_t> FPlayerPid;
    bool OpenGLMode = true;
    bool PreviewMode = true;
    int32_t SlideW;
    int32_t SlideH;
    TSlideShow Show;
    std::deque<TQueuedPicture> Storage;
    int64_t IndexSlide = 0;
    int64_t FOrderStart = 0; // the start position of the last order
    std::vector<int32_t> IndexsSlides;
    bool FBusy = false;
    // Picture requests not answered yet, and whether they are being answered (further down the
    // stack, in a reply's send).
    std::uint64_t FRequestsWaiting = 0;
    bool FAnswering = false;
    bool FRefillPending = false;
    // The first refill's photos decoded ahead, and the slides it has composed.
    std::unique_ptr<TPicturesAhead> FFirstAhead;
    int FFirstSlides = 0;
    bool FStepQueued = false;
    // The one this server made FileArchive point to.
    std::unique_ptr<TFileArchive> FArchive;
    // Lives as long as the server: a refill queued for a server that is gone finds it expired.
    TLifeToken FAlive;
};
