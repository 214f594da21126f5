#pragma once
// TTETransitionDevice runs one transition effect from a source picture to a destination picture,
// frame by frame, in one or two passes, on the calling thread or on a worker thread, keeping to
// the effect's time. TTEVCLControlTrDevice (ControlTrDevice.h) is the device of a picture control,
// the only kind the programs use.
//
// A run: Prepare (the control device makes the run data) -> Execute -> frames are drawn into the
// run data's work bitmap and presented to the control's surface -> the last pass ends on the
// destination picture -> end events -> unprepared. The device works on a delegate: a copy of the
// effect it owns, so the caller's effect never changes during a run.
//
// Locks: CSThread guards the worker's creation and destruction and UsingThread; CSBitmap guards
// the run data and the work bitmap against the control's painting: the worker holds it while it
// draws and presents a frame, while it replaces the work bitmap, and the GUI thread while it
// frees the run data. Order: CSThread, then CSBitmap. Both are recursive, as GUI handlers may
// come back into the device.
// Threads: every public member is for the GUI thread except the flags (atomic) and CheckAbort.
// Failure: ETransitionEffectError with the fixed texts of TransitionTypes.h; on the worker every
// exception ends the run, which still ends on the destination picture with its end event.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "transitions/engine/RunClock.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionEffect.h"

class TMessageLoop;
class TTETransitionThread;
class TPresenter;

class TTETransitionDevice {
  public:
    TTETransitionDevice();
    virtual ~TTETransitionDevice();
    TTETransitionDevice(const TTETransitionDevice&) = delete;
    TTETransitionDevice& operator=(const TTETransitionDevice&) = delete;

    // The effect to run (not owned). Throws "Transition is busy" while run data exists.
    TTransitionEffect* Transition() const { return FTransition; }
    void SetTransition(TTransitionEffect* Value);
    // The object that actually runs (owned), once the run data exists.
    TTransitionEffect* DelegateTransition() const { return FDelegate.get(); }
    TTETransitionData* Data() const { return FData.get(); }

    bool UsingThread() const { return FUsingThread; }
    bool Aborted() const { return FAborted; }
    bool Executing() const { return FExecuting; }
    // False while an end or after event runs: the control then leaves the device alone.
    bool AllowAbort() const { return FAllowAbort; }

    // False when the run would be a cut in place of a disabled effect, or the run is empty.
    virtual bool CanExecute() const;
    // Whether the run is to stop: aborted, or its worker told to end. Any thread.
    virtual bool CheckAbort(bool Throttled);
    // Runs the transition: waiting, on this thread; otherwise on a worker, returning at once.
    virtual void Execute(bool WaitForCompletion);
    // Stops the run: the frame loop ends at its next check, a sleeping worker wakes at once.
    virtual void Abort();
    // After the worker has ended (GUI thread): fires the postponed end event and the after event.
    virtual void FinishThreadedRun();

    virtual bool HasPalette() const = 0;
    virtual TPixelFormat PixelFormat() const = 0;
    virtual bool TwoPassesCapable() const = 0;
    // The device's pixel format holds colours, not indices.
    bool IsRGB() const;
    // Whether effects should redraw rather than scroll what they drew: never here.
    virtual bool AvoidScrolling() const { return false; }
    // Whether other windows cover part of the run: frames go to the control's own surface, which
    // nothing covers.
    virtual bool Clipped() const { return false; }
    // Whether what may be drawn can change during the run (a threaded run on a window).
    virtual bool DynamicClipping() const { return false; }

    // The run's current picture for painting, or none once the worker has finished. With a
    // worker, Entered is set and CSBitmap held; the caller leaves it after painting.
    TDib* GetCurrentFrameBmp(bool& Entered);
    std::recursive_mutex CSThread;
    std::recursive_mutex CSBitmap;

    // With ReturnCopy, a new instance of the transition's class assigned from it; otherwise none
    // (meaning the transition itself).
    static std::unique_ptr<TTransitionEffect>
    CopyOrSameTransition(const TTransitionEffect& Transition, bool ReturnCopy);

