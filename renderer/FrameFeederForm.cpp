#include "renderer/FrameFeederForm.h"

#include <cstdio>
#include <fmt/format.h>
#include <memory>

#include "core/imaging/pictures/PictureBudget.h"
#include "core/imaging/pictures/PicturesAhead.h"
#include "core/model/ArchiveLanguage.h"
#include "core/model/FileArchive.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/Stream.h"
#include "core/util/files/TempManager.h"
#include "core/util/language/Language.h"
#include "core/util/text/Strings.h"
#include "renderer/ExceptionText.h"
#include "renderer/protocol/RendererProtocol.h"

namespace {

// The renderer opens no screen; until the player's settings arrive it composes at the size of
// the default slide canvas.
constexpr int32_t KDefaultSlideW = 1600;
constexpr int32_t KDefaultSlideH = 1200;

TBitmap32 EmptyQueuePicture() {
    TBitmap32 picture;
    if (picture.SetSize(KEmptyQueuePictureSize, KEmptyQueuePictureSize))
        picture.Clear(KEmptyQueuePictureColor);
    return picture;
}

} // namespace

TSendResult SendBitmapCopyData(HWND Window, const TBitmap32& Picture) {
    return SendCopyData(Window, REPLY_BITMAP, Picture.Width(), PictureReplyBytes(Picture));
}

TSendResult SendTextCopyData(HWND Window, const std::string& Text) {
    return SendCopyData(Window, REPLY_ERROR, 0, EncodeProtocolText(Text));
}

