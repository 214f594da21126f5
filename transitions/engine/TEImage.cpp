/*
 * A picture control that draws a background and an optional picture onto a presenter and gives a
 * transition device the before and after looks of its client area. PrepareTransition captures the
 * current look as the source, after which picture, colour and background changes are held back
 * from the screen. ExecuteTransition first paints pending requests, narrows the run to the old and
 * new picture places unless the run is full-area or the background changed, captures the
 * destination and runs. Paint shows the device's current frame where the run covers the area and
 * the composed look elsewhere. FInvalid collects paint requests until WM_PAINT or
 * ExecuteTransition draws them.
 */
#include "transitions/engine/TEImage.h"

#include <new>

#include "platform/gdi/PixelCodec.h"

#include "platform/win/MessageLoop.h"

namespace {

TPoint TopLeft(const TRect& Rect) {
    return {Rect.Left, Rect.Top};
}

TRect Moved(const TRect& Rect, int32_t Dx, int32_t Dy) {
    return {Rect.Left + Dx, Rect.Top + Dy, Rect.Right + Dx, Rect.Bottom + Dy};
}

} // namespace

TTEImage::TTEImage(TMessageLoop& Loop, std::unique_ptr<TPresenter> Presenter)
    : FLoop(Loop), FPresenter(std::move(Presenter)),
      FWindow(Loop, [this](const TMessage& Message) { return WndProc(Message); }) {
    // The presenter starts at the control's initial size, so the first paint has a surface that
    // matches the client area.
    FPresenter->SetSize(FWidth, FHeight);
    // During a prepared transition a background change only sets the flag that widens the run to
    // the whole client area; outside a transition this handler does not repaint.
    FBackgroundOptions.OnChange = [this] {
        if (TransitionPrepared())
            FBkgrndHasChanged = true;
    };
}

TTEImage::~TTEImage() {
    // The worker uses the pictures, the presenter and the visibility flag: it stops first.
    UnPrepareTransition();
    if (FTransitionDevice) {
        FTransitionDevice->Abort();
        FTransitionDevice.reset();
    }
}

LRESULT TTEImage::WndProc(const TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT: {
        // FInvalid is emptied before painting, so requests raised while Paint runs collect for the
        // next paint and are not lost.
        const TRect invalid = FInvalid;
        FInvalid = {};
        Paint(invalid);
        return 0;
    }
    // Ends a threaded run on the GUI thread: the postponed end and after events fire and the
    // control unprepares.
    case CM_TRANSITIONDONE:
        HandleTransitionDone();
        return 0;
    default:
        return 0;
    }
}

void TTEImage::SetSize(int32_t Width, int32_t Height) {
    if (Width == FWidth && Height == FHeight)
        return;
    // A hidden control has already unprepared when it was hidden, so only a visible one needs to
    // here.
    if (FVisible)
        UnPrepareTransition();
    FWidth = Width;
    FHeight = Height;
    FPresenter->SetSize(Width, Height);
    Invalidate();
}

void TTEImage::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    // The transition is dropped before the flag changes; showing the control again repaints the
    // whole client area.
    if (!Value)
        UnPrepareTransition();
    FVisible = Value;
    if (Value)
        Invalidate();
}

void TTEImage::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    // With a transition prepared the old colour stays on screen and the run widens to the whole
    // client area; otherwise the new colour is painted at once.
    if (TransitionPrepared())
        FBkgrndHasChanged = true;
    else
        Invalidate();
}

void TTEImage::SetPicture(TDib Picture) {
    // An empty DIB clears the picture, so Picture() returns null rather than an empty bitmap.
    if (Picture.Empty())
        FPicture.reset();
    else
        FPicture = std::move(Picture);
    PictureChanged();
}

bool TTEImage::SetPicture(const TBitmap32& Picture) {
    TDib picture;
    if (!Picture.Empty()) {
        // On a failed Setup the function returns before SetPicture, so the old picture stays;
        // otherwise each row is written into a 24-bit DIB.
        if (!picture.Setup({Picture.Width(), Picture.Height(), pf24bit}))
            return false;
        for (int32_t y = 0; y < Picture.Height(); ++y)
            WriteColors(picture.View(), y, 0, Picture.Width(), Picture.Row(y).data());
    }
    SetPicture(std::move(picture));
    return true;
}

void TTEImage::ClearPicture() {
    FPicture.reset();
    PictureChanged();
}

void TTEImage::SetPictureMode(TFCPictureMode Value) {
    if (Value != FPictureMode) {
        FPictureMode = Value;
        PictureChanged();
    }
}

