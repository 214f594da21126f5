#pragma once
// TFormView: the player window while a show plays. A borderless full-screen window holding the
// picture controls, the transition list, the music component and the playback engine. Whatever
// the project says, it plays full-screen, automatically, repeating, without player buttons and
// with the mouse cursor hidden 55 ms after the window is made; any key but Shift, a double click
// or a mouse move of more than 4 pixels along either axis closes it.
//
// Pictures reach the screen through one GL context on the window. While a slide's layer
// animation plays, the picture control's animator draws its frames straight onto the window;
// otherwise the window shows its picture (the picture control's surface with its transition
// frames, or the plain picture, and the loading panel) as one full-window quad. A paint composes
// that picture whole; a transition frame replaces only the part of it that changed. Events the
// drawing took off the display connection are handled in the loop's next pass.
//
// Without a context (a display without GL, a GL that gives none) the window's picture, composed
// whole, goes through the window's own framebuffer (TUiWindow::Present), and an animated show
// plays as composed pictures.
//
// GUI thread only. OnClosed is called once when the window closes; the owner then ends the loop
// and destroys the window, which stops the engine and closes the renderer.

#include <functional>
#include <memory>
#include <string>

#include "platform/gr32/Geometry.h"
#include "platform/ui/UiWindow.h"
#include "platform/win/LifeToken.h"
#include "player/ui/BassMusic.h"

class IStorageImages;
class TGLContext;
class TGLPicturePresenter;
class TLoopPresenter;
class TOpenGLPlayer;
class TOpenGLPlayerPort;
class TPicturePane;
class TPlayerSlideShow;
class TFileArchive;
class TSlideShow;
class TTimer;
class TTransitionListPort;

class TFormView {
  public:
    // Archive: the show's own (not owned; it outlives the window). ContainerPath: the file it
    // came from. MusicLibraries: the audio libraries written from the program. Storage: the
    // renderer client the engine takes, which knows the renderer program and may have started it
    // already; the window hands it the show ahead of the start.
    TFormView(TUiSystem& System, TSlideShow& Show, const TFileArchive& Archive,
              std::string ContainerPath, TBassMusic::TLibraries MusicLibraries,
              std::unique_ptr<IStorageImages> Storage);
    ~TFormView();
    TFormView(const TFormView&) = delete;
    TFormView& operator=(const TFormView&) = delete;

    std::function<void()> OnClosed;

    void Show();
    void Close();
    bool Closed() const { return FClosed; }
    TUiWindow& Window() { return FWindow; }
    TPlayerSlideShow& Player() { return *FPlayer; }
    const TRect& PlayerRect() const { return FPlayerRect; }

    // The player rectangle of a show: the largest rectangle of the canvas proportion inside the
    // client area less the borders, centred both ways.
    static TRect FitPlayerRect(TPoint Client, TPoint Canvas, int BorderWidth, int BorderHeight);

  private:
    void FormCreate();
    void UpdateWindowParams();
    void FormActivate();
    void TimerStartShowTimer();
    void CursorTimerTimer();
    void MouseMoved();
    void FormKeyUp(int VirtualKey);
    void Invalidate();
    void Paint();
    // The window shows the animator's frames: it plays, or the picture control has not yet
    // brought its surface up to date since.
    bool AnimatorOwnsWindow() const;
    // With the picture control's surface Control locked: brings the window's picture up to date
    // after Changed (a part of Control; empty: anything may have changed), then has it shown
    // once the lock is released.
    void Compose(const TBitmap32& Control, const TRect& Changed);
    // Whether the window's picture can take Control's changed part as it is.
    bool ControlPartFits(const TBitmap32& Control) const;
    // The whole window's picture into FScreen.
    void ComposeScreen(const TBitmap32& Control);
    // Draws the window's picture and shows it, in the loop's next pass.
    void ShowSoon();

    TUiSystem& FSystem;
    TSlideShow& FShow;
    const TFileArchive& FArchive;
    std::string FContainerPath;
    TBassMusic::TLibraries FMusicLibraries;
    std::unique_ptr<IStorageImages> FStorage; // until the engine takes it
    TUiWindow FWindow;
    std::shared_ptr<TGLContext> FContext;
    std::unique_ptr<TGLPicturePresenter> FPresenter;
    std::unique_ptr<TTimer> CursorTimer;
    std::unique_ptr<TTimer> TimerStartShow;
    std::unique_ptr<TPicturePane> Image32Preview;
    std::unique_ptr<TTransitionListPort> TransitionList1;
    // The picture control shows its surface through this presenter (owned by the control).
    TLoopPresenter* FControlPresenter = nullptr;
    std::unique_ptr<TOpenGLPlayer> OpenGLPlayer;
    std::unique_ptr<TOpenGLPlayerPort> FOpenGLPlayerPort;
    // The window's picture when it is composed whole, kept from paint to paint.
    TBitmap32 FScreen;
    // The GL presenter holds the whole window's picture as it is now composed, so a change of
    // the picture control's surface alone needs only its changed part. Anything else that
    // changes the window (its layout, the loading panel, which picture shows) clears it.
    bool FScreenCurrent = false;
    std::unique_ptr<TBassMusic> BassPlayer;
    std::unique_ptr<TPlayerSlideShow> FPlayer;
    TRect FPlayerRect;
    TPoint CursorOldPos;
    bool FLoadingVisible = false;
    bool FPaintQueued = false;
    bool FShowQueued = false;
    bool FPainting = false;
    bool FClosed = false;
    bool FStarted = false;
    TLifeToken FAlive;
};
