#include "player/ui/FormView.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

#include "core/model/ScreenProportion.h"
#include "core/model/SlideShow.h"
#include "core/util/geometry/FitRect.h"
#include "core/util/language/MessageBox.h"
#include "platform/gdi/Presenter.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLPicturePresenter.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiSystem.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timer.h"
#include "player/gl/OpenGLPlayer.h"
#include "player/playback/PlayerSlideShow.h"
#include "player/ui/OpenGLPlayerPort.h"
#include "player/ui/PicturePane.h"
#include "player/ui/TransitionListPort.h"
#include "transitions/engine/TransitionList.h"

namespace {

constexpr unsigned KCursorMilliseconds = 55;
constexpr unsigned KStartMilliseconds = 100;
// How far the mouse may wander between two moves before the window closes.
constexpr int KMouseJitter = 4;
constexpr const char* KLoadingText = "Загрузка слайд-шоу...";

TUiWindow::TOptions WindowOptions(const TSlideShow& Show) {
    TGLContext::SetWindowAttributes();
    return {TUiWindow::TKind::FullScreen, Show.WindowTitle, 0, 0, true};
}

} // namespace

TFormView::TFormView(TUiSystem& System, TSlideShow& Show, const TFileArchive& Archive,
                     std::string ContainerPath, TBassMusic::TLibraries MusicLibraries,
                     std::unique_ptr<IStorageImages> Storage)
    : FSystem(System), FShow(Show), FArchive(Archive), FContainerPath(std::move(ContainerPath)),
      FMusicLibraries(std::move(MusicLibraries)), FStorage(std::move(Storage)),
      FWindow(System, WindowOptions(Show)) {
    FormCreate();
}

TFormView::~TFormView() {
    FAlive.End();
    // An error while the engine goes must not keep the window from closing.
    try {
        FPlayer.reset();
    } catch (const std::exception& e) {
        fmt::print(stderr, "playback: {}\n", e.what());
    }
    // The control stops a running transition and frees its textures with the context current.
    FOpenGLPlayerPort.reset();
    OpenGLPlayer.reset();
    if (FContext)
        FContext->MakeCurrent();
    FPresenter.reset();
    FContext.reset();
}

TRect TFormView::FitPlayerRect(TPoint Client, TPoint Canvas, int BorderWidth, int BorderHeight) {
    const TRect inside{BorderWidth, BorderHeight, Client.X - BorderWidth, Client.Y - BorderHeight};
    return FitRectAligned(inside, Canvas.X, Canvas.Y, faCenter, faCenter);
}

