#include "player/playback/PlayerSlideShow.h"

#include <chrono>
#include <fmt/format.h>
#include <utility>
#include <vector>

#include "core/imaging/composition/ThemeFrame.h"
#include "core/imaging/pictures/TransitionMask.h"
#include "core/model/FileArchive.h"
#include "core/model/SlideShow.h"
#include "core/util/basics/Random.h"
#include "core/util/files/Stream.h"
#include "core/util/language/BuiltinTexts.h"
#include "core/util/language/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/TickCount.h"
#include "player/playback/IMusicComponent.h"
#include "player/playback/IPictureControl.h"
#include "player/playback/IPicturePane.h"
#include "player/playback/IStorageImages.h"
#include "player/playback/ITransitionCatalogue.h"
#include "player/playback/LayerGeometry.h"
#include "transitions/catalogue/TransitionCatalogue.h"

namespace {

// The mask transition runs this mask without smoothing.
constexpr int KSharpMask = 43;
constexpr int KMaskSmoothing = 5;
// A mask within its budget decodes in well under a second; one that takes longer than this is
// given up and its slide leaves without it.
constexpr std::chrono::seconds KMaskWait{10};

// No pixel of the picture has any opacity: a layer drawing it leaves every frame as it is.
bool Invisible(const TBitmap32& Picture) {
    for (int32_t y = 0; y < Picture.Height(); ++y)
        for (const TColor32 pixel : Picture.Row(y))
            if (pixel >> 24 != 0)
                return false;
    return true;
}

} // namespace

TPlayerSlideShow::TPlayerSlideShow(TMessageLoop& Loop, TSlideShow& Show,
                                   const TFileArchive& Archive, TPorts Ports,
                                   TEnvironment Environment)
    : FLoop(Loop), FShow(Show), FArchive(Archive), FOpenGLPlayer(*Ports.OpenGLPlayer),
      FImage32(*Ports.Image32), FTransitionList(*Ports.TransitionList),
      FBassPlayer(*Ports.BassPlayer), FLoadingPanel(std::move(Ports.LoadingPanel)),
      FEnvironment(std::move(Environment)), FDurationTimer(Loop, FEnvironment.TickCount),
      Storage(std::move(Ports.Storage)), FMusic(Show, Archive, *Ports.BassPlayer) {
    FDurationTimer.OnTimer = [this] { DurationTimerTick(); };
}

TPlayerSlideShow::~TPlayerSlideShow() {
    FDurationTimer.SetEnabled(false);
}

std::uint32_t TPlayerSlideShow::Now() const {
    return FEnvironment.TickCount ? FEnvironment.TickCount() : GetTickCount();
}

// Start ----------------------------------------------------------------------------------------

void TPlayerSlideShow::Start(bool PreviewMode, int FromSlide, bool Play) {
    if (FShow.CountSlides() == 0)
        return;
    if (Paused && FromSlide == -1) {
        Resume();
        return;
    }
    // A running show is not restarted by a plain start.
    if (Playing && FromSlide == -1 && !FIsModeSlide)
        return;
    FIsModeSlide = false;
    const bool orderPrepared = std::exchange(FOrderPrepared, false);
    Playing = Starting = true;
    Paused = false;
    FPreviewMode = PreviewMode;
    FOpenGLMode = LayerAnimation();
    ShowLoading();
    try {
        PrepareControls();
        if (FromSlide != -1) {
            IndexSlide = FromSlide;
        } else {
            if (!orderPrepared)
                BuildSlidesOrder();
            BuildSlidesList();
            FMusic.BuildTracksList();
        }
        StartStorage();
        const bool inList = IndexSlide >= 0 && IndexSlide < int(ListSlides.size());
        OldPosition = Position =
            inList ? FShow.GetDurationShow(ListSlides[std::size_t(IndexSlide)]->IndexSlide()) : 0;
        LengthShow = FShow.GetDurationShow(-1);
        const TPoint pane = FImage32.ClientSize();
        FEffectRect = {};
        if (!FShow.ThemeName().empty())
            (void)GetEffectRect(FShow.Theme(), nullptr, pane.X, pane.Y, FEffectRect);
        FMusic.StartMusic(ListSlides, IndexSlide, FPreviewMode);
        PrepareSlide();
        const bool loaded = LoadSlideImages(true);
        if (loaded)
            StartPlaying(Play);
        FinishStart(loaded);
    } catch (...) {
        Starting = false;
        if (FLoadingPanel)
            FLoadingPanel(false);
        FOpenGLPlayer.SetVisible(true);
        if (OnProgress)
            OnProgress();
        throw;
    }
}

