#pragma once
// The region the pixel filters work on: the rows of a bitmap's clip rectangle, each as a pointer
// to its first clipped pixel and the clip width.

#include "platform/gr32/Bitmap32.h"

#include <cstdint>

// Calls rowFn(TColor32* row, int32_t width) for every row of the clip rectangle, top to bottom.
template <class TRowFn> void ForEachClipRow(TBitmap32& bitmap, TRowFn rowFn) {
    const TRect clip = IntersectRect(bitmap.ClipRect(), bitmap.BoundsRect());
    if (clip.IsEmpty())
        return;
    for (int32_t y = clip.Top; y < clip.Bottom; ++y)
        rowFn(bitmap.Row(y).data() + clip.Left, clip.Width());
}
