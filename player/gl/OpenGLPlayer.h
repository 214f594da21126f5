#pragma once
// TOpenGLPlayer: the player window's picture control. A transition picture control (TTEImage)
// that can also show the frames of an OpenGL layer animation (TFgeSlideShow) on its window:
// between Start and Stop it paints animation frames, otherwise it paints as a transition
// control (its picture, or a running transition's frames). The capture bracket (BeginDraw, Draw,
// EndDraw) turns animation frames into the pictures a transition runs between.
//
// Hosting: the window that shows the control makes the GL context on itself and hands it over
// with SetOpenGLContext before InitOpenGL; it shows the transition control's surface in the same
// context (TGLPicturePresenter), so the window has one context. Animation frames go straight to
// that window: the animator's repaint timer invalidates the control's window (Handle()), whose
// paint draws the current frame and shows it. The host resizes and places the control through
// SetSize and SetOrigin here (not through TTEImage's SetSize), so the animator's viewport follows.
//
// Ownership: the control owns its animator; it shares the context with its host.
// Threads: the GUI thread of the control's loop, like TTEImage; the animator's frame timer only
// counts on its own thread.
// Failure: without a context InitOpenGL leaves Init() false: painting falls back to the
// transition control, the capture bracket does nothing (Draw leaves its bitmap as it was), and
// Start still starts the animator's timers, whose repaints then paint the transition picture. No
// message is shown.

#include <functional>
#include <memory>

#include "player/gl/FgeSlideShow.h"
#include "transitions/engine/TEImage.h"

class TBitmap32;
class TGLContext;

class TOpenGLPlayer : public TTEImage {
  public:
    using TNotifyEvent = std::function<void()>;

    // A transition control with a new animator; no context yet, not in OpenGL mode,
    // EnableTEImage on.
    TOpenGLPlayer(TMessageLoop& Loop, std::unique_ptr<TPresenter> Presenter);
    ~TOpenGLPlayer() override;

    // The context InitOpenGL gives the animator.
    void SetOpenGLContext(std::shared_ptr<TGLContext> Context) { FContext = std::move(Context); }

    // Once: clears the animator's layers and textures, gives it the context on this control's
    // window and, when that works, an opaque black clear colour and the control's place as its
    // viewport. Later calls keep what exists.
    // Either way OnFinishOpenGL becomes the animator's OnFinishAnimate.
    void InitOpenGL();
    bool Init() const { return FInit; }

    // OpenGL mode on; the animation restarts from frame 0 at 60 frames a second.
    void Start();
    // OpenGL mode off; the animation stops where it is, and the control asks for a paint.
    void Stop();
    // Whether the window shows the animation's frames rather than the transition control's
    // surface: in OpenGL mode (or with EnableTEImage off, whenever there is a context), and after
    // Stop until the control's next paint, which brings the surface up to date whole. Until
    // then the surface holds what the control showed before the animation (nothing, at first),
    // while the window still shows the animation's last frame; a host that showed the surface
    // then would show a stale or black frame before the transition.
    bool AnimationShown() const {
        return FInit && (FOpenGLMode || !FEnableTEImage || FSurfaceStale);
    }

    // The capture bracket, at the client size; nothing without a context.
    void BeginDraw();
    // Sizes Bitmap to the client size and renders Frame (-1: the current frame) into it.
    // Nothing for a null bitmap or without a context; without an open bracket the bitmap keeps
    // the cleared pixels of its sizing.
    void Draw(TBitmap32* Bitmap32, int Frame);
    void EndDraw();

    // TTEImage::SetSize, then Resize.
    void SetSize(int32_t Width, int32_t Height);
    // Where the control's top left lies in the host window (pixels, y down); then Resize.
    void SetOrigin(TPoint Origin);
    // With a context, the animator's viewport becomes the control's place in the window.
    void Resize();

    // When false, animation frames are painted whenever a context exists, also outside OpenGL
    // mode. The player keeps it true.
    bool EnableTEImage() const { return FEnableTEImage; }
    void SetEnableTEImage(bool Value) { FEnableTEImage = Value; }
    TFgeSlideShow& OpenGL() { return *FOpenGL; }
    const TNotifyEvent& OnFinishOpenGL() const { return FOnFinishAnimate; }
    void SetOnFinishOpenGL(TNotifyEvent Value) { FOnFinishAnimate = std::move(Value); }
    bool OpenGLMode() const { return FOpenGLMode; }

    void Paint(const TRect& Rect) override;

  private:
    bool FInit = false;
    bool FOpenGLMode = false;
    bool FEnableTEImage = true;
    // The surface has not been painted since the animation took the window.
    bool FSurfaceStale = false;
    std::unique_ptr<TFgeSlideShow> FOpenGL;
    TNotifyEvent FOnFinishAnimate;
    std::shared_ptr<TGLContext> FContext;
    TPoint FOrigin;
};
