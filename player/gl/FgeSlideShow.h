#pragma once
// TFgeSlideShow: the OpenGL layer animator. On the GL context of one window it keeps a list of
// textures made from 32-bit pictures and a list of layers (FgeSlideShowLayer.h), and draws a
// frame by clearing the window, drawing the layers in list order with alpha blending and showing
// the result. Playing, a repaint timer on the GUI loop asks the window to repaint every 10 ms
// and a frame timer on its own thread advances the frame number at the frame rate; the window's
// paint draws CurrentFrame. A capture bracket (BeginPrint .. PrintFrame32 .. EndPrint) renders
// frames off screen into bitmaps: the slide step's first and last pictures.
//
// Calling order of the player: Init once per window; per slide MakeCurrent, SetBitmap on each
// texture, the layers' properties, FrameCount and CurrentFrame, DrawFrame; Play(60); Stop before
// a capture bracket.
//
// Ownership: the animator owns its textures, layers, timers and capture buffer, and shares the
// window's GL context with whoever presents other pictures on that window (Init).
// Threads: everything is for the GUI thread, with the context current there, except the frame
// counter: the frame timer's thread increments CurrentFrame, the GUI thread reads and sets it,
// both atomically. Stop (and so the destructor) ends both timers before returning.
// Failure: Init without a context gives false; drawing, capturing and texture calls then do
// nothing. GL errors are not reported, except that a texture upload GL refuses is retried
// smaller (TFgeSlideShowTexture::SetBitmap).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/gl/GLDraw.h"
#include "platform/gr32/Geometry.h"
#include "platform/win/Messages.h"
#include "player/gl/FgeSlideShowLayer.h"
#include "player/gl/FgeSlideShowTexture.h"

class TBitmap32;
class TGLContext;
class TGLFramebuffer;
class TMultimediaTimer;
class TTimer;

// A colour with components from 0 to 1.
using TFgeSlideShowColor = TGLColor;

// From four components 0..255.
TFgeSlideShowColor FgeSlideShowColor(int R, int G, int B, int A);

class TFgeSlideShow {
  public:
    using TNotifyEvent = std::function<void()>;

    // No window and no context, no textures or layers, FPS 0, CurrentFrame 0, FrameCount 1000.
    TFgeSlideShow();
    // Stop, then the textures and layers, then Release.
    ~TFgeSlideShow();
    TFgeSlideShow(const TFgeSlideShow&) = delete;
    TFgeSlideShow& operator=(const TFgeSlideShow&) = delete;

    // Keeps Window, the handle the repaint timer invalidates (0: none), and takes the window's
    // GL context (made by the window's host), makes it current and enables alpha blending on
    // it. False, keeping only the window, without a context or when it cannot be made current.
    // Releases a previous context first.
    bool Init(HWND Window, std::shared_ptr<TGLContext> Context);
    // Ends a capture bracket and lets go of the context and the window.
    void Release();
    bool HasContext() const { return mContext != nullptr; }
    // Shared, for presenting other pictures on the same window.
    const std::shared_ptr<TGLContext>& Context() const { return mContext; }

    void ClearBuffer(bool Color, bool Depth, bool Stencil, bool Accum);
    // Makes the context current on the calling thread; callers do this before uploading
    // textures.
    void MakeCurrent();

    // Draws CurrentFrame, or Frame, to the window and shows it. A frame above FrameCount is
    // still drawn and shown; then OnFinishAnimate fires and the animation stops (on every such
    // call).
    void DrawFrame();
    void DrawFrame(int Frame);
    void NextFrame(int Count) { mCurrentFrame.fetch_add(Count); }

    // The capture bracket. BeginPrint ends an open bracket, makes an off-screen buffer of Size
    // (a framebuffer object, or, where the context has none, the window's back buffer:
    // TGLFramebuffer) and remembers the viewport; false when no buffer could be made. PrintFrame32
    // draws Frame into that buffer (Scissor, in the buffer's pixels counted from the bottom left,
    // limits the drawing), reads it back into Bitmap upright at the buffer's size, and leaves the
    // window, its viewport and what it shows untouched; nothing without a buffer. No buffers are
    // swapped and OnFinishAnimate does not fire. EndPrint frees the buffer and restores the
    // viewport.
    bool BeginPrint(TPoint Size);
    void PrintFrame32(TBitmap32& Bitmap, int Frame, const TRect& Scissor);
    void EndPrint();
    bool Printing() const { return mBuffer != nullptr; }

    // Play restarts at frame 0 and starts the repaint timer (every 10 ms, on the calling
    // thread's message loop; none without one) and the frame timer (every Trunc(1000 / FPS) ms;
    // none for an FPS that is not positive). Stop ends both; CurrentFrame stays. With a context,
    // the repaint timer asks for a paint only when CurrentFrame is not the frame the window
    // last got from DrawFrame: drawing the same frame again shows nothing new and costs the
    // software renderer as much as a new one.
    void Play(float FPS);
    void Stop();
    bool Playing() const { return mPlayning; }

    TFgeSlideShowTextures& Textures() { return mTextures; }
    TFgeSlideShowLayers& Layers() { return mLayers; }
    float FPS() const { return mFPS; }
    int CurrentFrame() const { return mCurrentFrame.load(); }
    void SetCurrentFrame(int Value) { mCurrentFrame.store(Value); }
    int FrameCount() const { return mFrameCount; }
    void SetFrameCount(int Value) { mFrameCount = Value; }
    const TNotifyEvent& OnFinishAnimate() const { return mOnFinishAnimate; }
    void SetOnFinishAnimate(TNotifyEvent Value) { mOnFinishAnimate = std::move(Value); }

    // Of the context current on the calling thread (zero without a context).
    TFgeSlideShowColor ClearColor() const;
    void SetClearColor(const TFgeSlideShowColor& Color);
    // Left, Top, Right, Bottom hold x, y, width and height, so a client rectangle at the origin
    // covers the whole window.
    TRect Viewport() const;
    void SetViewport(const TRect& Value);

  private:
    HWND mWindow = 0;
    std::shared_ptr<TGLContext> mContext;
    TRect mScreenRect; // the viewport when the capture bracket began
    std::unique_ptr<TGLFramebuffer> mBuffer;
    TPoint mBufferSize;
    TFgeSlideShowTextures mTextures;
    TFgeSlideShowLayers mLayers;
    float mFPS = 0;
    std::atomic<int> mCurrentFrame{0};
    // The frame DrawFrame last drew to the window since Play; none at first.
    std::optional<int> mShownFrame;
    int mFrameCount = 1000;
    TNotifyEvent mOnFinishAnimate;
    std::unique_ptr<TTimer> mTimerRender;
    std::unique_ptr<TMultimediaTimer> mTimerParams;
    bool mPlayning = false;
};
