#include "player/gl/FgeSlideShow.h"

#include <chrono>
#include <cmath>

#include "platform/gl/GLContext.h"
#include "platform/gl/GLDraw.h"
#include "platform/gl/GLFramebuffer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MultimediaTimer.h"
#include "platform/win/Timer.h"

namespace {

// Repaints are asked for more often than frames advance, so a repaint always shows the newest
// frame number.
constexpr unsigned kRepaintInterval = 10; // ms

} // namespace

TFgeSlideShowColor FgeSlideShowColor(int R, int G, int B, int A) {
    return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f};
}

TFgeSlideShow::TFgeSlideShow() = default;

TFgeSlideShow::~TFgeSlideShow() {
    Stop();
    if (mContext)
        MakeCurrent();
    mTextures.Clear();
    mLayers.Clear();
    Release();
}

bool TFgeSlideShow::Init(HWND Window, std::shared_ptr<TGLContext> Context) {
    Release();
    // Kept also without a context: the repaints then paint the window's other picture.
    mWindow = Window;
    if (!Context || !Context->MakeCurrent())
        return false;
    mContext = std::move(Context);
    GLEnableAlphaBlending();
    return true;
}

void TFgeSlideShow::Release() {
    EndPrint();
    mContext.reset();
    mWindow = 0;
}

void TFgeSlideShow::ClearBuffer(bool Color, bool Depth, bool Stencil, bool Accum) {
    if (mContext)
        GLClear(Color, Depth, Stencil, Accum);
}

void TFgeSlideShow::MakeCurrent() {
    if (mContext)
        mContext->MakeCurrent();
}

void TFgeSlideShow::DrawFrame() {
    DrawFrame(CurrentFrame());
}

void TFgeSlideShow::DrawFrame(int Frame) {
    if (!mContext)
        return;
    mContext->MakeCurrent();
    ClearBuffer(true, false, false, true);
    mLayers.Draw(Frame);
    mContext->SwapBuffers();
    mShownFrame = Frame;
    if (Frame > mFrameCount) {
        if (mOnFinishAnimate)
            mOnFinishAnimate();
        Stop();
    }
}

bool TFgeSlideShow::BeginPrint(TPoint Size) {
    EndPrint();
    if (!mContext)
        return false;
    mContext->MakeCurrent();
    mBuffer = TGLFramebuffer::Create(mContext->Caps(), Size, mContext->DrawableSize());
    if (!mBuffer)
        return false;
    mBufferSize = mBuffer->Size();
    mScreenRect = Viewport();
    return true;
}

void TFgeSlideShow::PrintFrame32(TBitmap32& Bitmap, int Frame, const TRect& Scissor) {
    if (!mBuffer)
        return;
    // The buffer is bound only while a capture draws, so the window's own painting between
    // captures (a paint while the slide step waits for pictures) still reaches the window.
    mContext->MakeCurrent();
    mBuffer->Bind();
    SetViewport({0, 0, mBufferSize.X, mBufferSize.Y});
    ClearBuffer(true, false, false, false);
    GLSetScissor(true, Scissor);
    mLayers.Draw(Frame);
    GLSetScissor(false);
    GLReadPixels(Bitmap, mBufferSize);
    mBuffer->BindWindow();
    SetViewport(mScreenRect);
}

void TFgeSlideShow::EndPrint() {
    if (!mBuffer)
        return;
    mContext->MakeCurrent();
    mBuffer.reset();
    SetViewport(mScreenRect);
}

void TFgeSlideShow::Play(float FPS) {
    mFPS = FPS;
    SetCurrentFrame(0);
    // Whatever the window shows now, the first repaint shows frame 0.
    mShownFrame.reset();
    mTimerRender.reset();
    if (TMessageLoop* loop = TMessageLoop::Current()) {
        mTimerRender = std::make_unique<TTimer>(*loop, kRepaintInterval, [this] {
            // Without a context the window paints its other picture, which may change any time.
            if (mWindow && (!mContext || mShownFrame != CurrentFrame()))
                (void)InvalidateWindow(mWindow);
        });
        mTimerRender->SetEnabled(true);
    }
    mTimerParams.reset();
    if (FPS > 0) {
        // Trunc(1000 / FPS): 16 ms at 60 frames a second, as the animation lengths assume.
        const auto period = std::chrono::milliseconds(
            std::max<long long>(1, static_cast<long long>(std::trunc(1000.0 / FPS))));
        mTimerParams = std::make_unique<TMultimediaTimer>(period, [this] { NextFrame(1); });
    }
    mPlayning = true;
}

void TFgeSlideShow::Stop() {
    mTimerRender.reset();
    mTimerParams.reset();
    mPlayning = false;
}

TFgeSlideShowColor TFgeSlideShow::ClearColor() const {
    if (!mContext)
        return {};
    return GLGetClearColor();
}

void TFgeSlideShow::SetClearColor(const TFgeSlideShowColor& Color) {
    if (mContext)
        GLSetClearColor(Color);
}

TRect TFgeSlideShow::Viewport() const {
    if (!mContext)
        return {};
    const TGLViewport v = GLGetViewport();
    return {v.X, v.Y, v.Width, v.Height};
}

void TFgeSlideShow::SetViewport(const TRect& Value) {
    if (mContext)
        GLSetViewport({Value.Left, Value.Top, Value.Right, Value.Bottom});
}
