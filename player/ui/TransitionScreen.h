#pragma once
// The window's picture control (OpenGLPlayer) as the playback engine drives it: it shows its
// picture stretched over the player rectangle and changes pictures at the end of each transition
// run, which ends on the GUI thread through the loop.
//
// FIXME: transitions run as cuts and the layer animation shows each slide's first frame, until
// the transition picture control and the layer animator take this place.

#include <functional>

#include "player/playback/IPictureControl.h"

class TMessageLoop;

class TTransitionScreen : public IPictureControl {
public:
    TTransitionScreen(TMessageLoop& Loop, std::function<void()> Invalidate);
    ~TTransitionScreen() override;

    TRect Bounds;
    bool Visible() const { return FVisible; }
    // Draws the picture stretched over Bounds.
    void PaintTo(TBitmap32& Screen) const;

    TPoint ClientSize() const override { return {Bounds.Width(), Bounds.Height()}; }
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
    void StartAnimation() override;
    void StopAnimation() override;
    void SetCurrentFrame(int Frame) override;
    void DrawCurrentFrame() override;
    void ClearFinishEvent() override;
    void BeginDraw() override;
    void Draw(TBitmap32& Target, int Frame) override;
    void EndDraw() override;

private:
    TMessageLoop& FLoop;
    std::function<void()> FInvalidate;
    TBitmap32 FPicture;
    TSlideLayerSetup FLayers;
    bool FVisible = true;
    bool FAnimating = false;
    std::shared_ptr<int> FRun; // the running transition; its end is dropped once this changes
};
