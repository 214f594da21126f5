#pragma once
// Fixtures of the moving-picture effects' tests: pictures of noise in every format, a run driven
// frame by frame without a device loop (any step, with or without a work bitmap), and a whole run
// through the picture control that keeps every presented frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/ScreenDevice.h"
#include "platform/gr32/Bitmap32.h"
#include "transitions/engine/TransitionData.h"
#include "transitions/engine/TransitionDevice.h"
#include "transitions/engine/TransitionEffect.h"

inline constexpr TPixelFormat KMotionFormats[] = {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit};
inline constexpr TProcessorFeatures KVectors{true, true, false};
inline constexpr TProcessorFeatures KNoVectors{false, false, false};

// A picture of noise in a format (8 bits: indices into the system palette; 15 bits: the top bit
// clear).
TDib NoiseDib(int32_t Width, int32_t Height, TPixelFormat Format, uint32_t Seed);
// Pixel (x, y) of a bitmap as its stored value.
uint32_t PixelAt(const TDib& Bitmap, int32_t X, int32_t Y);
// Whether two bitmaps of one size and format hold the same pixels; the first difference in
// Where.
bool SamePixels(const TDib& A, const TDib& B, std::string* Where = nullptr);
// Adds a failure (once, at the first pixel) unless every pixel of Frame is Expected (x, y).
void ExpectFrame(const TDib& Frame, int32_t Number,
                 const std::function<uint32_t(int32_t X, int32_t Y)>& Expected);
// A bitmap mirrored left to right (Horizontal) or top to bottom.
TDib Mirrored(const TDib& Bitmap, bool Horizontal);

// A device that runs nothing: it only answers the pixel format effects ask for.
class TBareDevice : public TTETransitionDevice {
  public:
    explicit TBareDevice(TPixelFormat Format) : FFormat(Format) {}
    bool HasPalette() const override { return FFormat == pf8bit; }
    TPixelFormat PixelFormat() const override { return FFormat; }
    bool TwoPassesCapable() const override { return true; }

  protected:
    void RunPasses() override {}

  private:
    TPixelFormat FFormat;
};

// One pass of an effect driven by hand. With a work bitmap the run starts from a copy of the
// source, as a threaded run does; without one the effect draws on its own stand-in. After every
// frame the changed area is copied to Screen, as the device presents it.
class TDirectRun {
  public:
    TDirectRun(TTransitionEffect& Effect, const TDib& Source, const TDib& Destination,
               bool WorkBitmap, TPixelFormat DeviceFormat = pfDevice);

    // Frame Current after Previous.
    void Frame(int32_t Current, int32_t Previous);
    // Every frame up to the last, in steps taken in turn from Steps; After is called after each.
    void RunAll(std::span<const int32_t> Steps,
                const std::function<void(int32_t Current)>& After = {});

    const TDib& Work() const { return *Data.Bitmap(); }
    int32_t Frames = 0;
    TDib Screen;
    TBareDevice Device;
    TTETransitionData Data;

  private:
    TTransitionEffect& FEffect;
};

// Step patterns: one frame at a time, and frames skipped as a late run skips them.
inline constexpr int32_t KSingleSteps[] = {1};
inline constexpr int32_t KUnevenSteps[] = {1, 4, 2, 1, 3, 7, 1};

// Runs an effect through a picture control on a screen of Format, on the worker thread
// (Threaded) or on this one, and keeps every presented surface. Compare (when given) is called
// on the presenting thread for every frame the effect drew (not the run's final copy) with the
// surface and the run's work bitmap.
struct TControlRun {
    std::vector<TBitmap32> Surfaces;
    int32_t Frames = 0;
    TBitmap32 Before;
};
TControlRun
RunThroughControl(TTransitionEffect& Effect, const TDib& From, const TDib& To, bool Threaded,
                  const std::function<void(const TBitmap32&, const TDib&)>& Compare = {});
// A picture as the control's surface shows it (32 bits, opaque).
TBitmap32 AsSurface(const TDib& Picture);
// Whether two surfaces hold the same colours; the first difference in Where.
bool SameSurface(const TBitmap32& A, const TBitmap32& B, std::string* Where = nullptr);