void TTEImage::SetPictureMargin(uint16_t Value) {
    if (Value != FPictureMargin) {
        FPictureMargin = Value;
        PictureChanged();
    }
}

void TTEImage::SetPictureVisible(bool Value) {
    if (Value != FPictureVisible) {
        FPictureVisible = Value;
        if (!TransitionPrepared())
            Invalidate();
    }
}

void TTEImage::PictureChanged() {
    // While a transition is prepared the old look stays on screen until the run shows the new one.
    if (!FDrawing && FPictureVisible && !TransitionPrepared())
        Invalidate();
}

TRect TTEImage::PicturePlace() const {
    if (!FPictureVisible || !FPicture)
        return {};
    // The placement follows mode and margin within the client size; cutting it to the client area
    // keeps only the visible part of a picture larger than the control.
    const TRect place = PicturePlacementRect({FPicture->Width(), FPicture->Height()}, FPictureMode,
                                             FPictureMargin, {FWidth, FHeight});
    return IntersectRect(place, ClientRect());
}

void TTEImage::Invalidate(const TRect& Rect) {
    // Requests merge into one bounding rectangle, so two small areas far apart repaint everything
    // between them.
    FInvalid = UnionRect(FInvalid, Rect.IsEmpty() ? ClientRect() : Rect);
    (void)InvalidateWindow(Handle());
}

void TTEImage::CapturePicture(TDib& Bitmap, const TRect& Rect, bool WithPicture) const {
    TCanvas& canvas = Bitmap.Canvas();
    const TPoint origin = canvas.OriginOffset();
    // Moving the origin by minus Rect's top-left lets background and picture draw in client
    // coordinates: for Rect at (50,20), client point (60,30) lands at (10,20) in Bitmap. The
    // origin is restored afterwards.
    canvas.SetOriginOffset({origin.X - Rect.Left, origin.Y - Rect.Top});
    FBackgroundOptions.DrawBackGround(Bitmap, Rect, {FWidth, FHeight}, FColor);
    if (WithPicture && FPictureVisible && FPicture && !FPicture->Empty())
        DrawPictureInRect(*FPicture, FPictureMode, FPictureMargin, {FWidth, FHeight}, Rect, Bitmap);
    canvas.SetOriginOffset(origin);
}

bool TTEImage::PrepareTransition(TTransitionEffect& Transition, bool FullArea) {
    // Any earlier run is aborted first, so the control never holds more than one device.
    AbortTransition();
    FFullAreaTransition = FullArea;
    FBkgrndHasChanged = false;
    // The old picture place is remembered so ExecuteTransition can cover the union of the old and
    // new places; full-area runs need none.
    FPreparedPicRect = FullArea ? TRect{} : PicturePlace();
    try {
        // The device is prepared over the whole client area; ExecuteTransition may narrow it later
        // and then cuts the source out of this capture.
        PrepareDevice(Transition, ClientRect(), nullptr);
    } catch (...) {
        UnPrepareTransition();
        throw;
    }
    // PrepareDevice drops the device when the effect cannot execute or will not prepare;
    // unpreparing also resets the area flags.
    if (!FTransitionDevice) {
        UnPrepareTransition();
        return false;
    }
    return true;
}

bool TTEImage::PrepareTransition(std::unique_ptr<TTransitionEffect> Transition, bool FullArea) {
    AbortTransition();
    // The owned effect is stored before preparing because the device keeps a pointer to it.
    FOwnedTransition = std::move(Transition);
    const bool prepared = PrepareTransition(*FOwnedTransition, FullArea);
    // On failure the handed-over effect is freed here, since no device refers to it.
    if (!prepared)
        FOwnedTransition.reset();
    return prepared;
}

std::unique_ptr<TDib> TTEImage::NewRunBitmap(const TRect& Rect, bool WithPicture, const TDib* From,
                                             TPoint FromOrigin) const {
    const TTETransitionData& data = *FTransitionDevice->Data();
    const TTransitionEffect& running = *FTransitionDevice->DelegateTransition();
    auto bitmap = std::make_unique<TDib>();
    // The size comes from the running effect and run data, not from Rect: the width is the
    // effect's bitmap width and the height the run's; a failed allocation throws, and callers drop
    // the device.
    if (!AdjustBitmap(*bitmap, nullptr, running.GetBitmapsWidth(data),
                      running.GetPixelFormat(FTransitionDevice.get()), data.Height))
        throw std::bad_alloc();
    // Copying from an older capture offsets by that capture's origin: a capture at (0,0) and Rect
    // at (40,10) copy from (40,10) of From.
    if (From)
        bitmap->Canvas().BitBlt(0, 0, Rect.Width(), Rect.Height(), *From, Rect.Left - FromOrigin.X,
                                Rect.Top - FromOrigin.Y, SRCCOPY);
    else
        CapturePicture(*bitmap, Rect, WithPicture);
    return bitmap;
}