void TFormView::FormCreate() {
    TMessageLoop& loop = FSystem.Loop();
    // Without GL the window shows its pictures through its own framebuffer, and an animated show
    // plays as composed pictures.
    std::string noOpenGL = FWindow.Error();
    if (FWindow.OpenGL()) {
        FContext = std::shared_ptr<TGLContext>(TGLContext::Create(FWindow.Native(), noOpenGL));
        if (FContext) {
            FPresenter = std::make_unique<TGLPicturePresenter>();
            // Also after the animator's frames, which reach the window without this form.
            FContext->SetOnSwapped([&system = FSystem] { system.PumpEventsSoon(); });
        }
    }
    CursorTimer =
        std::make_unique<TTimer>(loop, KCursorMilliseconds, [this] { CursorTimerTimer(); });
    CursorTimer->SetEnabled(true);
    TimerStartShow =
        std::make_unique<TTimer>(loop, KStartMilliseconds, [this] { TimerStartShowTimer(); });
    Image32Preview = std::make_unique<TPicturePane>([this] { Invalidate(); });
    TransitionList1 = std::make_unique<TTransitionListPort>();
    // Transition frames arrive from the worker through the loop; the animator's frames go to
    // the window directly, so a late transition frame must not cover them.
    auto presenter = std::make_unique<TLoopPresenter>(
        loop, [this](const TBitmap32& Surface, const TRect& Changed) {
            if (!AnimatorOwnsWindow())
                Compose(Surface, Changed);
            else
                FScreenCurrent = false;
        });
    FControlPresenter = presenter.get();
    OpenGLPlayer = std::make_unique<TOpenGLPlayer>(loop, std::move(presenter));
    OpenGLPlayer->SetColor(clBlack);
    OpenGLPlayer->SetPictureMode(fcpmCenterStretch);
    OpenGLPlayer->SetOpenGLContext(FContext);
    FOpenGLPlayerPort = std::make_unique<TOpenGLPlayerPort>(*OpenGLPlayer, TransitionList1->List(),
                                                            [this] { Invalidate(); });
    FOpenGLPlayerPort->SetOpenGLError(std::move(noOpenGL));
    BassPlayer = std::make_unique<TBassMusic>(loop, FMusicLibraries);

    TPlayerSlideShow::TPorts ports;
    ports.OpenGLPlayer = FOpenGLPlayerPort.get();
    ports.Image32 = Image32Preview.get();
    ports.TransitionList = TransitionList1.get();
    ports.BassPlayer = BassPlayer.get();
    ports.Storage = std::move(FStorage);
    ports.LoadingPanel = [this](bool visible) {
        FLoadingVisible = visible;
        Invalidate();
    };
    TPlayerSlideShow::TEnvironment environment;
    environment.ContainerPath = FContainerPath;
    environment.KeepAwake = [this] { FSystem.KeepAwake(); };
    FPlayer =
        std::make_unique<TPlayerSlideShow>(loop, FShow, FArchive, std::move(ports), environment);
    FPlayer->OnEndShow = [this] { Close(); };
    BassPlayer->OnEndTrack = [this] { FPlayer->OnEndTrack(true); };

    FWindow.OnActivate = [this] { FormActivate(); };
    FWindow.OnCloseQuery = [this] { Close(); };
    FWindow.OnPaint = [this] { Paint(); };
    FWindow.OnKeyUp = [this](int key) { FormKeyUp(key); };
    FWindow.OnMouseMove = [this](TPoint) { MouseMoved(); };
    FWindow.OnDoubleClick = [this](TPoint) { Close(); };
    FWindow.OnClick = [this](TPoint) { FPlayer->MouseClick(); };
    // The renderer composes the first slides while the audio engine starts and the window
    // shows; it needs the picture area's size and the settings the window forces.
    UpdateWindowParams();
    if (FWindow.Valid())
        FPlayer->PrepareStart(false);
    // The engine draws nothing on the window, so it gets no handle. Its library loads while the
    // window shows; the music waits for it.
    BassPlayer->InitInBackground(0);
    SetActiveFormCaption(FShow.WindowTitle);
}

void TFormView::UpdateWindowParams() {
    // The screen saver's way of playing, whatever the project was saved with.
    FShow.FullScreen = true;
    FShow.CursorMode = 0;
    FShow.ShowPlayer = false;
    FShow.AutoMode = true;
    FShow.EventEndShow = eesReplay;
    FWindow.SetCaption(FShow.WindowTitle);
    const TPoint client = FWindow.ClientSize().X > 0 ? FWindow.ClientSize() : FSystem.ScreenSize();
    FPlayerRect = FitPlayerRect(client, SlideCanvasSize(FShow.ScreenProportion()),
                                FShow.BorderWidth, FShow.BorderHeight);
    OpenGLPlayer->SetSize(FPlayerRect.Width(), FPlayerRect.Height());
    OpenGLPlayer->SetOrigin({FPlayerRect.Left, FPlayerRect.Top});
    Image32Preview->Bounds = FPlayerRect;
    CursorOldPos = FSystem.CursorPosition();
    CursorTimer->SetInterval(FShow.CursorMode > 0 ? unsigned(FShow.CursorMode)
                                                  : KCursorMilliseconds);
}

void TFormView::Show() {
    FWindow.Show();
    FWindow.Raise();
    Paint();
}

void TFormView::Close() {
    if (FClosed)
        return;
    FClosed = true;
    FPlayer->Stop();
    FWindow.Hide();
    if (OnClosed)
        OnClosed();
}

// The show starts once per window: a show that a renderer error stopped stays stopped when the
// window is activated again (closing the error box activates it), instead of starting the renderer
// anew into the same error.
void TFormView::FormActivate() {
    if (!FStarted)
        TimerStartShow->SetEnabled(true);
}

void TFormView::TimerStartShowTimer() {
    TimerStartShow->SetEnabled(false);
    if (FClosed || FStarted)
        return;
    FStarted = true;
    try {
        FPlayer->Start(false, -1, true);
    } catch (const std::exception& e) {
        ShowMessageBox(e.what(), mbIconError);
    }
    FLoadingVisible = false;
    Invalidate();
}

void TFormView::CursorTimerTimer() {
    CursorTimer->SetEnabled(false);
    if (FShow.CursorMode >= 0)
        FSystem.SetCursorVisible(false);
}

