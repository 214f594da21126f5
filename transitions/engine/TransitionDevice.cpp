/*
 * Runs a prepared effect as passes of frames, on the calling thread or on a worker thread, and
 * presents each frame through the device's presenter. Execute fires the before event and either
 * runs RunPasses here or starts a TTETransitionThread; each pass goes through BeginPass (start
 * event, Initialize, frame counts), a timed or untimed loop of DrawFrame and PresentFrame, then
 * EndPass (Finalize, destination picture, end event). Run state lives in FData, built by
 * CreateRunData around a delegate effect and freed under CSBitmap, which also guards the work
 * bitmap that GUI painting reads. Threaded runs postpone the end and after events to
 * FinishThreadedRun on the GUI thread; Abort sets a flag and wakes any sleep, and CheckAbort is
 * polled between frames.
 */
#include "transitions/engine/TransitionDevice.h"

#include <cmath>

#include "core/util/basics/Random.h"
#include "platform/gdi/Presenter.h"
#include "transitions/engine/FlickerFreeTransition.h"
#include "transitions/engine/Regions.h"
#include "transitions/engine/TransitionRegistry.h"
#include "transitions/engine/TransitionThread.h"

namespace {

// Round to nearest, halves to even, as every count of the frame loop is rounded.
int32_t RoundFrames(float value) {
    // With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(value));
}

} // namespace

// Runs use the real clock unless SetClock replaces it.
TTETransitionDevice::TTETransitionDevice() : FClock(&RealRunClock()) {}

TTETransitionDevice::~TTETransitionDevice() {
    // A worker still running uses this device: it is stopped before anything goes.
    if (FTransitionThread) {
        // The worker is told to stop without sending its end message, woken from any sleep and
        // joined; only then is the run data freed.
        FAborted = true;
        FTransitionThread->NotifyTermination = false;
        FWakeEvent.Set();
        FTransitionThread->Join();
        FTransitionThread.reset();
    }
    ReleaseRunData();
}

void TTETransitionDevice::SetTransition(TTransitionEffect* Value) {
    if (Value == FTransition)
        return;
    // Setting the same effect is allowed at any time; a different one while run data exists
    // throws.
    if (FData)
        throw ETransitionEffectError(KTransitionBusy);
    FTransition = Value;
}

bool TTETransitionDevice::UseCutInstead(const TTransitionEffect& Transition) const {
    // A disabled effect is refused by CanExecute, and CreateRunData runs a flicker-free cut
    // carrying its settings in its place.
    return !Transition.Enabled();
}

bool TTETransitionDevice::CanExecute() const {
    const TTransitionEffect* running = FDelegate ? FDelegate.get() : FTransition;
    if (!running || UseCutInstead(*running))
        return false;
    // Before run data exists any usable effect can execute; afterwards the run's width and height
    // must both be positive.
    return !FData || (FData->Width > 0 && FData->Height > 0);
}

bool TTETransitionDevice::IsRGB() const {
    return IsTrueColor(PixelFormat());
}

HWND TTETransitionDevice::DeviceWindow() const {
    // Execute calls this for every threaded run, so on this device a threaded run fails with this
    // error.
    throw ETransitionEffectError(KDeviceNotThreadSafe);
}

std::unique_ptr<TTransitionEffect>
TTETransitionDevice::CopyOrSameTransition(const TTransitionEffect& Transition, bool ReturnCopy) {
    // Without ReturnCopy the result is null.
    return ReturnCopy ? Transition.Clone() : nullptr;
}

void TTETransitionDevice::CreateRunData() {
    // The delegate is built once and kept until ReleaseRunData, so every pass uses the same one.
    if (!FDelegate) {
        if (UseCutInstead(*FTransition)) {
            auto cut = std::make_unique<TFlickerFreeTransition>();
            cut->Assign(*FTransition);
            FDelegate = std::move(cut);
        } else {
            FDelegate = FTransition->GetDelegate(this, true);
            FDelegate->SetDelegatedFrom(FTransition);
            // tedRandom is replaced by a direction drawn from the allowed ones, so every pass of
            // the run uses that one direction.
            if (FDelegate->Direction() == tedRandom) {
                TTEEffectDirection direction;
                do
                    direction = TTEEffectDirection(GlobalRandom().Random(KDirectionCount));
                while (direction == tedRandom ||
                       !FDelegate->AllowedDirections().Contains(direction));
                FDelegate->SetDirection(direction);
            }
        }
        // The delegate fires the events during passes, so it takes the original effect's handlers.
        FDelegate->OnStartTransition = FTransition->OnStartTransition;
        FDelegate->OnEndTransition = FTransition->OnEndTransition;
        FDelegate->OnAbortQuery = FTransition->OnAbortQuery;
    }
    auto data = std::make_unique<TTETransitionData>(*this);
    // Pass count, pixel format and the presence of a dirty list are fixed when the data is made.
    data->PassCount = FDelegate->Passes(this);
    data->PixelFormat = FDelegate->GetPixelFormat(this);
    if (FDelegate->GetInfo(this) & tiDirtyRects)
        data->DirtyRects = std::make_unique<TTEDirtyRects>();
    FData = std::move(data);
}