bool TTEImage::PrepareDevice(TTransitionEffect& Transition, const TRect& Rect, const TDib* Source,
                             TPoint SourceOrigin) {
    try {
        // The device is made once and reused when ExecuteTransition re-prepares a narrower area; a
        // test clock is passed only when it is made.
        if (!FTransitionDevice) {
            FTransitionDevice = std::make_unique<TTEVCLControlTrDevice>();
            if (FRunClock)
                FTransitionDevice->SetClock(*FRunClock);
        }
        // An existing device keeps its effect; SetTransition would throw while run data exists.
        if (!FTransitionDevice->Transition())
            FTransitionDevice->SetTransition(&Transition);
        // The source is the control's current look, picture included.
        if (FTransitionDevice->CanExecute() && FTransitionDevice->Prepare(*this, Rect)) {
            FTransitionDevice->SetSrcImage(NewRunBitmap(Rect, true, Source, SourceOrigin));
        } else {
            // Dropping the device here is what makes PrepareDevice return false.
            FTransitionDevice.reset();
        }
    } catch (...) {
        FTransitionDevice.reset();
        throw;
    }
    return FTransitionDevice != nullptr;
}

void TTEImage::ExecuteTransition(bool WaitForCompletion) {
    // Pending painting first, so the destination is captured from an up-to-date look.
    if (!FInvalid.IsEmpty()) {
        const TRect invalid = FInvalid;
        FInvalid = {};
        Paint(invalid);
    }
    if (!FTransitionDevice)
        return;
    try {
        TRect rect = ClientRect();
        // Without a background change only the picture places run: an old place 10,10,60,60 and a
        // new one 40,0,100,50 give 10,0,100,60.
        if (!FFullAreaTransition && !FBkgrndHasChanged)
            rect = IntersectRect(UnionRect(FPreparedPicRect, PicturePlace()), ClientRect());
        // When neither place is visible nothing would change, so the control unprepares without
        // running.
        if (rect.IsEmpty()) {
            UnPrepareTransition();
            return;
        }
        // A different area means the source captured at prepare time no longer fits; it is taken
        // from the device before unpreparing so its pixels can be reused.
        if (rect != FTransitionDevice->CtrlRect()) {
            // The run covers less than was captured: the source is cut out of the old capture.
            const TRect oldRect = FTransitionDevice->CtrlRect();
            std::unique_ptr<TDib> oldSource = FTransitionDevice->TakeSrcImage();
            TTransitionEffect& transition = *FTransitionDevice->Transition();
            FTransitionDevice->UnPrepare(true);
            // On failure PrepareDevice has already dropped the device, so there is nothing to run.
            if (!PrepareDevice(transition, rect, oldSource.get(), TopLeft(oldRect)))
                return;
        }
        // The destination is the new look, picture included.
        FTransitionDevice->SetDstImage(NewRunBitmap(rect, true, nullptr, {}));
        const TTransitionEffect& running = *FTransitionDevice->DelegateTransition();
        // Two-pass effects whose second pass does not use a solid colour also get the look without
        // the picture, when the picture is shown.
        if (FPictureVisible && running.Passes(FTransitionDevice.get()) == 2 &&
            !running.Pass2Options().UseSolidColor)
            FTransitionDevice->SetPass2Image(NewRunBitmap(rect, false, nullptr, {}));
        FTransitionDevice->Execute(WaitForCompletion);
        // A waiting run has finished by now; a threaded run stays prepared until
        // CM_TRANSITIONDONE.
        if (WaitForCompletion)
            UnPrepareTransition();
    } catch (...) {
        UnPrepareTransition();
        throw;
    }
}

void TTEImage::ReleaseDevice(bool FreeDevice) {
    // While the device disallows aborting (its end and after events are running) this does
    // nothing.
    if (!FTransitionDevice || !FTransitionDevice->AllowAbort())
        return;
    if (FTransitionDevice->UsingThread()) {
        // Inside the worker's own synchronised call the worker cannot be waited for: it is told
        // to stop and its end message finishes the run.
        if (FTransitionDevice->InWorkerCall())
            FTransitionDevice->Abort();
        else
            AbortTransition();
        return;
    }
    if (FTransitionDevice->Executing()) {
        // A waiting run on this thread (an event handler got here): it stops at its next frame
        // and unprepares when it returns.
        FTransitionDevice->Abort();
        return;
    }
    // Freeing resets the area state and repaints, so the control shows its current look instead of
    // a run's frame.
    if (FreeDevice) {
        FTransitionDevice.reset();
        FOwnedTransition.reset();
        FFullAreaTransition = false;
        FPreparedPicRect = {};
        Invalidate();
    } else {
        FTransitionDevice->UnPrepare(true);
    }
}