void TPlayerSlideShow::PrepareStart(bool PreviewMode) {
    if (FShow.CountSlides() == 0 || Playing)
        return;
    BuildSlidesOrder();
    FOrderPrepared = true;
    Storage->Prepare(StorageSetup(PreviewMode, LayerAnimation()), SlideIndexs, 0);
}

// Where the picture control's GL cannot start, the renderer composes animated slides into single
// pictures, which play as a show without animated slides plays.
bool TPlayerSlideShow::LayerAnimation() {
    return FShow.IsOpenGLMode() && FOpenGLPlayer.InitOpenGL();
}

bool TPlayerSlideShow::Resume() {
    if (FOpenGLMode)
        FOpenGLPlayer.StartAnimation();
    FBassPlayer.Play();
    FDurationTimer.SetLock(false);
    if (FShow.AutoMode || FPreviewMode)
        FDurationTimer.SetEnabled(true);
    Time = Now();
    Paused = false;
    return true;
}

void TPlayerSlideShow::ShowLoading() {
    if (!FLoadingPanel)
        return;
    FImage32.Bitmap().SetSize(0, 0);
    FImage32.Changed();
    FImage32.SetVisible(true);
    FOpenGLPlayer.SetVisible(false);
    FLoadingPanel(FShow.CountSlides() > 2);
    FLoop.ProcessMessages();
}

void TPlayerSlideShow::PrepareControls() {
    if (FOpenGLMode)
        FOpenGLPlayer.InitOpenGL();
    FOpenGLPlayer.UnPrepareTransition();
}

void TPlayerSlideShow::BuildSlidesOrder() {
    const int n = FShow.CountSlides();
    SlideIndexs.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        SlideIndexs[std::size_t(i)] = i;
    if (!FShow.RandomSlides)
        return;
    TSharedRandom& random = GlobalRandom();
    random.Randomize();
    for (int i = 0; i < n; ++i)
        std::swap(SlideIndexs[std::size_t(i)], SlideIndexs[std::size_t(random.Random(n))]);
}

void TPlayerSlideShow::BuildSlidesList() {
    ListSlides.clear();
    for (const std::int32_t index : SlideIndexs)
        ListSlides.push_back(FShow.GetSlide(index));
    IndexSlide = OldIndexSlide = 0;
}

TStorageSetup TPlayerSlideShow::StorageSetup(bool PreviewMode, bool OpenGLMode) const {
    TStorageSetup setup;
    setup.ContainerPath = FEnvironment.ContainerPath;
    setup.Width = FImage32.ClientSize().X;
    setup.PreviewMode = PreviewMode;
    setup.OpenGLMode = OpenGLMode;
    setup.Show = &FShow;
    return setup;
}

void TPlayerSlideShow::StartStorage() {
    Storage->CreateStorage(StorageSetup(FPreviewMode, FOpenGLMode), SlideIndexs, IndexSlide);
}

void TPlayerSlideShow::StartPlaying(bool Play) {
    try {
        FOpenGLPlayer.ClearFinishEvent();
        if (FOpenGLMode)
            FOpenGLPlayer.SetVisible(true);
        else
            FImage32.SetVisible(true);
        if (Play) {
            if (FOpenGLMode) {
                FOpenGLPlayer.SetCurrentFrame(0);
                FOpenGLPlayer.DrawCurrentFrame();
                FOpenGLPlayer.StartAnimation();
            }
            if (FShow.AutoMode || FPreviewMode)
                FDurationTimer.SetEnabled(true);
            FBassPlayer.Play();
            FDurationTimer.SetLock(false);
            Time = Now();
        } else {
            FDurationTimer.SetLock(false);
            FDurationTimer.SetEnabled(false);
            Paused = true;
            if (FOpenGLMode) {
                FOpenGLPlayer.SetCurrentFrame(0);
                FOpenGLPlayer.DrawCurrentFrame();
            }
        }
    } catch (const std::exception& e) {
        fmt::print(stderr, "playback: {}\n", e.what());
    }
}