void TTETransitionDevice::ReleaseRunData() {
    {
        // The data goes under CSBitmap so GUI painting never reads a freed CurFrameBmp.
        std::lock_guard lock(CSBitmap);
        FData.reset();
    }
    FDelegate.reset();
}

void TTETransitionDevice::Execute(bool WaitForCompletion) {
    if (!FDelegate && !FTransition)
        throw ETransitionEffectError(KTransitionNotAssigned);
    if (!WaitForCompletion) {
        (void)DeviceWindow(); // a device without a window cannot run threaded
        const TTransitionEffect& running = FDelegate ? *FDelegate : *FTransition;
        // A threaded run also needs an effect that declares itself thread-safe.
        if ((running.GetInfo(this) & tiThreadSafe) == 0)
            throw ETransitionEffectError(KTransitionNotThreadSafe);
    }
    // The before event fires on every Execute, even when the effect then cannot run.
    if (FTransition && FTransition->OnBeforeTransition)
        FTransition->OnBeforeTransition(this);

    // While the after event runs, aborting is disallowed, so ReleaseDevice called from the handler
    // does nothing.
    const auto fireAfter = [this] {
        if (FTransition && FTransition->OnAfterTransition) {
            FAllowAbort = false;
            FTransition->OnAfterTransition(this);
            FAllowAbort = true;
        }
    };
    // A waiting run resets its flags and runs every pass here; FExecuting marks it so
    // ReleaseDevice called from an event handler only aborts.
    if (WaitForCompletion) {
        if (CanExecute()) {
            FAborted = false;
            FRunEnded = false;
            FWakeEvent.Reset();
            FExecuting = true;
            try {
                RunPasses();
            } catch (...) {
                FExecuting = false;
                throw;
            }
            FExecuting = false;
        }
        fireAfter();
        return;
    }
    // Flags are set under CSThread, the lock Paint holds while reading the frame, before the
    // thread exists; the after event waits for FinishThreadedRun. With a worker already present or
    // an effect that cannot run, the after event fires at once.
    if (!FTransitionThread && CanExecute()) {
        std::lock_guard lock(CSThread);
        FUsingThread = true;
        FAborted = false;
        FPostponedOnEnd = false;
        FRunEnded = false;
        FWakeEvent.Reset();
        FTransitionThread =
            std::make_unique<TTETransitionThread>(*this, DeviceWindow(), DeviceLoop());
        return;
    }
    fireAfter();
}

// The worker never lets an exception out: failures become EndFailedRun, and FExecuting is cleared
// either way.
void TTETransitionDevice::RunOnWorker() {
    FExecuting = true;
    try {
        RunPasses();
    } catch (...) {
        // Any failure (a picture that could not be made, an effect's error) ends the run.
        EndFailedRun();
    }
    FExecuting = false;
}

void TTETransitionDevice::EndFailedRun() {
    // An aborted or already-ended run needs nothing more; otherwise the destination is shown if
    // allowed and the end event is left for FinishThreadedRun.
    if (FAborted || FRunEnded)
        return;
    try {
        if (FData && DstImage && FData->AlwaysShowLastFrame)
            PresentPicture(*DstImage);
    } catch (...) {
        // Showing the destination is a courtesy; the end event matters more.
    }
    FRunEnded = true;
    if (FDelegate && FDelegate->OnEndTransition)
        FPostponedOnEnd = true;
}

void TTETransitionDevice::Abort() {
    // Only flags change here; the run stops at its next CheckAbort, and a sleeping wait ends at
    // once.
    FAborted = true;
    FWakeEvent.Set();
}