void TTEImage::UnPrepareTransition() {
    ReleaseDevice(true);
}

void TTEImage::AbortTransition() {
    if (!FTransitionDevice)
        return;
    TTEVCLControlTrDevice& device = *FTransitionDevice;
    // Clearing AlwaysShowLastFrame stops the end-of-pass copy of the destination, so an aborted
    // run leaves the screen as it was; it is only touched while a run is active and its data
    // exists.
    if ((device.Executing() || device.UsingThread()) && device.Data())
        device.Data()->AlwaysShowLastFrame = false;
    device.Abort();
    UnPrepareTransition();
}

bool TTEImage::TransitionExecuting() const {
    return FTransitionDevice && FTransitionDevice->Executing();
}

TTransitionEffect* TTEImage::Transition() const {
    return FTransitionDevice ? FTransitionDevice->Transition() : nullptr;
}

void TTEImage::HandleTransitionDone() {
    if (!FTransitionDevice)
        return;
    try {
        // Any error from the end or after events still unprepares before it reaches the caller.
        FTransitionDevice->FinishThreadedRun();
    } catch (...) {
        UnPrepareTransition();
        throw;
    }
    UnPrepareTransition();
}

void TTEImage::PresentBitmap(const TDib& Bitmap, TPoint At) {
    const TRect whole = Bitmap.BoundsRect();
    FPresenter->Present(Bitmap, std::span<const TRect>(&whole, 1), At);
}

void TTEImage::Paint(const TRect& Rect) {
    // An empty request paints everything; others are cut to the client area, and nothing is drawn
    // when that leaves no area.
    const TRect rect = Rect.IsEmpty() ? ClientRect() : IntersectRect(Rect, ClientRect());
    if (rect.IsEmpty())
        return;
    // FDrawing stops PictureChanged from asking for more paints while this paint runs; it is
    // cleared on both the normal and the exception path.
    FDrawing = true;
    const auto composed = [&](bool WithPicture) {
        TDib temporary;
        // The composed look is drawn into a temporary in the screen's pixel format, sized to the
        // painted area; a failed allocation throws.
        if (!AdjustBitmap(temporary, nullptr, rect.Width(), ScreenPixelFormat(false),
                          rect.Height()))
            throw std::bad_alloc();
        CapturePicture(temporary, rect, WithPicture);
        return temporary;
    };
    bool painted = false;
    try {
        if (TTEVCLControlTrDevice* device = FTransitionDevice.get()) {
            // Lock order: CSThread, then CSBitmap (taken by GetCurrentFrameBmp).
            std::lock_guard threadLock(device->CSThread);
            // GetCurrentFrameBmp reports through entered whether it left CSBitmap locked; the
            // unique_lock adopts that lock so it is released when the block ends, also on
            // exceptions.
            bool entered = false;
            if (TDib* frame = device->GetCurrentFrameBmp(entered)) {
                std::unique_lock<std::recursive_mutex> bitmapLock;
                if (entered)
                    bitmapLock = std::unique_lock(device->CSBitmap, std::adopt_lock);
                const TRect ctrl = device->CtrlRect();
                const TRect inside = IntersectRect(rect, ctrl);
                // When the run covers the whole painted area the frame is presented directly, with
                // rect moved into frame coordinates: for the run at (20,10), rect 30,20,50,40
                // becomes 10,10,30,30.
                if (inside == rect) {
                    const TRect part = Moved(rect, -ctrl.Left, -ctrl.Top);
                    FPresenter->Present(*frame, std::span<const TRect>(&part, 1), TopLeft(ctrl));
                } else {
                    // Otherwise the look without the picture is composed and the part the run
                    // covers is copied in from the frame.
                    TDib temporary = composed(false);
                    if (!inside.IsEmpty())
                        temporary.Canvas().BitBlt(inside.Left - rect.Left, inside.Top - rect.Top,
                                                  inside.Width(), inside.Height(), *frame,
                                                  inside.Left - ctrl.Left, inside.Top - ctrl.Top,
                                                  SRCCOPY);
                    PresentBitmap(temporary, TopLeft(rect));
                }
                painted = true;
            }
        }
        // With no device or no frame to show, the control's normal look with the picture is
        // painted.
        if (!painted)
            PresentBitmap(composed(true), TopLeft(rect));
    } catch (...) {
        FDrawing = false;
        throw;
    }
    FDrawing = false;
}
