/*
 * Adapts the GL picture control to the playback engine's picture-control calls. Pictures and
 * visibility pass straight through, and each visibility change is also reported to the host. Every
 * prepared transition gets a run number, and the stored OnEnd is called once, only for the latest
 * run and only while the port lives, either from the effect's end hook or from the loop when
 * nothing was left prepared. ExecuteTransition relies on PrepareTransition having been called
 * first. The layer calls do nothing unless the control's GL initialisation succeeds; each texture
 * InitOpenGL adds gets a new layer bound to it.
 */
#include "player/ui/OpenGLPlayerPort.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

#include "platform/win/MessageLoop.h"
#include "player/gl/OpenGLPlayer.h"
#include "transitions/engine/TransitionList.h"

TOpenGLPlayerPort::TOpenGLPlayerPort(TOpenGLPlayer& Control, TTransitionList& Transitions,
                                     std::function<void()> Changed)
    : FControl(Control), FTransitions(Transitions), FChanged(std::move(Changed)) {}

TOpenGLPlayerPort::~TOpenGLPlayerPort() = default;

TPoint TOpenGLPlayerPort::ClientSize() const {
    return {FControl.Width(), FControl.Height()};
}

void TOpenGLPlayerPort::SetVisible(bool Visible) {
    FControl.SetVisible(Visible);
    // FChanged is optional, and it is called even when Visible matches the current state.
    if (FChanged)
        FChanged();
}

void TOpenGLPlayerPort::BringToFront() {
    SetVisible(true);
}

void TOpenGLPlayerPort::SetPicture(const TBitmap32& Picture) {
    // A false return is only reported on stderr with the picture's size; the caller is not told.
    if (!FControl.SetPicture(Picture))
        fmt::print(stderr, "no memory for a picture of {} x {}\n", Picture.Width(),
                   Picture.Height());
}

void TOpenGLPlayerPort::ClearPicture() {
    FControl.ClearPicture();
}

// Transitions ----------------------------------------------------------------------------------

void TOpenGLPlayerPort::PrepareTransition(int Index) {
    // Bumping the run makes any end still pending from an earlier run stale, and clearing FOnEnd
    // leaves nothing for it to call.
    ++FRun;
    FOnEnd = nullptr;
    TTransitionEffect* effect = FTransitions.Transitions(Index);
    // With no effect the control is unprepared, so the following ExecuteTransition finds nothing
    // prepared and ends the run through the loop.
    if (!effect) {
        FControl.UnPrepareTransition();
        return;
    }
    // The hook captures this run's number and the port's life token, so an end that arrives after
    // a newer prepare, or after the port is gone, is dropped.
    effect->OnEndTransition = [this, alive = FAlive.Watch(), run = FRun](TTETransitionDevice*) {
        if (alive.Alive())
            RunEnded(run);
    };
    // An effect that fails here runs as a cut: the show goes on without the transition.
    try {
        (void)FControl.PrepareTransition(*effect, true);
    } catch (const std::exception& e) {
        fmt::print(stderr, "transition {}: {}\n", Index, e.what());
    }
}

void TOpenGLPlayerPort::ExecuteTransition(std::function<void()> OnEnd) {
    // OnEnd is stored before the run starts, so an end reported while ExecuteTransition is still
    // running finds it.
    FOnEnd = std::move(OnEnd);
    try {
        FControl.ExecuteTransition(false);
    } catch (const std::exception& e) {
        fmt::print(stderr, "transition: {}\n", e.what());
    }
    // A prepared transition is left to its effect's end hook to finish the run.
    if (FControl.TransitionPrepared())
        return;
    // Nothing runs, so no end would come: the new picture is shown as it is and the run ends now.
    (void)FControl.Loop().Queue([this, alive = FAlive.Watch(), run = FRun] {
        if (alive.Alive())
            RunEnded(run);
    });
}

void TOpenGLPlayerPort::RunEnded(int Run) {
    // For example, an end for run 3 that arrives after PrepareTransition has moved FRun to 4 is
    // ignored; so is any end after an abort.
    if (Run != FRun || !FOnEnd)
        return;
    // Moved out and cleared before the call, so a second end for the same run finds nothing, and
    // an end that starts a new run does not have its new FOnEnd wiped afterwards.
    const std::function<void()> end = std::move(FOnEnd);
    FOnEnd = nullptr;
    end();
}

