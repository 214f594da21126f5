#pragma once
// A picture waiting in the render server's queue. The queue holds sixteen pictures of the
// output size, which makes it the largest thing in the renderer; an opaque picture (every alpha
// 255, as every flat slide is) therefore waits packed as B, G, R bytes, a quarter smaller, and a
// blank one (every pixel 0, as the text layer of a slide without texts is) as its size alone.
// Either comes back exactly as it went in. Other pictures wait as they are.
//
// Ownership: the picture owns its pixels, packed or not. Threads: one at a time.

#include <cstdint>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/PixelMemory.h"

class TQueuedPicture {
  public:
    // Packs the picture when it is opaque and memory for the packed copy is to be had.
    explicit TQueuedPicture(TBitmap32 Picture);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    bool Packed() const { return FPacked != nullptr; }
    bool Blank() const { return FBlank; }

    // The pixels as they were queued (the bitmap's other settings are not kept); std::bad_alloc
    // when there is no memory to unpack them. The queued picture is left empty.
    TBitmap32 Take();

  private:
    TBitmap32 FPicture;   // when not packed
    TPixelBuffer FPacked; // when packed: B, G, R bytes, row after row
    bool FBlank = false;  // every pixel 0: nothing kept but the size
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};
