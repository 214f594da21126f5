/*
 * Plays the picture control's part without GL. It keeps either the current picture or the slide's
 * layer setup, and the window paints whichever applies, scaled into Bounds. Transitions are cuts:
 * ExecuteTransition invalidates and queues the end on the loop, and a newer run or an abort drops
 * a pending end by releasing the shared token. Animation shows only the layers' start state, and
 * frame numbers are ignored.
 */
#include "player/ui/TransitionScreen.h"

#include <memory>

#include "platform/gr32/LinearResampler.h"
#include "platform/win/MessageLoop.h"

TTransitionScreen::TTransitionScreen(TMessageLoop& Loop, std::function<void()> Invalidate)
    : FLoop(Loop), FInvalidate(std::move(Invalidate)) {}

TTransitionScreen::~TTransitionScreen() = default;

namespace {

// The slide's first frame, flat: every layer at its start place, blended in layer order.
void DrawLayers(const TSlideLayerSetup& Layers, TBitmap32& Target) {
    // Layers are blended over opaque black, so uncovered areas stay black.
    Target.Clear(0xFF000000);
    for (int i = 0; i < KSlideLayerCount; ++i) {
        const TBitmap32& texture = Layers.Textures[std::size_t(i)];
        if (texture.Empty())
            continue;
        TBitmap32 layer = texture.Clone();
        layer.SetDrawMode(dmBlend);
        layer.SetResampler(std::make_unique<TLinearResampler>());
        // Opacity 0 to 1 becomes a master alpha of 0 to 255, rounded; for example, 0.5 gives 128.
        layer.SetMasterAlpha(uint8_t(Layers.Layers[std::size_t(i)].OpacityStart * 255 + 0.5f));
        // Each texture is stretched into its LocationStart rectangle.
        Target.Draw(Layers.Layers[std::size_t(i)].LocationStart, layer.BoundsRect(), layer);
    }
}

} // namespace

void TTransitionScreen::PaintTo(TBitmap32& Screen) const {
    TBitmap32 frame;
    if (FAnimating) {
        // While animating, a fresh frame of Bounds' size is drawn for each paint; if allocation
        // fails, nothing is painted.
        if (!frame.SetSize(Bounds.Width(), Bounds.Height()))
            return;
        DrawLayers(FLayers, frame);
    } else {
        frame = FPicture.Clone();
    }
    if (frame.Empty())
        return;
    frame.SetDrawMode(dmOpaque);
    frame.SetResampler(std::make_unique<TLinearResampler>());
    Screen.Draw(Bounds, frame.BoundsRect(), frame);
}

void TTransitionScreen::SetVisible(bool Visible) {
    FVisible = Visible;
    FInvalidate();
}

void TTransitionScreen::BringToFront() {
    SetVisible(true);
}

void TTransitionScreen::SetPicture(const TBitmap32& Picture) {
    FPicture = Picture.Clone();
    FPicture.ResetAlpha(255);
    FInvalidate();
}

void TTransitionScreen::ClearPicture() {
    FPicture.SetSize(0, 0);
    FInvalidate();
}

void TTransitionScreen::PrepareTransition(int) {}

void TTransitionScreen::ExecuteTransition(std::function<void()> OnEnd) {
    // Each run gets a new token, and FRun holds only the latest one, so replacing or resetting it
    // expires the previous run's queued end.
    auto run = std::make_shared<int>(0);
    FRun = run;
    std::weak_ptr<int> alive = run;
    FInvalidate();
    FLoop.Queue([alive, OnEnd = std::move(OnEnd)] {
        if (alive.lock())
            OnEnd();
    });
}

void TTransitionScreen::UnPrepareTransition() {}

void TTransitionScreen::AbortTransition() {
    // Releasing the token makes the queued end skip OnEnd.
    FRun.reset();
}

bool TTransitionScreen::InitOpenGL() {
    return true;
}

void TTransitionScreen::SetLayers(TSlideLayerSetup Setup) {
    FLayers = std::move(Setup);
}

void TTransitionScreen::StartAnimation() {
    FAnimating = true;
    FInvalidate();
}

void TTransitionScreen::StopAnimation() {
    // There is no invalidate here, so the layer frame stays on screen until something else asks
    // for a paint.
    FAnimating = false;
}

void TTransitionScreen::SetCurrentFrame(int) {}
void TTransitionScreen::DrawCurrentFrame() {
    FInvalidate();
}
void TTransitionScreen::ClearFinishEvent() {}
void TTransitionScreen::BeginDraw() {}

void TTransitionScreen::Draw(TBitmap32& Target, int) {
    // Target is sized to Bounds and receives the same start-state frame for every frame number.
    if (!Target.SetSize(Bounds.Width(), Bounds.Height()))
        return;
    DrawLayers(FLayers, Target);
}

void TTransitionScreen::EndDraw() {}
