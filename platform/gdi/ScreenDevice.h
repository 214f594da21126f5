#pragma once
// What the transitions may ask of the display and the processor, with both answers injectable so
// that every pixel format and both loop choices run on any machine.
//
// The display: transitions draw into bitmaps in the screen's format and a presenter turns them
// into the window's 32-bit image, so the "screen format" is a setting, 32 bits unless a test or a
// tool sets another. A 16-bit screen is either 5-5-5 (pf15bit) or 5-6-5 (pf16bit).
// The processor: the features that choose the transitions' pixel loops, detected once.
//
// Threads: any; the values are atomics. Tests that change them restore them (TScreenDeviceScope).

#include "platform/gdi/Dib.h"
#include "platform/gdi/PixelFormat.h"

#include <optional>

// pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit or pf32bit; other values are ignored.
TPixelFormat ScreenDeviceFormat();
void SetScreenDeviceFormat(TPixelFormat format);

// A bitmap "compatible with the screen": the screen's format (the system palette at 8 bits and
// below), all pixels 0. Empty when the size is refused.
TDib CreateScreenCompatibleDib(int32_t width, int32_t height);

struct TProcessorFeatures {
    bool Mmx = false; // 64-bit integer vectors
    bool Sse = false; // streaming extensions (non-temporal stores, prefetch hints)
    bool AmdMmxExtensions = false;
    friend bool operator==(const TProcessorFeatures&, const TProcessorFeatures&) = default;
};

// The running processor's features, or the injected ones.
TProcessorFeatures ProcessorFeatures();
// Overrides the detected features until called with nothing.
void SetProcessorFeatures(std::optional<TProcessorFeatures> features);

// Sets a screen format and processor features for its lifetime and restores the previous ones.
class TScreenDeviceScope {
  public:
    TScreenDeviceScope(TPixelFormat format,
                       std::optional<TProcessorFeatures> features = std::nullopt);
    ~TScreenDeviceScope();
    TScreenDeviceScope(const TScreenDeviceScope&) = delete;
    TScreenDeviceScope& operator=(const TScreenDeviceScope&) = delete;

  private:
    TPixelFormat FFormat;
    std::optional<TProcessorFeatures> FFeatures;
};