// A renderer that cannot give the first pictures will give no later ones either: gone, failed or
// silent, it is told once and playback stops, the window left for the user to close.
void TPlayerSlideShow::FinishStart(bool Loaded) {
    Starting = false;
    if (FLoadingPanel) {
        FLoadingPanel(false);
        FOpenGLPlayer.SetVisible(true);
    }
    if (OnProgress)
        OnProgress();
    if (!Loaded || Storage->IsError())
        Stop();
}

// Stop and pause -------------------------------------------------------------------------------

void TPlayerSlideShow::Stop() {
    if (!Playing || Starting)
        return;
    Playing = false;
    FOpenGLPlayer.AbortTransition();
    FDurationTimer.SetLock(false);
    FDurationTimer.SetEnabled(false);
    if (!FIsModeSlide) {
        OnEndTrack(false);
        IndexSlide = int(ListSlides.size());
        FMusic.PlayedOut();
    }
    FOpenGLPlayer.BringToFront();
    FImage32.SetVisible(false);
    if (FOpenGLMode)
        FOpenGLPlayer.StopAnimation();
    if (!FIsModeSlide) {
        if (OnProgress)
            OnProgress();
        if (FPreviewMode && OnEndShow)
            OnEndShow();
    }
}

void TPlayerSlideShow::Pause() {
    if (FPreviewMode) {
        if (Playing)
            Stop();
        return;
    }
    if (Paused) {
        Start(false, -1, true);
        return;
    }
    Paused = true;
    FOpenGLPlayer.AbortTransition();
    if (FOpenGLMode) {
        FOpenGLPlayer.StopAnimation();
        FOpenGLPlayer.SetCurrentFrame(0);
        FOpenGLPlayer.DrawCurrentFrame();
    }
    if (!FBassPlayer.FileName().empty())
        FBassPlayer.Pause();
}

void TPlayerSlideShow::MouseClick() {
    if (!Starting && Playing && !FShow.AutoMode)
        DurationTimerTick();
}

void TPlayerSlideShow::OnEndTrack(bool FromComponent) {
    FMusic.OnEndTrack(FromComponent, FPreviewMode);
}

// Timing ---------------------------------------------------------------------------------------

bool TPlayerSlideShow::PrepareSlide() {
    if (IndexSlide < 0 || IndexSlide >= int(ListSlides.size())) {
        if (FPreviewMode || FShow.EventEndShow != eesReplay || ListSlides.empty())
            return false;
        IndexSlide = 0;
    }
    const TSlide* s = ListSlides[std::size_t(IndexSlide)];
    CurrentInterval = s->TimeDelay == -1 ? FShow.DefaultInterval : s->TimeDelay;
    IndexEffect = PickCatalogueItem(s->EffectIndex());
    const int effectTime = s->EffectDelay == -1 ? FShow.DefaultEffectInterval : s->EffectDelay;
    FTransitionList.SetTiming(IndexEffect, s->Effect2Passes ? effectTime / 2 : effectTime,
                              s->Effect2Passes);
    CurrentEffectInterval = effectTime;
    FPendingMask.reset();
    if (IndexEffect == KCatalogueCut) {
        CurrentInterval += CurrentEffectInterval;
        CurrentEffectInterval = 0;
    } else if (IndexEffect == KCatalogueMask && s->EffectMask != -1) {
        StartMaskLoad(*s);
    }
    return true;
}

// The mask decodes while its slide shows, on a thread of its own at the size it is drawn at:
// whatever the file holds, the window goes on serving the user.
void TPlayerSlideShow::StartMaskLoad(const TSlide& Slide) {
    TPendingMask& pending = FPendingMask.emplace();
    pending.Tag = Slide.EffectMask;
    pending.Name = Slide.MaskFileName();
    const std::optional<TArchiveEntryStream> entry = FArchive.OpenEntry(pending.Name);
    if (!entry || entry->Size() <= 0)
        return;
    if (entry->Size() > KMaxMaskFileBytes) {
        pending.Refusal = fmt::format("its file of {} MB is larger than a mask can be",
                                      entry->Size() / 1'000'000);
        return;
    }
    const auto read = [this, &pending](std::vector<uint8_t>& Bytes) {
        TMemoryStream stream;
        if (!FArchive.GetFileToStream(pending.Name, stream))
            return false;
        Bytes = std::move(stream.Bytes());
        return true;
    };
    pending.Load = std::make_unique<TMaskLoad>(entry->Size(), read, FOpenGLPlayer.ClientSize());
    pending.Load->SetOnReady([&loop = FLoop] { loop.WakeUp(); });
}

