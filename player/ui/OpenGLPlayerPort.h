#pragma once
// The window's picture control (OpenGLPlayer) as the playback engine drives it: the transition
// calls run the catalogue's items on the control, the layer calls fill and play its animator
// (five textures, layer i drawing texture i), the capture bracket turns animation frames into
// the pictures a transition runs between.
//
// Ownership: borrows the control and the transition list, which outlive it.
// Threads: the GUI thread of the control's loop. A transition's end reaches the engine there,
// through the loop, once per run that was not aborted; a run the control cannot start (the
// control is hidden or has no area) ends at once, so the show goes on as after a cut.

#include <functional>
#include <memory>
#include <string>

#include "platform/win/LifeToken.h"
#include "player/playback/IPictureControl.h"

class TOpenGLPlayer;
class TTransitionList;

class TOpenGLPlayerPort : public IPictureControl {
  public:
    // Changed is called when the control is shown or hidden, so its host can paint again.
    TOpenGLPlayerPort(TOpenGLPlayer& Control, TTransitionList& Transitions,
                      std::function<void()> Changed);
    ~TOpenGLPlayerPort() override;

    // Why the window has no GL context, for the line InitOpenGL writes to stderr when the
    // animator cannot start.
    void SetOpenGLError(std::string Why) { FOpenGLError = std::move(Why); }

    TPoint ClientSize() const override;
    void SetVisible(bool Visible) override;
    void BringToFront() override;

    void SetPicture(const TBitmap32& Picture) override;
    void ClearPicture() override;
    void PrepareTransition(int Index) override;
    void ExecuteTransition(std::function<void()> OnEnd) override;
    void UnPrepareTransition() override;
    void AbortTransition() override;

    bool InitOpenGL() override;
    void SetLayers(TSlideLayerSetup Setup) override;
    void SetFrameCount(int FrameCount) override;
    void StartAnimation() override;
    void StopAnimation() override;
    void SetCurrentFrame(int Frame) override;
    void DrawCurrentFrame() override;
    void ClearFinishEvent() override;
    void BeginDraw() override;
    void Draw(TBitmap32& Target, int Frame) override;
    void EndDraw() override;

  private:
    // Calls the engine's end once, when Run is still the latest run.
    void RunEnded(int Run);

    TOpenGLPlayer& FControl;
    TTransitionList& FTransitions;
    std::function<void()> FChanged;
    std::string FOpenGLError;
    bool FOpenGLFailureTold = false;
    // Counts prepared runs; an end that belongs to an earlier one is dropped.
    int FRun = 0;
    // The engine's end of the latest run; dropped by an abort.
    std::function<void()> FOnEnd;
    // Lives as long as the port: an end queued for a run that did not start finds it gone.
    TLifeToken FAlive;
};
