#pragma once
// The memory behind a bitmap's pixels.
//
// A slide's pictures are several megabytes each and come and go with every slide. Blocks of
// KLargePixelBlock bytes and more are therefore mapped straight from the kernel, aligned so that
// the kernel can back them with huge pages, and asked for those (where the system hands out huge
// pages on request or always): a fresh 24-megapixel decode then costs a dozen page faults, not
// six thousand, and a freed picture goes back to the system at once instead of lingering in the
// allocator's heap. Smaller blocks, and every block on a system that never uses huge pages, come
// from malloc.
//
// AllocatePixels gives zeroed memory, or nullptr when there is none; FreePixels takes the block
// back with the size it was asked for (nullptr is ignored). TPixelBuffer owns a block and frees
// it so. Any thread may call these.

#include <cstddef>
#include <memory>

#include "platform/gr32/Color32.h"

inline constexpr std::size_t KLargePixelBlock = std::size_t(2) << 20;

TColor32* AllocatePixels(std::size_t Bytes);
void FreePixels(TColor32* Pixels, std::size_t Bytes);

struct TPixelsFree {
    std::size_t Bytes = 0;
    void operator()(TColor32* Pixels) const { FreePixels(Pixels, Bytes); }
};
using TPixelBuffer = std::unique_ptr<TColor32[], TPixelsFree>;
// Empty (nullptr) when there is no memory.
inline TPixelBuffer NewPixels(std::size_t Bytes) {
    return TPixelBuffer(AllocatePixels(Bytes), TPixelsFree{Bytes});
}

// Whether blocks of this size are mapped from the kernel on this system (for the tests).
bool PixelsMappedDirectly(std::size_t Bytes);
