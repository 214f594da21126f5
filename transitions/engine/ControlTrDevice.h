#pragma once
// TTEVCLControlTrDevice: the transition device of a picture control (TTEImage). It runs over a
// rectangle of the control, presents frames to the control's presenter, runs threaded on a worker
// that reports its end with CM_TRANSITIONDONE posted to the control's window, and answers the
// screen's pixel format (ScreenPixelFormat) as its own.
//
// Abort on the GUI thread stops the worker and waits for it (serving the worker's synchronised
// calls meanwhile, so it never deadlocks), drops the queued end message and handles the end at
// once; called from inside the worker's own synchronised call, where the worker cannot be waited
// for, it only stops the run and the end message arrives later.
//
// Threads: as TTETransitionDevice. The control must outlive the device (it owns it).

#include "transitions/engine/TransitionDevice.h"

class TTEImage;

class TTEVCLControlTrDevice : public TTETransitionDevice {
  public:
    TTEVCLControlTrDevice();
    ~TTEVCLControlTrDevice() override;

    // Makes the run data for Rect of the control (client coordinates). False, leaving the device
    // unprepared, when the control is not visible. Throws without a transition.
    bool Prepare(TTEImage& Control, const TRect& Rect);
    // Frees the run data and the pictures; with KeepDelegate the delegate copy stays for the
    // next Prepare. Idempotent.
    void UnPrepare(bool KeepDelegate = false);
    bool Prepared() const { return FControl != nullptr; }
    TTEImage* Control() const { return FControl; }
    // The run's rectangle in the control's client coordinates.
    const TRect& CtrlRect() const { return FCtrlRect; }

    // The pictures of the run; the device owns them once given.
    void SetSrcImage(std::unique_ptr<TDib> Image) { SrcImage = std::move(Image); }
    std::unique_ptr<TDib> TakeSrcImage() { return std::move(SrcImage); }
    TDib* GetSrcImage() const { return SrcImage.get(); }
    void SetDstImage(std::unique_ptr<TDib> Image) { DstImage = std::move(Image); }
    void SetPass2Image(std::unique_ptr<TDib> Image) { Pass2Image = std::move(Image); }

    // Whether the GUI thread is inside the worker's synchronised call (the worker then cannot
    // be waited for).
    bool InWorkerCall() const { return FInWorkerCall; }

    void Abort() override;
    void FinishThreadedRun() override;
    bool HasPalette() const override;
    TPixelFormat PixelFormat() const override;
    bool TwoPassesCapable() const override { return true; }
    bool DynamicClipping() const override { return UsingThread(); }

  protected:
    void RunPasses() override;
    HWND DeviceWindow() const override;
    bool NeedsWorkBitmap() const override { return UsingThread(); }
    TPresenter* DevicePresenter() const override;
    bool DeviceVisible() const override;
    bool UseCutInstead(const TTransitionEffect& Transition) const override;
    void SynchronizeWithGui(const std::function<void()>& Call) override;
    void WaitForWorker() override;
    void RemoveDoneMessage() override;
    TMessageLoop* DeviceLoop() const override;

  private:
    TTEImage* FControl = nullptr;
    TRect FCtrlRect;
};
