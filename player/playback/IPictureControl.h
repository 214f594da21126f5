#pragma once
// The picture control of the player window as the playback engine drives it: a transition
// control (it shows its Picture and runs a transition from that picture to the next one) that
// can also show an OpenGL layer animation in its place. The window's control implements it over
// the transition and GL controls; tests give a recording one.
//
// GUI thread only. Transitions run on their own thread inside the control and end on the GUI
// thread through the callback given to ExecuteTransition; an aborted run calls nothing.

#include <functional>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"
#include "player/playback/SlideLayerSetup.h"

class IPictureControl {
  public:
    virtual ~IPictureControl() = default;

    virtual TPoint ClientSize() const = 0;
    virtual void SetVisible(bool Visible) = 0;
    virtual void BringToFront() = 0;

    // The transition control. SetPicture takes an opaque copy shown as it is (24-bit, no alpha);
    // PrepareTransition takes the picture shown now as the first picture of item Index of the
    // transition catalogue; the picture set after it is the last one.
    virtual void SetPicture(const TBitmap32& Picture) = 0;
    virtual void ClearPicture() = 0;
    virtual void PrepareTransition(int Index) = 0;
    virtual void ExecuteTransition(std::function<void()> OnEnd) = 0;
    virtual void UnPrepareTransition() = 0;
    virtual void AbortTransition() = 0;

    // The layer animation. InitOpenGL makes the context once; false when none can be made (the
    // show then plays its animated slides as composed pictures; the other calls do nothing, and
    // Draw leaves its target as it was).
    virtual bool InitOpenGL() = 0;
    // Uploads the textures (which takes time the slide's animation is shortened by) and places
    // the layers; SetFrameCount then gives the animation's last frame, at which every layer
    // reaches its end state.
    virtual void SetLayers(TSlideLayerSetup Setup) = 0;
    virtual void SetFrameCount(int FrameCount) = 0;
    virtual void StartAnimation() = 0; // from frame 0 at 60 frames per second
    virtual void StopAnimation() = 0;
    virtual void SetCurrentFrame(int Frame) = 0;
    virtual void DrawCurrentFrame() = 0;
    virtual void ClearFinishEvent() = 0;
    // The capture bracket: Draw renders a frame (-1: the current one) into Target at the
    // control's client size.
    virtual void BeginDraw() = 0;
    virtual void Draw(TBitmap32& Target, int Frame) = 0;
    virtual void EndDraw() = 0;
};