class TFrameFeederForm::TBusyScope {
  public:
    explicit TBusyScope(bool& Busy) : FBusy(Busy) { FBusy = true; }
    ~TBusyScope() { FBusy = false; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

  private:
    bool& FBusy;
};

TFrameFeederForm::TFrameFeederForm(TMessageLoop& Loop, HWND ExeHandle, ISlideComposer& Composer)
    : FLoop(Loop), FComposer(Composer),
      FWindow(
          Loop, [this](const TMessage& m) { return WindowProc(m); }, TWindow::TReach::Published),
      CloseTimer(Loop, KWatchdogInterval, [this] { CloseTimerTimer(); }),
      TimerUpdateStorage(Loop, KRefillDelay, [this] { TimerUpdateStorageTimer(); }),
      ExeHandle(ExeHandle), SlideW(KDefaultSlideW), SlideH(KDefaultSlideH) {
    if (!FWindow.Published()) {
        std::fprintf(stderr, "framefeeder: %s\n", FWindow.PublishError().c_str());
        FLoop.Quit(0);
        return;
    }
    // Restricted before anything is served, so no other process's message gets in first.
    FPlayerPid = WindowProcess(ExeHandle);
    if (!FPlayerPid) {
        FLoop.Quit(0);
        return;
    }
    FWindow.AcceptOnlyFrom(*FPlayerPid);
    FLoop.SetOnException([this](std::exception_ptr e) { ApplicationEventsException(e); });
    CloseTimer.SetEnabled(true);
    (void)SendMessage(ExeHandle, MSG_RENDERER_READY, FWindow.Handle(), 0);
}

TFrameFeederForm::~TFrameFeederForm() {
    FLoop.SetOnException({});
    EndFirstRefill();
    ClearStorage();
    if (FileArchive == FArchive.get())
        FileArchive = nullptr;
}

LRESULT TFrameFeederForm::WindowProc(const TMessage& Message) {
    switch (Message.Msg) {
    case WM_COPYDATA:
        CopyData(Message.WParam, Message.CopyData);
        break;
    case MSG_NEXT_BITMAP:
        NextBitmap(Message.WParam);
        break;
    case WM_CLOSE:
        FLoop.Quit(0);
        break;
    default:
        break;
    }
    return 0;
}

void TFrameFeederForm::CopyData(WPARAM Command, const TCopyData& Data) {
    switch (Command) {
    case CMD_SETTINGS:
        TakeSettings(Data);
        break;
    case CMD_SLIDE_ORDER:
        TakeSlideOrder(Data);
        break;
    case CMD_PROJECT_TEXT:
        LoadProject(Data);
        break;
    case CMD_ARCHIVE_PATH:
        OpenArchive(Data);
        break;
    default:
        break;
    }
}

void TFrameFeederForm::TakeSettings(const TCopyData& Data) {
    const TRenderSettings settings = DecodeRenderSettings(Data.Bytes);
    SlideW = settings.Width;
    SlideH = settings.Height;
    PreviewMode = settings.PreviewMode == 1 || settings.OpenGLMode == 1;
    OpenGLMode = settings.OpenGLMode == 1;
}

void TFrameFeederForm::TakeSlideOrder(const TCopyData& Data) {
    IndexSlide = FOrderStart = Data.dwData;
    IndexsSlides = DecodeSlideOrder(Data.Bytes);
}

// A project arriving while another loads or the queue fills (a handler that serves messages
// meanwhile) is refused: the model and the slides being composed stay whole.
void TFrameFeederForm::LoadProject(const TCopyData& Data) {
    if (FBusy)
        return;
    EndFirstRefill();
    {
        const TBusyScope busy(FBusy);
        Show.LoadFromText(DecodeProtocolText(Data.Bytes), "", smxFileProject);
        ClearStorage();
    }
    // A refill that ran between the order and the project has moved on from the start; what it
    // composed is gone with the queue.
    IndexSlide = FOrderStart;
    // Composed once the player's send has returned, so that the player is not held up meanwhile.
    FRefillPending = true;
    QueueFirstRefillStep();
}

// One step at a time waits on the loop, whether the last one ran from there or for a request.
void TFrameFeederForm::QueueFirstRefillStep() {
    if (FStepQueued)
        return;
    FStepQueued = true;
    (void)FLoop.Queue([this, alive = FAlive.Watch()] {
        if (!alive.Alive())
            return;
        FStepQueued = false;
        FirstRefillStep();
    });
}

void TFrameFeederForm::FirstRefillStep() {
    if (!FRefillPending || FBusy)
        return;
    const TBusyScope busy(FBusy);
    bool composed = false;
    try {
        if (FFirstSlides == 0)
            FFirstAhead = std::make_unique<TPicturesAhead>(PlanRefillLoads());
        composed =
            FFirstSlides < KSlidesPerRefill && Storage.size() < KStorageLimit && ComposeNextSlide();
    } catch (...) {
        EndFirstRefill();
        throw;
    }
    if (!composed || ++FFirstSlides == KSlidesPerRefill || Storage.size() >= KStorageLimit) {
        EndFirstRefill();
        return;
    }
    QueueFirstRefillStep();
}

void TFrameFeederForm::EndFirstRefill() {
    FFirstAhead.reset();
    FFirstSlides = 0;
    FRefillPending = false;
}

// The archive being read by a composition is never swapped away under it.
void TFrameFeederForm::OpenArchive(const TCopyData& Data) {
    if (FBusy)
        return;
    // The photos decoded ahead read the archive that is about to go.
    FFirstAhead.reset();
    auto archive = std::make_unique<TFileArchive>();
    // A file that cannot be opened shows the renderer's one plain message and leaves the
    // archive empty; the renderer goes on with it.
    (void)archive->LoadFromFile(DecodeProtocolPath(Data.Bytes));
    FileArchive = archive.get();
    FArchive = std::move(archive);
    LoadLocalization();
}

void TFrameFeederForm::LoadLocalization() {
    try {
        if (FileArchive)
            TakeArchiveLanguageFile(*FileArchive);
    } catch (...) {
        // The built-in captions stay.
    }
}

// A request that comes while a reply is being sent (the send serves the player's messages while
// it waits) waits its turn here instead of being answered inside that send, so a burst of any
// size is answered in order at one depth of the stack.
void TFrameFeederForm::NextBitmap(WPARAM Target) {
    if (Target != WPARAM(ExeHandle))
        return;
    ++FRequestsWaiting;
    if (FAnswering)
        return;
    FAnswering = true;
    try {
        while (FRequestsWaiting > 0 && !FLoop.Terminated()) {
            --FRequestsWaiting;
            AnswerRequest();
        }
    } catch (...) {
        FAnswering = false;
        throw;
    }
    FAnswering = false;
}

void TFrameFeederForm::AnswerRequest() {
    while (FRefillPending && Storage.empty() && !FBusy)
        FirstRefillStep();
    const TBitmap32 picture = TakeOldest();
    const TSendResult sent = SendBitmapCopyData(ExeHandle, picture);
    // Restarted on every request, so the refill runs after the last request of a burst.
    TimerUpdateStorage.SetEnabled(false);
    TimerUpdateStorage.SetEnabled(true);
    if (sent.Status == TSendStatus::TooLarge)
        throw ERendererError(fmt::format("The picture of {} x {} pixels is too large to hand over.",
                                         picture.Width(), picture.Height()));
}

TBitmap32 TFrameFeederForm::TakeOldest() {
    if (Storage.empty())
        return EmptyQueuePicture();
    TBitmap32 picture = Storage.front().Take();
    Storage.pop_front();
    return picture;
}

void TFrameFeederForm::TimerUpdateStorageTimer() {
    TimerUpdateStorage.SetEnabled(false);
    UpdateStorage();
}

void TFrameFeederForm::UpdateStorage() {
    if (FBusy)
        return;
    // The first refill, still under way, is this refill.
    if (FRefillPending) {
        while (FRefillPending)
            FirstRefillStep();
        return;
    }
    const TBusyScope busy(FBusy);
    Refill();
}

void TFrameFeederForm::Refill() {
    // The photos of the slides to come decode side by side while the first is composed; the
    // archive they read stays, as no archive command is taken while a refill runs.
    const TPicturesAhead ahead(PlanRefillLoads());
    for (int slides = 0; slides < KSlidesPerRefill && Storage.size() < KStorageLimit; ++slides)
        if (!ComposeNextSlide())
            return;
}

bool TFrameFeederForm::ComposeNextSlide() {
    if (!SlideToRender())
        return false;
    const int slide = IndexsSlides[std::size_t(IndexSlide)];
    // The slide's pictures count in the budget until it is composed, so that pictures decoded
    // ahead meanwhile find room only beside them.
    const TPicturesKept pictures;
    if (OpenGLMode) {
        for (TBitmap32& layer :
             FComposer.ComposeLayers(Show, slide, PreviewMode, SlideW, SlideH, IOParams))
            Storage.emplace_back(std::move(layer));
    } else {
        Storage.emplace_back(FComposer.ComposeFlat(Show, slide, SlideW, SlideH));
    }
    ++IndexSlide;
    return true;
}

bool TFrameFeederForm::SlideToRender() {
    const std::optional<int64_t> position = PositionToRender(IndexSlide);
    if (position)
        IndexSlide = *position;
    return position.has_value();
}

// A position outside the order counts as past its end: the show starts over unless it ends by
// exit. An empty order has nothing to render.
std::optional<int64_t> TFrameFeederForm::PositionToRender(int64_t Position) const {
    const auto count = int64_t(IndexsSlides.size());
    if (Position >= 0 && Position < count)
        return Position;
    if (count == 0 || Show.EventEndShow == eesExit)
        return std::nullopt;
    return 0;
}

// Refill's walk through the order, composing nothing. Only a refill of an empty queue decodes
// ahead: the start of the show, or a player that has taken every picture and waits for the
// next; otherwise the player has pictures in hand, and a picture decoded per slide keeps the
// memory low. A single photo gains nothing from a thread of its own.
std::vector<TPictureLoadPlan> TFrameFeederForm::PlanRefillLoads() const {
    std::vector<TPictureLoadPlan> plan;
    if (!Storage.empty())
        return plan;
    std::optional<int64_t> position = IndexSlide;
    std::size_t queued = Storage.size();
    for (int slides = 0; slides < KSlidesPerRefill && queued < KStorageLimit; ++slides) {
        position = PositionToRender(*position);
        if (!position)
            break;
        const int slide = IndexsSlides[std::size_t(*position)];
        for (TPictureLoadPlan& load :
             FComposer.PlanLoads(Show, slide, OpenGLMode, PreviewMode, SlideW, SlideH))
            plan.push_back(std::move(load));
        queued += OpenGLMode ? KLayerPictureCount : 1;
        ++*position;
    }
    if (plan.size() < 2)
        plan.clear();
    return plan;
}

void TFrameFeederForm::ClearStorage() {
    Storage.clear();
}

void TFrameFeederForm::CloseTimerTimer() {
    if (!PlayerAlive())
        FLoop.Quit(0);
}

// The handle alone could name a window of some later process; the player is the process that
// owned it at the start.
bool TFrameFeederForm::PlayerAlive() const {
    return FPlayerPid && WindowProcess(ExeHandle) == FPlayerPid;
}

void TFrameFeederForm::ApplicationEventsException(std::exception_ptr Error) {
    (void)SendTextCopyData(ExeHandle, ExceptionText(Error));
}