void TTETransitionDevice::FinishThreadedRun() {
    {
        // The worker object and UsingThread change together under CSThread, so Paint never sees
        // one without the other.
        std::lock_guard lock(CSThread);
        FTransitionThread.reset();
        FUsingThread = false;
    }
    // The end event precedes the after event, and both run with aborting disallowed.
    FAllowAbort = false;
    try {
        if (FPostponedOnEnd && FTransition && FTransition->OnEndTransition)
            FTransition->OnEndTransition(this);
        if (FTransition && FTransition->OnAfterTransition)
            FTransition->OnAfterTransition(this);
    } catch (...) {
        FAllowAbort = true;
        throw;
    }
    FPostponedOnEnd = false;
    FAllowAbort = true;
}

bool TTETransitionDevice::CheckAbort(bool Throttled) {
    if (FAborted)
        return true;
    // The query handler is asked only on runs on this thread; a throttled check asks only after
    // more than MinAbortInterval ms since the last query, so with 50 and 30 ms passed it is not
    // asked.
    if (!FUsingThread && FDelegate && FDelegate->OnAbortQuery &&
        (!Throttled || !FAbortChrono ||
         FAbortChrono->Milliseconds() > FDelegate->MinAbortInterval())) {
        bool abort = false;
        FDelegate->OnAbortQuery(this, FDelegate.get(), abort);
        if (FAbortChrono)
            FAbortChrono->Restart();
        if (abort)
            FAborted = true;
    }
    return FAborted;
}

TDib* TTETransitionDevice::GetCurrentFrameBmp(bool& Entered) {
    Entered = false;
    // Without a worker the source image is returned with nothing locked.
    if (!FTransitionThread)
        return SrcImage.get();
    // With a worker CSBitmap stays locked for the caller whenever a bitmap is returned; once the
    // worker has executed, null comes back and the lock is released.
    CSBitmap.lock();
    Entered = true;
    TDib* result = nullptr;
    if (!FTransitionThread->Executed)
        result = FData && FData->CurFrameBmp ? FData->CurFrameBmp : SrcImage.get();
    if (!result) {
        CSBitmap.unlock();
        Entered = false;
    }
    return result;
}

void TTETransitionDevice::SynchronizeWithGui(const std::function<void()>& Call) {
    // The base device runs the call directly on the calling thread.
    Call();
}

void TTETransitionDevice::WaitForWorker() {
    if (FTransitionThread)
        FTransitionThread->Join();
}

void TTETransitionDevice::FireEvent(const TTENotifyEvent& Event) {
    if (!Event)
        return;
    if (FUsingThread && FTransitionThread) {
        // CSSync is held for the whole call, and FInWorkerCall marks it so ReleaseDevice aborts
        // instead of waiting.
        std::lock_guard sync(FTransitionThread->CSSync);
        SynchronizeWithGui([&] {
            FInWorkerCall = true;
            try {
                Event(this);
            } catch (...) {
                FInWorkerCall = false;
                throw;
            }
            FInWorkerCall = false;
        });
    } else {
        Event(this);
    }
}

void TTETransitionDevice::ComputePassFrames() {
    TTETransitionData& data = *FData;
    // The run's total is fixed in pass 1: 10 frames, two passes and both extra frames give 22.
    if (data.Pass == 1)
        data.TotalFrames =
            data.Frames * data.PassCount + (RenderSrcFrame ? 1 : 0) + (RenderDstFrame ? 1 : 0);
    // The source frame belongs only to pass 1 and the destination frame only to the last pass, so
    // with 10 frames each of two passes gets 11.
    data.PassRenderSrcFrame = RenderSrcFrame && data.Pass == 1;
    data.PassFrames = data.Frames + (data.PassRenderSrcFrame ? 1 : 0);
    data.PassRenderDstFrame = RenderDstFrame && (data.Pass == 2 || data.PassCount == 1);
    if (data.PassRenderDstFrame)
        ++data.PassFrames;
}

void TTETransitionDevice::SetPassPictures(TDib* Source, TDib* Destination) {
    // CSBitmap is held because SetSrcBmp may move CurFrameBmp, which painting reads.
    std::lock_guard lock(CSBitmap);
    FData->SetSrcBmp(Source);
    FData->DstBmp = Destination;
}