void TFormView::MouseMoved() {
    const TPoint now = FSystem.CursorPosition();
    if (std::abs(now.X - CursorOldPos.X) > KMouseJitter ||
        std::abs(now.Y - CursorOldPos.Y) > KMouseJitter) {
        Close();
        return;
    }
    CursorOldPos = now;
}

void TFormView::FormKeyUp(int VirtualKey) {
    if (VirtualKey != vkShift)
        Close();
}

// Paints once after the changes of this pass of the loop.
void TFormView::Invalidate() {
    // A transition frame that comes first must not take the window's old picture for current.
    FScreenCurrent = false;
    if (FPaintQueued)
        return;
    FPaintQueued = true;
    FSystem.Loop().Queue([this, alive = FAlive.Watch()] {
        if (!alive.Alive())
            return;
        FPaintQueued = false;
        Paint();
    });
}

bool TFormView::AnimatorOwnsWindow() const {
    return OpenGLPlayer->AnimationShown() && OpenGLPlayer->Visible();
}

void TFormView::Paint() {
    if (FClosed)
        return;
    if (AnimatorOwnsWindow()) {
        OpenGLPlayer->Invalidate();
        return;
    }
    FScreenCurrent = false;
    FControlPresenter->ReadSurface([this](const TBitmap32& Surface) { Compose(Surface, {}); });
}

// A transition's frames reach the window here, under the lock the transition's worker needs for
// its next frame: only the copy of what changed happens while it waits, not the drawing.
void TFormView::Compose(const TBitmap32& Control, const TRect& Changed) {
    if (FClosed || FPainting) {
        FScreenCurrent = false;
        return;
    }
    FPainting = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FPainting};
    if (!FContext || !FContext->MakeCurrent()) {
        FScreenCurrent = false;
        ComposeScreen(Control);
        FWindow.Present(FScreen);
        // Not now: the control's surface is locked, and an event that closes the window waits
        // for the transition worker, which may be waiting for that lock.
        FSystem.PumpEventsSoon();
        return;
    }
    const TRect part = IntersectRect(Changed, Control.BoundsRect());
    if (FScreenCurrent && ControlPartFits(Control)) {
        if (part.IsEmpty())
            return;
        FPresenter->UpdatePicture(Control.View().Sub(part),
                                  {FPlayerRect.Left + part.Left, FPlayerRect.Top + part.Top});
    } else {
        ComposeScreen(Control);
        FPresenter->SetPicture(FScreen);
        FScreenCurrent = FPresenter->HasPicture();
    }
    ShowSoon();
}

bool TFormView::ControlPartFits(const TBitmap32& Control) const {
    return OpenGLPlayer->Visible() && !FLoadingVisible && Control.Width() == FPlayerRect.Width() &&
           Control.Height() == FPlayerRect.Height() &&
           FPresenter->PictureSize() == FWindow.ClientSize();
}

void TFormView::ComposeScreen(const TBitmap32& Control) {
    const TPoint size = FWindow.ClientSize();
    if ((FScreen.Width() != size.X || FScreen.Height() != size.Y) &&
        !FScreen.SetSize(size.X, size.Y))
        return;
    FScreen.Clear(0xFF000000);
    if (OpenGLPlayer->Visible())
        FScreen.Draw(FPlayerRect.Left, FPlayerRect.Top, Control);
    else if (Image32Preview->Visible())
        Image32Preview->PaintTo(FScreen);
    if (FLoadingVisible) {
        const TRect panel{(size.X - 281) / 2, (size.Y - 51) / 2, (size.X + 281) / 2,
                          (size.Y + 51) / 2};
        FScreen.FillRect(panel, 0xFF808080);
        const TUiFont font{"Tahoma", 15, fsBold, 0xFFFFFFFF};
        font.Draw(FScreen, panel.Left + (panel.Width() - font.TextWidth(KLoadingText)) / 2,
                  panel.Top + (panel.Height() - font.LineHeight()) / 2, KLoadingText);
    }
}

// Drawing and showing are most of a frame's cost; meanwhile the worker may already write the
// next frame. The swap reads the events that arrived meanwhile (the context's swap event).
void TFormView::ShowSoon() {
    if (FShowQueued)
        return;
    FShowQueued = true;
    FSystem.Loop().Queue([this, alive = FAlive.Watch()] {
        if (!alive.Alive())
            return;
        FShowQueued = false;
        // The animator may have taken the window meanwhile; its frame must stay.
        if (FClosed || AnimatorOwnsWindow() || !FContext->MakeCurrent())
            return;
        FPresenter->Present(*FContext);
    });
}
