/*
 * Keeps the screen format in an atomic that starts at pf32bit, and the processor features as a
 * one-time detection that a value injected under a mutex can override. TScreenDeviceScope saves
 * both settings, applies new ones and restores the saved ones when destroyed.
 */
#include "platform/gdi/ScreenDevice.h"

#include <atomic>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

std::atomic<TPixelFormat> GScreenFormat{pf32bit};

std::mutex GFeaturesLock;
std::optional<TProcessorFeatures> GInjectedFeatures; // guarded by GFeaturesLock

// CPUID leaf 1 gives MMX in EDX bit 23 and SSE in EDX bit 25. The vendor string is EBX, EDX, ECX
// in that order. Only an AMD vendor reads EDX bit 22 of leaf 0x80000001. On other architectures
// every feature stays false.
TProcessorFeatures Detect() {
    TProcessorFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        f.Mmx = d & (1u << 23);
        f.Sse = d & (1u << 25);
    }
    // The zero-filled buffer stays a terminated empty string if leaf 0 fails, so the vendor
    // comparison simply does not match.
    char vendor[13] = {};
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        std::memcpy(vendor, &b, 4);
        std::memcpy(vendor + 4, &d, 4);
        std::memcpy(vendor + 8, &c, 4);
    }
    if (std::strcmp(vendor, "AuthenticAMD") == 0 && __get_cpuid(0x80000001u, &a, &b, &c, &d))
        f.AmdMmxExtensions = d & (1u << 22);
#endif
    return f;
}

} // namespace

TPixelFormat ScreenDeviceFormat() {
    return GScreenFormat.load();
}

void SetScreenDeviceFormat(TPixelFormat format) {
    // Formats with no storable bitmap, pfDevice and pfCustom, leave the setting as it was.
    if (IsStorable(format))
        GScreenFormat.store(format);
}

TDib CreateScreenCompatibleDib(int32_t width, int32_t height) {
    TDib dib;
    if (!dib.Setup({width, height, ScreenDeviceFormat()}, &SystemPalette()))
        return TDib();
    return dib;
}

TProcessorFeatures ProcessorFeatures() {
    // Detection runs once, at the first call. The lock guards only the injected value.
    static const TProcessorFeatures detected = Detect();
    std::lock_guard lock(GFeaturesLock);
    return GInjectedFeatures.value_or(detected);
}

void SetProcessorFeatures(std::optional<TProcessorFeatures> features) {
    std::lock_guard lock(GFeaturesLock);
    GInjectedFeatures = features;
}

TScreenDeviceScope::TScreenDeviceScope(TPixelFormat format,
                                       std::optional<TProcessorFeatures> features)
    : FFormat(ScreenDeviceFormat()) {
    {
        std::lock_guard lock(GFeaturesLock);
        // The injected value is saved, not the detected one, so restoring an empty value returns
        // to detection. Empty features leave the current injection in place.
        FFeatures = GInjectedFeatures;
    }
    SetScreenDeviceFormat(format);
    if (features)
        SetProcessorFeatures(features);
}

TScreenDeviceScope::~TScreenDeviceScope() {
    SetScreenDeviceFormat(FFormat);
    SetProcessorFeatures(FFeatures);
}