void TTETransitionDevice::PrepareWorkBitmap() {
    TTETransitionData& data = *FData;
    const TTEInfo info = FDelegate->GetInfo(this);
    // No work bitmap is made when the effect uses none, or when it can draw without one and
    // NeedsWorkBitmap is false.
    if ((info & tiUsesWork) == 0 || ((info & tiDrawsWithoutWork) == 0 && !NeedsWorkBitmap()))
        return;
    // Effects flagged tiWorkIsSource draw on the source picture itself, with no copy.
    if (data.SrcBmp() && (info & tiWorkIsSource)) {
        std::lock_guard lock(CSBitmap);
        data.SetBitmapToSource();
        return;
    }
    auto work = std::make_unique<TDib>();
    if (!AdjustBitmap(*work, nullptr, FDelegate->GetBitmapsWidth(data),
                      FDelegate->GetPixelFormat(this), data.Height))
        throw std::bad_alloc();
    // The palette is the destination's, else the source's, else empty.
    if (data.DstBmp && data.DstBmp->Palette())
        data.Palette = *data.DstBmp->Palette();
    else if (data.SrcBmp() && data.SrcBmp()->Palette())
        data.Palette = *data.SrcBmp()->Palette();
    else
        data.Palette = TLogPalette();
    if (HasPalette() && data.DstBmp && data.DstBmp->Palette())
        work->SetPalette(*data.DstBmp->Palette());
    // The work bitmap starts as a copy of the source when the effect asks for that or cannot draw
    // without a seeded bitmap; it is built unlocked and only the swap below holds CSBitmap.
    if (data.SrcBmp() && ((info & tiSeedFromSource) || (info & tiDrawsWithoutWork) == 0))
        work->Canvas().BitBlt(0, 0, data.Width, data.Height, data.SrcBmp()->View(), 0, 0, SRCCOPY);
    std::lock_guard lock(CSBitmap);
    data.SetOwnedBitmap(std::move(work));
}

void TTETransitionDevice::RunPass(int32_t Pass, TTEChrono* PassChrono, int32_t TotalMilliseconds) {
    // When BeginPass reports an abort, the pass stops before Initialize and EndPass does not run.
    if (!BeginPass(Pass, PassChrono))
        return;
    TTEChrono frameChrono(Clock().Clock());
    try {
        bool runFrames = FData->Frames > 0;
        // Pass 2 gets the time left: with 1000 ms set and 620 spent it is given 380; with none
        // left it draws no frames but still ends.
        if (Pass == 2 && PassChrono) {
            PassChrono->Pause();
            const int32_t elapsed = int32_t(std::nearbyint(PassChrono->Milliseconds()));
            if (elapsed < TotalMilliseconds)
                FDelegate->SetMilliseconds(TotalMilliseconds - elapsed);
            else
                runFrames = false;
        }
        if (runFrames) {
            // The timed loop runs only for effects flagged tiTimed with a positive duration.
            if (FDelegate->Milliseconds() > 0 && (FDelegate->GetInfo(this) & tiTimed))
                TimedFrameLoop(frameChrono);
            else
                UntimedFrameLoop(frameChrono);
        }
    } catch (...) {
        // EndPass runs on failure too, so Finalize always follows Initialize.
        EndPass(Pass);
        throw;
    }
    EndPass(Pass);
}

bool TTETransitionDevice::BeginPass(int32_t Pass, TTEChrono* PassChrono) {
    TTETransitionData& data = *FData;
    data.Pass = Pass;
    // The flip happens at the start of each pass, so the two passes run in opposite senses.
    if (FDelegate->Pass2Options().Reversed && data.PassCount == 2)
        FDelegate->SetReversed(!FDelegate->Reversed());
    // The start event fires once, on pass 1, unless the run is already aborted.
    if (Pass == 1 && !FAborted)
        FireEvent(FDelegate->OnStartTransition);
    // The abort stopwatch exists only for runs on this thread with a query handler; it times the
    // throttled queries.
    if (!FUsingThread && FDelegate->OnAbortQuery) {
        if (!FAbortChrono)
            FAbortChrono = std::make_unique<TTEChrono>(Clock().Clock());
        FAbortChrono->Start();
    }
    try {
        if (CheckAbort(false))
            return false;
        // Initialize sets the pass's frame count through its reference argument.
        data.Frames = 0;
        FDelegate->Initialize(data, data.Frames);
        ComputePassFrames();
        if (Pass == 1 && PassChrono)
            PassChrono->Start();
    } catch (...) {
        EndPass(Pass);
        throw;
    }
    // A pass without frames still ends (EndPass shows its destination and fires the end event),
    // so nobody waits for an end that never comes.
    return true;
}

