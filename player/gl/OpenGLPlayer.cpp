#include "player/gl/OpenGLPlayer.h"

#include "platform/gl/GLContext.h"
#include "platform/gr32/Bitmap32.h"

namespace {

constexpr float kFramesPerSecond = 60;

} // namespace

TOpenGLPlayer::TOpenGLPlayer(TMessageLoop& Loop, std::unique_ptr<TPresenter> Presenter)
    : TTEImage(Loop, std::move(Presenter)), FOpenGL(std::make_unique<TFgeSlideShow>()) {}

TOpenGLPlayer::~TOpenGLPlayer() {
    // A running transition must not outlive what this control frees.
    UnPrepareTransition();
}

void TOpenGLPlayer::InitOpenGL() {
    if (!FInit) {
        FOpenGL->MakeCurrent();
        FOpenGL->Layers().Clear();
        FOpenGL->Textures().Clear();
        FInit = FOpenGL->Init(Handle(), FContext);
        if (FInit) {
            FOpenGL->SetClearColor(FgeSlideShowColor(0, 0, 0, 255));
            // The control shares its host's window: its viewport is its own place there, not
            // the whole window the context starts with.
            Resize();
        }
    }
    FOpenGL->SetOnFinishAnimate(FOnFinishAnimate);
}

void TOpenGLPlayer::Start() {
    FOpenGLMode = true;
    FSurfaceStale = FSurfaceStale || FInit;
    FOpenGL->SetOnFinishAnimate(FOnFinishAnimate);
    FOpenGL->Play(kFramesPerSecond);
}

void TOpenGLPlayer::Stop() {
    FOpenGLMode = false;
    FOpenGL->Stop();
    if (FSurfaceStale)
        Invalidate();
}

void TOpenGLPlayer::BeginDraw() {
    if (FInit)
        (void)FOpenGL->BeginPrint({Width(), Height()});
}

void TOpenGLPlayer::Draw(TBitmap32* Bitmap32, int Frame) {
    if (!Bitmap32 || !FInit)
        return;
    Bitmap32->SetSize(Width(), Height());
    if (Frame == -1)
        Frame = FOpenGL->CurrentFrame();
    FOpenGL->PrintFrame32(*Bitmap32, Frame, Bitmap32->ClipRect());
}

void TOpenGLPlayer::EndDraw() {
    if (FInit)
        FOpenGL->EndPrint();
}

void TOpenGLPlayer::SetSize(int32_t Width, int32_t Height) {
    TTEImage::SetSize(Width, Height);
    Resize();
}

void TOpenGLPlayer::SetOrigin(TPoint Origin) {
    FOrigin = Origin;
    Resize();
}

void TOpenGLPlayer::Resize() {
    if (!FInit)
        return;
    FOpenGL->MakeCurrent();
    // GL counts the viewport's place from the window's bottom left; Right and Bottom carry the
    // size.
    const int32_t windowHeight = FContext->DrawableSize().Y;
    FOpenGL->SetViewport({FOrigin.X, windowHeight - FOrigin.Y - Height(), Width(), Height()});
}

void TOpenGLPlayer::Paint(const TRect& Rect) {
    if (FInit && (FOpenGLMode || !FEnableTEImage)) {
        // May tell OnFinishOpenGL and stop the animation when the frame is past the end.
        FOpenGL->DrawFrame();
        return;
    }
    // The window leaves the animation's frame for the surface, which must not show an older
    // picture anywhere.
    if (FSurfaceStale) {
        FSurfaceStale = false;
        TTEImage::Paint({});
        return;
    }
    TTEImage::Paint(Rect);
}