    // How runs tell time and wait; the real clock unless a test gives its own (before a run).
    TTERunClock& Clock() const { return *FClock; }
    void SetClock(TTERunClock& Clock) { FClock = &Clock; }

    // A run would show the source as an extra first frame and the destination as an extra last
    // frame. Nothing in the programs sets them.
    bool RenderSrcFrame = false;
    bool RenderDstFrame = false;

  protected:
    // The pictures of the run, owned once given.
    std::unique_ptr<TDib> SrcImage;
    std::unique_ptr<TDib> Pass2Image;
    std::unique_ptr<TDib> DstImage;

    virtual void CreateRunData();
    virtual void ReleaseRunData();
    virtual void RunPasses() = 0;
    // The window that gets the worker's end message; the base has none.
    virtual HWND DeviceWindow() const;
    // Whether frames need a work bitmap even when the effect could draw without one.
    virtual bool NeedsWorkBitmap() const { return false; }
    // The surface frames are presented to; none presents nothing.
    virtual TPresenter* DevicePresenter() const { return nullptr; }
    // Whether the control can still be seen (a threaded run stops when it cannot). Any thread.
    virtual bool DeviceVisible() const { return true; }
    // Whether the run is a cut in place of the transition.
    virtual bool UseCutInstead(const TTransitionEffect& Transition) const;
    // Runs a call on the GUI thread and waits for it (the worker's start event).
    virtual void SynchronizeWithGui(const std::function<void()>& Call);
    // The GUI thread waits for the worker to end, serving its synchronised calls meanwhile.
    virtual void WaitForWorker();
    // Drops the worker's end message when it is still queued.
    virtual void RemoveDoneMessage() {}
    // The loop woken when the worker has finished; none in the base.
    virtual TMessageLoop* DeviceLoop() const { return nullptr; }

    // The pass's source and destination (under CSBitmap: the current frame may follow the source).
    void SetPassPictures(TDib* Source, TDib* Destination);
    void PrepareWorkBitmap();
    void RunPass(int32_t Pass, TTEChrono* PassChrono, int32_t TotalMilliseconds);
    void ComputePassFrames();
    // Presents the whole of a picture at the run's rectangle.
    void PresentPicture(const TDib& Picture);

    std::unique_ptr<TTETransitionData> FData;
    std::unique_ptr<TTransitionEffect> FDelegate;
    std::unique_ptr<TTETransitionThread> FTransitionThread;
    // The GUI thread is inside the worker's synchronised call: the worker cannot be waited for.
    std::atomic<bool> FInWorkerCall{false};

  private:
    friend class TTETransitionThread;

    bool BeginPass(int32_t Pass, TTEChrono* PassChrono);
    void EndPass(int32_t Pass);
    void UntimedFrameLoop(TTEChrono& FrameChrono);
    void TimedFrameLoop(TTEChrono& FrameChrono);
    void DrawFrame(int32_t Current, int32_t Previous, TTEChrono* FrameChrono);
    void PresentFrame(TTEChrono* FrameChrono);
    void SleepUntil(TTEChrono& SleepChrono, float Milliseconds, float Oversleep);
    // The end of a run that failed part way: the destination is shown and the end event is due.
    void EndFailedRun();
    // The worker's body (RunPasses with its flags).
    void RunOnWorker();
    void FireEvent(const TTENotifyEvent& Event);

    TTransitionEffect* FTransition = nullptr;
    // Times the polling of OnAbortQuery on runs that are not threaded.
    std::unique_ptr<TTEChrono> FAbortChrono;
    TTERunClock* FClock;
    std::atomic<bool> FUsingThread{false};
    std::atomic<bool> FAborted{false};
    std::atomic<bool> FExecuting{false};
    std::atomic<bool> FPostponedOnEnd{false};
    // The last pass's end was handled (its end event fired or postponed).
    std::atomic<bool> FRunEnded{false};
    bool FAllowAbort = true;
    // Wakes a sleeping frame loop on Abort (threaded or not).
    TTEWaitEvent FWakeEvent;
};