void TTETransitionDevice::EndPass(int32_t Pass) {
    TTETransitionData& data = *FData;
    FDelegate->Finalize(data);
    FAbortChrono.reset();
    // A single-pass run's only pass and pass 2 of a two-pass run are last passes.
    const bool lastPass = Pass == 2 || data.PassCount == 1;
    // An aborted run still shows the destination at the end of its last pass unless
    // AlwaysShowLastFrame was cleared.
    if (data.DstBmp && data.AlwaysShowLastFrame && (!FAborted || lastPass))
        PresentPicture(*data.DstBmp);
    // Only an unaborted last pass ends the run; on a worker the end event is left for
    // FinishThreadedRun.
    if (lastPass && !FAborted) {
        FRunEnded = true;
        if (FDelegate->OnEndTransition) {
            if (FUsingThread) {
                FPostponedOnEnd = true;
            } else {
                FAllowAbort = false;
                try {
                    FDelegate->OnEndTransition(this);
                } catch (...) {
                    FAllowAbort = true;
                    throw;
                }
                FAllowAbort = true;
            }
        }
    }
}

void TTETransitionDevice::DrawFrame(int32_t Current, int32_t Previous, TTEChrono* FrameChrono) {
    TTETransitionData& data = *FData;
    // Frame 0 is the source frame and frames past Frames the destination frame: with 10 frames and
    // both extras, 0 shows the source, 1 to 10 are drawn by the effect and 11 shows the
    // destination.
    if (Current == 0 && data.PassRenderSrcFrame) {
        PresentPicture(*data.SrcBmp());
    } else if (Current > data.Frames && data.PassRenderDstFrame) {
        PresentPicture(*data.DstBmp);
    } else {
        // The control's painting reads the work bitmap: it waits while a frame is drawn.
        std::lock_guard lock(CSBitmap);
        FDelegate->ExecuteFrame(data, Current, Previous, Current - Previous);
        PresentFrame(FrameChrono);
    }
}

void TTETransitionDevice::PresentFrame(TTEChrono* FrameChrono) {
    TTETransitionData& data = *FData;
    // A threaded run aborts itself once the control cannot be seen.
    if (FUsingThread && !DeviceVisible())
        FAborted = true;
    TPresenter* presenter = DevicePresenter();
    if (!FAborted && data.AllowDeviceUpdate && data.Bitmap() && presenter) {
        const double started = FrameChrono ? FrameChrono->Milliseconds() : 0;
        // More than one dirty rectangle is presented as listed; otherwise the update area less its
        // unchanged inner part is presented as up to four rectangles.
        if (data.DirtyRects && data.DirtyRects->Count() > 1) {
            presenter->Present(data.Bitmap()->View(), data.DirtyRects->Rects(),
                               data.DeviceCanvasOrgOff);
        } else {
            TRect parts[4];
            const int32_t count = RegionRects(data.UpdateRect, data.UnUpdateRect, parts);
            presenter->Present(data.Bitmap()->View(), std::span<const TRect>(parts, size_t(count)),
                               data.DeviceCanvasOrgOff);
        }
        // The presentation time is taken off the timed loop's next wait.
        data.LastUpdateTime = FrameChrono ? FrameChrono->Milliseconds() - started : 0;
    }
    // This frame's areas become the previous ones and are emptied for the next frame.
    data.UnUpdateRectBak = data.UnUpdateRect;
    data.UpdateRectBak = data.UpdateRect;
    data.UnUpdateRect = {};
    data.UpdateRect = {};
    if (data.DirtyRects && data.DirtyRects->AutoClear)
        data.DirtyRects->Clear();
    // An effect without a work bitmap whose current frame is still the source clears it, so
    // GetCurrentFrameBmp falls back to the device's source image.
    if (!FAborted && !data.Bitmap() && data.CurFrameBmp == data.SrcBmp())
        data.CurFrameBmp = nullptr;
}

void TTETransitionDevice::PresentPicture(const TDib& Picture) {
    if (TPresenter* presenter = DevicePresenter()) {
        // The whole picture is presented at the run's offset on the control.
        const TRect whole{0, 0, FData->Width, FData->Height};
        presenter->Present(Picture.View(), std::span<const TRect>(&whole, 1),
                           FData->DeviceCanvasOrgOff);
    }
}