void TOpenGLPlayerPort::UnPrepareTransition() {
    FControl.UnPrepareTransition();
}

void TOpenGLPlayerPort::AbortTransition() {
    // FRun is left as it is; dropping FOnEnd alone stops a late end of this run from reaching the
    // engine.
    FOnEnd = nullptr;
    FControl.AbortTransition();
}

// The layer animation ----------------------------------------------------------------------------

bool TOpenGLPlayerPort::InitOpenGL() {
    FControl.InitOpenGL();
    if (!FControl.Init()) {
        // Once: the engine asks at every start.
        if (!std::exchange(FOpenGLFailureTold, true))
            fmt::print(stderr, "reelrunner: the show plays without its layer animation: {}\n",
                       FOpenGLError.empty() ? "OpenGL does not start on the window" : FOpenGLError);
        return false;
    }
    TFgeSlideShow& animator = FControl.OpenGL();
    // Made current first, so the textures are created in the window's context.
    animator.MakeCurrent();
    // Tops textures up to KSlideLayerCount, each with a new layer; if Add returns null the loop
    // stops and fewer layers exist.
    while (animator.Textures().Count() < KSlideLayerCount) {
        TFgeSlideShowTexture* texture = animator.Textures().Add();
        if (!texture)
            break;
        animator.Layers().Add()->Texture = texture;
    }
    return true;
}

void TOpenGLPlayerPort::SetLayers(TSlideLayerSetup Setup) {
    if (!FControl.Init())
        return;
    TFgeSlideShow& animator = FControl.OpenGL();
    animator.MakeCurrent();
    // Only as many layers as exist are filled; for example, with three textures only Setup entries
    // 0 to 2 are used.
    const int count =
        std::min({KSlideLayerCount, animator.Textures().Count(), animator.Layers().Count()});
    for (int i = 0; i < count; ++i) {
        // A picture GL refuses even when shrunk leaves the layer with its previous picture.
        (void)animator.Textures()[i]->SetBitmap(Setup.Textures[std::size_t(i)]);
        const TLayerPlan& plan = Setup.Layers[std::size_t(i)];
        TFgeSlideShowLayer& layer = *animator.Layers()[i];
        layer.LocationStart = plan.LocationStart;
        layer.LocationEnd = plan.LocationEnd;
        layer.AngleStart =
            FgeSlideShowVector3(plan.AngleStart.X, plan.AngleStart.Y, plan.AngleStart.Z);
        layer.AngleEnd = FgeSlideShowVector3(plan.AngleEnd.X, plan.AngleEnd.Y, plan.AngleEnd.Z);
        layer.OpacityStart = plan.OpacityStart;
        layer.OpacityEnd = plan.OpacityEnd;
    }
}

void TOpenGLPlayerPort::SetFrameCount(int FrameCount) {
    if (!FControl.Init())
        return;
    TFgeSlideShow& animator = FControl.OpenGL();
    // Every layer, including any beyond KSlideLayerCount, spans frame 0 to FrameCount.
    for (int i = 0; i < animator.Layers().Count(); ++i) {
        animator.Layers()[i]->FrameStart = 0;
        animator.Layers()[i]->FrameEnd = FrameCount;
    }
    animator.SetFrameCount(FrameCount);
}

void TOpenGLPlayerPort::StartAnimation() {
    FControl.Start();
}

void TOpenGLPlayerPort::StopAnimation() {
    FControl.Stop();
}

void TOpenGLPlayerPort::SetCurrentFrame(int Frame) {
    FControl.OpenGL().SetCurrentFrame(Frame);
}

void TOpenGLPlayerPort::DrawCurrentFrame() {
    if (FControl.Init())
        FControl.OpenGL().DrawFrame();
}

void TOpenGLPlayerPort::ClearFinishEvent() {
    // Both finish handlers are cleared: the control's and the animator's.
    FControl.SetOnFinishOpenGL({});
    FControl.OpenGL().SetOnFinishAnimate({});
}

void TOpenGLPlayerPort::BeginDraw() {
    // BeginDraw, one Draw per captured frame into Target, then EndDraw make up the capture
    // bracket.
    FControl.BeginDraw();
}

void TOpenGLPlayerPort::Draw(TBitmap32& Target, int Frame) {
    FControl.Draw(&Target, Frame);
}

void TOpenGLPlayerPort::EndDraw() {
    FControl.EndDraw();
}