bool TPlayerSlideShow::SetMaskTransition() {
    if (!FPendingMask)
        return true;
    TPendingMask pending = std::move(*FPendingMask);
    FPendingMask.reset();
    TGrayBitmap mask;
    std::string refusal = std::move(pending.Refusal);
    if (pending.Load) {
        using TClock = std::chrono::steady_clock;
        const TClock::time_point deadline = TClock::now() + KMaskWait;
        while (!pending.Load->Ready() && Playing && !FLoop.Terminated()) {
            const TClock::time_point now = TClock::now();
            if (now >= deadline)
                break;
            FLoop.HandleMessage(deadline - now);
        }
        if (!Playing || FLoop.Terminated())
            return false;
        TResult<TGrayBitmap> taken =
            pending.Load->Ready() ? pending.Load->Take()
                                  : TResult<TGrayBitmap>::Fail(fmt::format(
                                        "it took longer than {} s to decode", KMaskWait.count()));
        if (taken)
            mask = std::move(*taken);
        else
            refusal = taken.Error();
    }
    // The run goes without the mask, which makes it a cut.
    if (!refusal.empty() && FRefusedMasks.insert(pending.Name).second)
        fmt::print(stderr, "The transition mask \"{}\" is not used: {}.\n", pending.Name, refusal);
    FTransitionList.SetMask(pending.Tag, pending.Tag == KSharpMask ? 0 : KMaskSmoothing, mask);
    return true;
}

// The tick -------------------------------------------------------------------------------------

void TPlayerSlideShow::DurationTimerTick() {
    // A tick already on its way when playback stopped (the timer posts them) steps nothing: a
    // step that failed and stopped the show would otherwise be tried, and told, again.
    if (!Playing)
        return;
    FDurationTimer.SetLock(true);
    if (!FShow.AutoMode && !FPreviewMode) {
        NextSlide();
        return;
    }
    AdvanceClock();
    StepWhenSlideIsOver();
    KeepDisplayAwake();
    if (OnProgress)
        OnProgress();
    Time = Now();
    FDurationTimer.SetLock(IndexSlide > int(ListSlides.size()));
}

void TPlayerSlideShow::AdvanceClock() {
    Position += std::uint32_t(Now() - Time);
}

void TPlayerSlideShow::StepWhenSlideIsOver() {
    if (Position - OldPosition < CurrentInterval)
        return;
    OldPosition += CurrentInterval + CurrentEffectInterval;
    const std::uint32_t t0 = Now();
    NextSlide();
    // The step's own run time is show time.
    Position += std::uint32_t(Now() - t0);
}

void TPlayerSlideShow::KeepDisplayAwake() {
    if (FEnvironment.KeepAwake)
        FEnvironment.KeepAwake();
}

// The slide step -------------------------------------------------------------------------------

bool TPlayerSlideShow::LoadSlideImages(bool First) {
    if (IndexSlide < 0 || IndexSlide >= int(ListSlides.size()))
        return true;
    const TSlide* slide = ListSlides[std::size_t(IndexSlide)];
    const std::uint32_t t0 = Now();
    return FOpenGLMode ? LoadLayers(*slide, t0) : LoadFlatPicture(First);
}

bool TPlayerSlideShow::FetchPicture(TBitmap32& Picture) {
    const bool failedBefore = Storage->IsError();
    TResult<TBitmap32> next = Storage->NextImage();
    if (next) {
        Picture = std::move(*next);
        return true;
    }
    // One box per failure: a failure told before stays told, a renderer that reported an error
    // has told the user already, and a wait that the window's closing ended has nobody left to
    // tell.
    if (!failedBefore && !Storage->ErrorReported() && !FLoop.Terminated())
        ShowMessageBox(fmt::format("{}\r\n{}", BuiltinText(kTextCannotOpenPicture), next.Error()),
                       mbIconWarning);
    return false;
}

