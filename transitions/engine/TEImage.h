#pragma once
// TTEImage: a picture control that shows one picture over a background and runs a transition
// from what it shows now to what it will show next:
//   PrepareTransition(effect)  captures the control's current look as the source picture
//   SetPicture(...)            changes the picture (the transition area is not repainted)
//   ExecuteTransition()        captures the new look as the destination and runs the effect on a
//                              worker (or, waiting, on this thread); the end events fire on this
//                              thread when the worker's CM_TRANSITIONDONE arrives
// While a transition runs, painting shows the frame the worker last produced.
//
// Hosting: the control draws onto its presenter's surface (platform/gdi/Presenter.h), which its
// host shows; the host forwards its window's size, visibility and paint requests. A derived
// control (the player's OpenGL picture control) overrides Paint to show other things outside
// transitions and calls TTEImage::Paint otherwise; if it frees anything in its destructor that a
// run could use, it calls UnPrepareTransition first.
//
// Threads: every member is for the GUI thread of Loop, which must outlive the control. The
// worker reads only Visible() (atomic) and presents to the presenter. Destroying the control
// stops a running worker first.
// Failure: device errors (ETransitionEffectError) reach the caller of PrepareTransition or
// ExecuteTransition after the control has dropped the device.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/gdi/Dib.h"
#include "platform/gdi/Presenter.h"
#include "platform/win/Window.h"
#include "transitions/engine/BackgroundOptions.h"
#include "transitions/engine/ControlTrDevice.h"
#include "transitions/engine/PicturePlacement.h"
#include "transitions/engine/TransitionEffect.h"

class TMessageLoop;

class TTEImage {
  public:
    TTEImage(TMessageLoop& Loop, std::unique_ptr<TPresenter> Presenter);
    virtual ~TTEImage();
    TTEImage(const TTEImage&) = delete;
    TTEImage& operator=(const TTEImage&) = delete;

    // The window that receives the control's messages (paint, end of a transition).
    HWND Handle() const { return FWindow.Handle(); }
    TMessageLoop& Loop() const { return FLoop; }
    TPresenter& Presenter() const { return *FPresenter; }

    // The client size (185 x 41 at first). Resizing a visible control unprepares a transition.
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
    void SetSize(int32_t Width, int32_t Height);
    // Visible at first; hiding unprepares a transition, and a threaded run stops at its next frame
    // once the control cannot be seen. Any thread may read it.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // The background colour (black at first).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // The picture (none at first). Setting it repaints unless a transition is prepared.
    const TDib* Picture() const { return FPicture ? &*FPicture : nullptr; }
    void SetPicture(TDib Picture);
    // The picture as the player hands it over: a 32-bit picture kept as a 24-bit one (its alpha
    // dropped). False, keeping the old picture, when there is no memory for it.
    bool SetPicture(const TBitmap32& Picture);
    void ClearPicture();
    TFCPictureMode PictureMode() const { return FPictureMode; }
    void SetPictureMode(TFCPictureMode Value);
    // Pixels kept free on every side of the picture.
    uint16_t PictureMargin() const { return FPictureMargin; }
    void SetPictureMargin(uint16_t Value);
    bool PictureVisible() const { return FPictureVisible; }
    void SetPictureVisible(bool Value);
    TFCBackgroundOptions& BackgroundOptions() { return FBackgroundOptions; }

    // Aborts a previous transition, captures the control's look and prepares the effect (which
    // the caller keeps; the second form hands it over, freed with the device). FullArea runs over
    // the whole client area, otherwise over the old and new places of the picture. True when the
    // device was made; false when the control is not visible or the effect cannot run.
    bool PrepareTransition(TTransitionEffect& Transition, bool FullArea = false);
    bool PrepareTransition(std::unique_ptr<TTransitionEffect> Transition, bool FullArea = false);
    // Captures the new look and runs the prepared transition. Not waiting, it returns at once and
    // the control stays prepared until the end message is handled.
    void ExecuteTransition(bool WaitForCompletion = false);
    // Stops a running transition (no end event; the control keeps its current painting) and
    // unprepares.
    void AbortTransition();
    void UnPrepareTransition();
    bool TransitionPrepared() const { return FTransitionDevice != nullptr; }
    bool TransitionExecuting() const;
    // The prepared effect, or none.
    TTransitionEffect* Transition() const;
    TTEVCLControlTrDevice* TransitionDevice() const { return FTransitionDevice.get(); }

    // How the control's runs tell time and wait: the real clock unless a test gives its own,
    // which must outlive the control.
    void SetRunClock(TTERunClock& Clock) { FRunClock = &Clock; }

    // Asks for a paint of Rect (client coordinates; empty: the whole client area).
    void Invalidate(const TRect& Rect = {});
    // Draws Rect of the control onto its surface (empty: the whole client area).
    virtual void Paint(const TRect& Rect);
    // The control's look over Rect (client coordinates) into Bitmap at (0, 0): the background,
    // and with WithPicture the picture.
    void CapturePicture(TDib& Bitmap, const TRect& Rect, bool WithPicture) const;

  protected:
    // The control's message handler; derived controls handle their own and call this.
    virtual LRESULT WndProc(const TMessage& Message);

  private:
    // Makes the device for Rect; its source picture is cut out of Source (whose top-left lies at
    // SourceOrigin) or, without one, captured. False when the device cannot run.
    bool PrepareDevice(TTransitionEffect& Transition, const TRect& Rect,
                       const TDib* Source = nullptr, TPoint SourceOrigin = {});
    // A bitmap of the run's width, format and height for Rect, holding the control's look.
    std::unique_ptr<TDib> NewRunBitmap(const TRect& Rect, bool WithPicture, const TDib* From,
                                       TPoint FromOrigin) const;
    void ReleaseDevice(bool FreeDevice);
    void PictureChanged();
    void HandleTransitionDone();
    // The picture's place cut to the client area; empty when it is not shown.
    TRect PicturePlace() const;
    // Presents a whole bitmap at a place of the control.
    void PresentBitmap(const TDib& Bitmap, TPoint At);

    TMessageLoop& FLoop;
    std::unique_ptr<TPresenter> FPresenter;
    TFCBackgroundOptions FBackgroundOptions;
    std::optional<TDib> FPicture;
    TFCPictureMode FPictureMode = fcpmCenter;
    bool FDrawing = false;
    bool FPictureVisible = true;
    std::unique_ptr<TTEVCLControlTrDevice> FTransitionDevice;
    uint16_t FPictureMargin = 0;
    bool FFullAreaTransition = false;
    // The effect handed over with the second PrepareTransition; freed with the device.
    std::unique_ptr<TTransitionEffect> FOwnedTransition;
    TRect FPreparedPicRect;
    bool FBkgrndHasChanged = false;
    int32_t FWidth = 185;
    int32_t FHeight = 41;
    std::atomic<bool> FVisible{true};
    TColor FColor = clBlack;
    // The part waiting for a paint.
    TRect FInvalid;
    TTERunClock* FRunClock = nullptr;
    // Declared last: its handler runs only while everything above exists.
    TWindow FWindow;
};
