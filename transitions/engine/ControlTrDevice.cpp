/*
 * Runs a transition over a rectangle of a picture control. Prepare records the control and
 * rectangle and builds run data sized to it, with the rectangle's corner as canvas offset.
 * RunPasses then plays one pass from source to destination, or two through a middle picture.
 * Afterwards it unprepares, unless a worker thread runs the transition, in which case
 * FinishThreadedRun does. Abort and the destructor stop a worker, wait for it and finish the run
 * on the GUI thread.
 */
#include "transitions/engine/ControlTrDevice.h"

#include "platform/win/MessageLoop.h"
#include "transitions/engine/TEImage.h"
#include "transitions/engine/TransitionRegistry.h"
#include "transitions/engine/TransitionThread.h"

TTEVCLControlTrDevice::TTEVCLControlTrDevice() = default;

// A running worker is aborted first, so no thread is left using the run data being released.
TTEVCLControlTrDevice::~TTEVCLControlTrDevice() {
    if (FTransitionThread)
        Abort();
    UnPrepare();
}

bool TTEVCLControlTrDevice::Prepare(TTEImage& Control, const TRect& Rect) {
    if (!Transition())
        throw ETransitionEffectError(KTransitionNotAssigned);
    // Preparing again first releases the previous run but keeps its delegate. An invisible control
    // returns false before any state is recorded.
    if (Prepared())
        UnPrepare(true);
    if (!Control.Visible())
        return false;
    try {
        FControl = &Control;
        FCtrlRect = Rect;
        CreateRunData();
        FData->Width = Rect.Width();
        FData->Height = Rect.Height();
        FData->DeviceCanvasOrgOff = {Rect.Left, Rect.Top};
    } catch (...) {
        UnPrepare();
        throw;
    }
    return Prepared();
}

void TTEVCLControlTrDevice::UnPrepare(bool KeepDelegate) {
    std::unique_ptr<TTransitionEffect> kept;
    // The delegate is moved out around ReleaseRunData and put back, so a kept delegate survives
    // the release.
    if (KeepDelegate)
        kept = std::move(FDelegate);
    if (FData)
        ReleaseRunData();
    FDelegate = std::move(kept);
    if (Prepared()) {
        SrcImage.reset();
        Pass2Image.reset();
        DstImage.reset();
        FControl = nullptr;
    }
}

HWND TTEVCLControlTrDevice::DeviceWindow() const {
    if (!FControl)
        throw ETransitionEffectError(KDeviceNotThreadSafe);
    return FControl->Handle();
}

TPresenter* TTEVCLControlTrDevice::DevicePresenter() const {
    return FControl ? &FControl->Presenter() : nullptr;
}

bool TTEVCLControlTrDevice::DeviceVisible() const {
    return FControl && FControl->Visible();
}

bool TTEVCLControlTrDevice::UseCutInstead(const TTransitionEffect& Transition) const {
    return TTETransitionDevice::UseCutInstead(Transition) || TransitionsSuspended ||
           TransitionsDisabled;
}

bool TTEVCLControlTrDevice::HasPalette() const {
    return ScreenIsPaletted();
}

TPixelFormat TTEVCLControlTrDevice::PixelFormat() const {
    return ScreenPixelFormat(false);
}

void TTEVCLControlTrDevice::RunPasses() {
    if (!Prepared())
        return;
    try {
        TTETransitionData& data = *FData;
        TTransitionEffect& running = *FDelegate;
        // The middle picture is built only once, for a two-pass effect. It is filled with the
        // pass-2 solid colour, or with the control's colour when that is clTENone, and a failed
        // fill throws bad_alloc.
        if (!Pass2Image && running.Passes(this) == 2) {
            TColor color = TColor(running.Pass2Options().SolidColor);
            if (running.Pass2Options().SolidColor == clTENone)
                color = FControl->Color();
            auto middle = std::make_unique<TDib>();
            if (!FillBitmap(*middle, running.GetBitmapsWidth(data), data.Height, data.PixelFormat,
                            nullptr, color))
                throw std::bad_alloc();
            Pass2Image = std::move(middle);
        }
        if (Pass2Image) {
            const int32_t total = running.Milliseconds();
            std::unique_ptr<TTEChrono> passChrono;
            // With distributed time the delegate gets half the total for each pass and both passes
            // share one clock, so 1200 ms becomes 600 per pass.
            if (running.Pass2Options().DistributedTime && total != 0) {
                running.SetMilliseconds(total / 2);
                passChrono = std::make_unique<TTEChrono>(Clock().Clock());
            }
            // Pass 1 goes from the source to the middle picture and pass 2 from the middle to the
            // destination; each needs its work bitmap prepared anew.
            SetPassPictures(SrcImage.get(), Pass2Image.get());
            PrepareWorkBitmap();
            RunPass(1, passChrono.get(), total);
            SetPassPictures(Pass2Image.get(), DstImage.get());
            PrepareWorkBitmap();
            RunPass(2, passChrono.get(), total);
        } else {
            SetPassPictures(SrcImage.get(), DstImage.get());
            PrepareWorkBitmap();
            RunPass(1, nullptr, running.Milliseconds());
        }
    } catch (...) {
        // A threaded run is left prepared here; FinishThreadedRun handles its end.
        if (!UsingThread())
            UnPrepare();
        throw;
    }
    if (!UsingThread())
        UnPrepare();
}

void TTEVCLControlTrDevice::Abort() {
    std::unique_lock lock(CSThread);
    if (!FTransitionThread) {
        lock.unlock();
        TTETransitionDevice::Abort();
        return;
    }
    if (FInWorkerCall) {
        // The worker waits for the very call this thread is in; it stops at its next check and
        // its end message finishes the run.
        lock.unlock();
        TTETransitionDevice::Abort();
        return;
    }
    // The worker is told not to post its own end notice. This thread then waits for it, drops any
    // done message already posted, and sends one synchronously, or finishes directly when there is
    // no control.
    FTransitionThread->NotifyTermination = false;
    lock.unlock();
    TTETransitionDevice::Abort();
    WaitForWorker();
    RemoveDoneMessage();
    if (FControl)
        (void)SendMessage(FControl->Handle(), CM_TRANSITIONDONE, 0, 0);
    else
        FinishThreadedRun();
}

void TTEVCLControlTrDevice::FinishThreadedRun() {
    UnPrepare();
    TTETransitionDevice::FinishThreadedRun();
}

void TTEVCLControlTrDevice::SynchronizeWithGui(const std::function<void()>& Call) {
    // Without a control the call is not run at all.
    if (FControl)
        (void)FControl->Loop().Synchronize(Call);
}

void TTEVCLControlTrDevice::WaitForWorker() {
    if (!FTransitionThread)
        return;
    TTETransitionThread& worker = *FTransitionThread;
    // On the control's own loop thread, sent messages are served while waiting, so calls the
    // worker sends to this thread can complete before it sets Finished.
    if (FControl && TMessageLoop::Current() == &FControl->Loop())
        FControl->Loop().WaitServingSent([&] { return worker.Finished.load(); },
                                         TMessageLoop::Forever);
    worker.Join();
}

void TTEVCLControlTrDevice::RemoveDoneMessage() {
    if (FControl)
        FControl->Loop().RemovePostedMessages(FControl->Handle(), CM_TRANSITIONDONE);
}

TMessageLoop* TTEVCLControlTrDevice::DeviceLoop() const {
    return FControl ? &FControl->Loop() : nullptr;
}
