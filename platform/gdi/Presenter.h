#pragma once
// Presenters: how the frames of a picture control reach the screen. A control has a surface, a
// 32-bit picture of its client area that its window shows. The transition worker never touches
// a window: it converts each presented rectangle of its frame into the surface under the
// presenter's lock and asks the GUI thread to show it; the GUI thread's own painting writes into
// the same surface.
//
// TPresenter        the interface the picture control and the transition device draw through
// TSurfacePresenter keeps the surface (under its lock) and converts every pixel format into it
// TLoopPresenter    shows the surface on the GUI thread of a message loop (the player's window)
// TRecordingPresenter  hands every presented surface to a test or a tool
// TNullPresenter    presents nothing (benchmarks measure the transitions alone)
//
// Threads: SetSize on the GUI thread; Present from any thread (the worker or the GUI thread).
// Ownership: a presenter borrows nothing; the picture control owns its presenter and stops its
// worker before the presenter goes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/gdi/DibView.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"

class TMessageLoop;

class TPresenter {
  public:
    virtual ~TPresenter() = default;
    // The size of the control's client area. What lay inside both sizes is kept; the rest is
    // black.
    virtual void SetSize(int32_t Width, int32_t Height) = 0;
    // Copies the rectangles Rects of Source (in Source's pixel coordinates, clipped to it),
    // converted to 32 bits, into the surface so that Source's pixel (x, y) lands on
    // (x + Offset.X, y + Offset.Y) (clipped to the surface), then has the surface shown.
    virtual void Present(TConstDibView Source, std::span<const TRect> Rects, TPoint Offset) = 0;
};

class TSurfacePresenter : public TPresenter {
  public:
    void SetSize(int32_t Width, int32_t Height) override;
    void Present(TConstDibView Source, std::span<const TRect> Rects, TPoint Offset) override;

    // Calls Read with the surface under the lock (any thread; Read must not present).
    void ReadSurface(const std::function<void(const TBitmap32& Surface)>& Read) const;
    // A copy of the surface.
    TBitmap32 Snapshot() const;

  protected:
    // After a present, with the lock held: Changed is the part of the surface that was written.
    virtual void Presented(const TBitmap32& Surface, const TRect& Changed) = 0;

  private:
    mutable std::mutex FLock; // guards FSurface
    TBitmap32 FSurface;
};

class TLoopPresenter : public TSurfacePresenter {
  public:
    // Show is called on the loop's thread with the surface (under the lock) and the part that
    // changed since it was last called; presents from other threads are gathered into one call.
    using TShowEvent = std::function<void(const TBitmap32& Surface, const TRect& Changed)>;
    TLoopPresenter(TMessageLoop& Loop, TShowEvent Show);
    ~TLoopPresenter() override;

  protected:
    void Presented(const TBitmap32& Surface, const TRect& Changed) override;

  private:
    struct TPending;
    void ShowPending();

    TMessageLoop& FLoop;
    TShowEvent FShow;
    // Shared with the calls queued to the loop, which may run after the presenter has gone.
    std::shared_ptr<TPending> FPending;
};

class TRecordingPresenter : public TSurfacePresenter {
  public:
    // Called after every present on the presenting thread, with the lock held.
    using TFrameEvent = std::function<void(const TBitmap32& Surface, const TRect& Changed)>;
    explicit TRecordingPresenter(TFrameEvent OnFrame = {});

    // Presents so far.
    int32_t PresentCount() const { return FPresentCount; }

  protected:
    void Presented(const TBitmap32& Surface, const TRect& Changed) override;

  private:
    TFrameEvent FOnFrame;
    std::atomic<int32_t> FPresentCount{0};
};

class TNullPresenter : public TPresenter {
  public:
    void SetSize(int32_t, int32_t) override {}
    void Present(TConstDibView, std::span<const TRect>, TPoint) override {}
};

// Converts the rectangle Rect of Source (clipped to it) into Target at Rect's place moved by
// Offset (clipped to Target): true-colour pixels widened to 8-bit channels, paletted ones looked
// up, all opaque; on a 15- or 16-bit screen (ScreenDevice.h) 24- and 32-bit pixels are shown
// with the screen's channels, as that screen would. Returns the part of Target written.
TRect ConvertDibRect(TConstDibView Source, const TRect& Rect, TPoint Offset, TBitmapView Target);