void TTETransitionDevice::UntimedFrameLoop(TTEChrono& FrameChrono) {
    TTETransitionData& data = *FData;
    FrameChrono.Start();
    // With a source frame and PassFrames 12 the loop draws 0 to 11; without one, 1 to 12.
    const int32_t first = data.PassRenderSrcFrame ? 0 : 1;
    const int32_t last = data.PassRenderSrcFrame ? data.PassFrames - 1 : data.PassFrames;
    for (int32_t current = first; current <= last; ++current) {
        if (CheckAbort(true))
            break;
        ++data.TotalFrameIndex;
        DrawFrame(current, current - 1, &FrameChrono);
    }
    FrameChrono.Pause();
}

// The timed loop keeps to the effect's time: after each frame it sleeps when it is early (in
// chunks that allow for the average oversleep of the last two sleeps) and plans the step to the
// next frame from what a frame costs, so a slow machine skips frames in proportion and a run ends
// close to its set time. Working values are single floats.
void TTETransitionDevice::TimedFrameLoop(TTEChrono& FrameChrono) {
    TTETransitionData& data = *FData;
    const float total = float(FDelegate->Milliseconds());
    // The first frame's time share: 1000 ms over 9 pass frames gives 100 ms.
    float budget = total / float(data.PassFrames + 1);
    float step = 1;
    float lastTime = 0;
    float oversleep1 = 0;
    float oversleep2 = 0;
    int32_t current = data.PassRenderSrcFrame ? 0 : 1;
    const int32_t last = data.PassRenderSrcFrame ? data.PassFrames - 1 : data.PassFrames;
    int32_t previous = 0;
    TTEChrono sleepChrono(Clock().Clock());
    FrameChrono.Start();
    while (current <= last) {
        if (CheckAbort(true))
            break;
        // The total index advances by the rounded step, so skipped frames still count.
        data.TotalFrameIndex += RoundFrames(step);
        DrawFrame(current, previous, &FrameChrono);
        previous = current;
        if (FAborted)
            break;

        // Sleep when the frame came early.
        const float now = float(FrameChrono.Milliseconds());
        // The wait is the share less presentation time and time since the last frame: 100 less 5
        // less 30 gives 65 ms.
        const float wait = budget - float(data.LastUpdateTime) - (now - lastTime);
        float slept = 0;
        if (wait > 0) {
            sleepChrono.Start();
            SleepUntil(sleepChrono, wait, (oversleep1 + oversleep2) / 2);
            sleepChrono.Pause();
            oversleep1 = oversleep2;
            const float over = float(sleepChrono.Milliseconds()) - wait;
            // A sleep that ended early keeps the previous oversleep instead of a negative one.
            oversleep2 = over < 0 ? oversleep1 : over;
            slept = float(sleepChrono.Milliseconds());
        }
        sleepChrono.Reset();

        // Plan the step to the next frame.
        const float now2 = float(FrameChrono.Milliseconds());
        const float averageOversleep = (oversleep1 + oversleep2) / 2;
        // A frame's cost is the time since the last step without the sleep, plus twice the average
        // oversleep.
        const float frameCost = now2 - lastTime - slept + 2 * averageOversleep;
        const float remaining = float(data.Frames - current + 1);
        const float timeLeft = total - (averageOversleep + now2);
        if (timeLeft > 0) {
            // The step is the remaining frames over the number that fit in the time left: 20
            // frames, 400 ms and 40 ms each give 10 fitting, so step 2.
            step = frameCost == 0 ? remaining / timeLeft : remaining / (timeLeft / frameCost);
            if (step < 1)
                step = 1;
        } else {
            // Out of time, the step jumps to the frame after the effect's last, which ends the
            // loop or draws only the destination frame.
            step = remaining;
        }
        // The next share is the time left over the frames still planned: 400 ms over 10 gives 40.
        budget = timeLeft / (remaining / step);
        lastTime = float(FrameChrono.Milliseconds());
        current += RoundFrames(step);
    }
    FrameChrono.Pause();
}

void TTETransitionDevice::SleepUntil(TTEChrono& SleepChrono, float Milliseconds, float Oversleep) {
    // Waiting is always on the wake event, threaded or not: a run never spins a core, and Abort
    // ends the wait at once.
    for (;;) {
        const double elapsed = SleepChrono.Milliseconds();
        // Each chunk checks for an abort without throttling, so a query handler is asked on every
        // wake.
        if (elapsed >= Milliseconds || CheckAbort(false))
            return;
        // Chunks stop short by the expected oversleep and last at least 1 ms: 65 ms wanted with
        // 2.4 expected gives a 62 ms chunk.
        const double chunk = std::max(1.0, std::trunc(Milliseconds - elapsed - Oversleep));
        Clock().Wait(FWakeEvent, chunk);
    }
}