// All five pictures are fetched before any layer changes, so a request that fails leaves the
// slide on screen as it was.
bool TPlayerSlideShow::LoadLayers(const TSlide& Slide, std::uint32_t T0) {
    FOpenGLPlayer.StopAnimation();
    FOpenGLPlayer.SetCurrentFrame(0);
    std::array<TBitmap32, KSlideLayerCount> p;
    for (TBitmap32& picture : p)
        if (!FetchPicture(picture))
            return false;
    TSlideLayerSetup setup;
    setup.Layers = PlanSlideLayers(Slide, FShow, FOpenGLPlayer.ClientSize(),
                                   {p[1].Width(), p[1].Height()}, !p[2].Empty());
    // An invisible layer (the text layer of a slide without texts comes full size) draws as an
    // empty one, which spares a full-size texture.
    for (TBitmap32& picture : p)
        if (!picture.Empty() && Invisible(picture))
            picture = TBitmap32();
    // The renderer's order is background, photo, photo before its effects, texts, frame; the
    // photo before its effects lies beneath the photo.
    setup.Textures = {std::move(p[0]), std::move(p[2]), std::move(p[1]), std::move(p[3]),
                      std::move(p[4])};
    FOpenGLPlayer.SetLayers(std::move(setup));
    // The upload is part of the load: the animation must end near the slide's scheduled end.
    const std::int64_t loadTime = IndexSlide != 0 ? std::uint32_t(Now() - T0) : 0;
    FOpenGLPlayer.SetFrameCount(SlideFrameCount(CurrentInterval, loadTime));
    return true;
}

bool TPlayerSlideShow::LoadFlatPicture(bool First) {
    TBitmap32 picture;
    if (!FetchPicture(picture))
        return false;
    FImage32.Bitmap() = std::move(picture);
    FImage32.Changed();
    if (First)
        HandPictureToControl();
    return true;
}

// The slide's picture goes to the control as it is (made opaque in place) and the pane lets its
// copy go: the control shows the slide from then on, the pane stays hidden behind it, and the
// next capture of the slide finds the control holding that same picture already.
void TPlayerSlideShow::HandPictureToControl() {
    TBitmap32& picture = FImage32.Bitmap();
    if (picture.Empty())
        return;
    picture.ResetAlpha(255);
    FOpenGLPlayer.SetPicture(picture);
    picture = TBitmap32();
}

void TPlayerSlideShow::CaptureFrame(int Frame) {
    if (!FOpenGLMode) {
        HandPictureToControl();
        return;
    }
    FOpenGLPlayer.Draw(OpenGLFrame, Frame);
    OpenGLFrame.ResetAlpha(255);
    FOpenGLPlayer.SetPicture(OpenGLFrame);
    // The control keeps a copy of its own; the frame is drawn anew at the next capture.
    OpenGLFrame = TBitmap32();
}

void TPlayerSlideShow::NextSlide() {
    if (IsBeginingTransition)
        return;
    IsBeginingTransition = true;
    struct TStepGuard {
        bool& Flag;
        ~TStepGuard() { Flag = false; }
    } guard{IsBeginingTransition};

    const int leaving = IndexEffect;
    if (leaving == KCatalogueMask && !SetMaskTransition())
        return;
    if (FOpenGLMode) {
        FOpenGLPlayer.StopAnimation();
        FOpenGLPlayer.BeginDraw();
    }
    CaptureFrame(-1);
    FTransitionList.FitToControl(leaving, FOpenGLPlayer.ClientSize().X);
    FOpenGLPlayer.BringToFront();
    FOpenGLPlayer.PrepareTransition(leaving);
    ++IndexSlide;
    bool loaded = true;
    if (PrepareSlide()) {
        loaded = LoadSlideImages(false);
        if (loaded)
            CaptureFrame(0);
    } else {
        FOpenGLPlayer.ClearPicture();
    }
    if (FOpenGLMode)
        FOpenGLPlayer.EndDraw();
    if (!loaded)
        // The step is abandoned: the leaving slide's last frame stays on screen.
        FOpenGLPlayer.UnPrepareTransition();
    else if (Playing)
        FOpenGLPlayer.ExecuteTransition([this] { EndTransition(); });
    // A step whose pictures did not come would fail again at every later tick, each time with
    // the box that told it: the first failure ends playback.
    if (!loaded || Storage->IsError())
        Stop();
}

void TPlayerSlideShow::EndTransition() {
    FOpenGLPlayer.UnPrepareTransition();
    if (IndexSlide >= int(ListSlides.size())) {
        Stop();
        if (!FPreviewMode && FShow.EventEndShow == eesConfirmUser &&
            ShowMessageBox(std::string(BuiltinText(kTextRestartShow)), mbYesNo | mbIconQuestion) ==
                idYes)
            Start(FPreviewMode, -1, true);
        else if (OnEndShow)
            OnEndShow();
        return;
    }
    if (FOpenGLMode)
        FOpenGLPlayer.StartAnimation();
}
