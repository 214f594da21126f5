#pragma once
// TTETransitionData: the state of one run that the device and the running effect share: the
// pass's pictures and work bitmap, frame counters, the changed area of the current frame and the
// effect's own run data (TTECustomData).
//
// Ownership: made by the device when it is prepared and freed when it is unprepared. It owns
// the work bitmap (unless the work bitmap is the pass's source picture), the dirty list, the
// stopwatches and Custom; the pictures belong to the device.
// Threads: on a threaded run only the worker uses it, except that the picture control's painting
// reads the work bitmap (CurFrameBmp) under the device's CSBitmap, which the worker holds while
// it draws, presents or replaces that bitmap; AlwaysShowLastFrame may be cleared from the GUI
// thread to stop the end-of-pass copy of an aborted run.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/gr32/Geometry.h"
#include "transitions/engine/DirtyRects.h"
#include "transitions/engine/TransitionPixels.h"

class TTETransitionData;
class TTETransitionDevice;

// The base of an effect's own run data.
class TTECustomData {
  public:
    explicit TTECustomData(TTETransitionData& Data) : Data(Data) {}
    virtual ~TTECustomData() = default;
    TTECustomData(const TTECustomData&) = delete;
    TTECustomData& operator=(const TTECustomData&) = delete;

    TTETransitionData& Data;
};

class TTETransitionData {
  public:
    explicit TTETransitionData(TTETransitionDevice& Device);
    ~TTETransitionData();
    TTETransitionData(const TTETransitionData&) = delete;
    TTETransitionData& operator=(const TTETransitionData&) = delete;

    // The work bitmap of the pass; setting it also makes it the current frame.
    TDib* Bitmap() const { return FBitmap; }
    // Makes Owned the work bitmap and frees the previous one (unless that is the source).
    void SetOwnedBitmap(std::unique_ptr<TDib> Owned);
    // Makes the source picture itself the work bitmap.
    void SetBitmapToSource();
    // The pass's source picture; the current frame follows it when it showed the old source.
    TDib* SrcBmp() const { return FSrcBmp; }
    void SetSrcBmp(TDib* Value);
    // The work bitmap's canvas (the effects draw through it); none without a work bitmap.
    TCanvas* Canvas() const;

    TTETransitionDevice& Device;
    TDib* DstBmp = nullptr;
    // The picture that shows the run's current state; the control paints it.
    TDib* CurFrameBmp = nullptr;
    // The effect's own data, made by its Initialize and freed by its Finalize.
    std::unique_ptr<TTECustomData> Custom;
    // Present only when the effect lists dirty rectangles.
    std::unique_ptr<TTEDirtyRects> DirtyRects;

    // Frames are presented to the control.
    bool AllowDeviceUpdate = true;
    // Each pass ends by presenting its destination picture.
    std::atomic<bool> AlwaysShowLastFrame{true};
    // Milliseconds the last presentation of a frame took.
    double LastUpdateTime = 0;

    // 1-based frame counters: of one pass, of this pass with extra source or destination frames,
    // of the whole run, and frames advanced so far.
    int32_t FirstFrame = -1;
    int32_t Frames = 0;
    int32_t PassFrames = 0;
    int32_t TotalFrames = 0;
    int32_t TotalFrameIndex = 0;

    int32_t Width = 0;
    int32_t Height = 0;
    // Where the run's rectangle lies on the control.
    TPoint DeviceCanvasOrgOff;
    // The run's palette (the destination's, else the source's); empty for true-colour runs.
    TLogPalette Palette;
    int32_t Pass = 1;
    int32_t PassCount = 1;
    TPixelFormat PixelFormat = pfDevice;
    bool PassRenderSrcFrame = false;
    bool PassRenderDstFrame = false;

    // The area that changed in this frame and an area inside it that did not; the Bak copies
    // hold the previous frame's.
    TRect UpdateRect;
    TRect UnUpdateRect;
    TRect UpdateRectBak;
    TRect UnUpdateRectBak;

  private:
    TDib* FBitmap = nullptr;
    std::unique_ptr<TDib> FOwnedBitmap;
    TDib* FSrcBmp = nullptr;
};
