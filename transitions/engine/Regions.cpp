/*
 * Splits the part of Outer that lies outside Inner into at most four non-overlapping rectangles,
 * so a frame's changed area can be presented as plain rectangles.
 */
#include "transitions/engine/Regions.h"

int32_t RegionRects(const TRect& Outer, const TRect& Inner, TRect (&Parts)[4]) {
    if (Outer.IsEmpty())
        return 0;
    const TRect inner = IntersectRect(Inner, Outer);
    if (inner.IsEmpty()) {
        Parts[0] = Outer;
        return 1;
    }
    // Top and bottom bands span Outer's full width and the side bands only inner's height, so no
    // parts overlap; for Outer 0,0,100,100 and Inner 20,20,80,80 all four remain.
    const TRect candidates[4] = {
        {Outer.Left, Outer.Top, Outer.Right, inner.Top},
        {Outer.Left, inner.Top, inner.Left, inner.Bottom},
        {inner.Right, inner.Top, Outer.Right, inner.Bottom},
        {Outer.Left, inner.Bottom, Outer.Right, Outer.Bottom},
    };
    int32_t count = 0;
    for (const TRect& part : candidates)
        if (!part.IsEmpty())
            Parts[count++] = part;
    return count;
}
