/*
 * Collects a frame's changed rectangles, clipping each added one to Bounds and dropping empty
 * results when CheckBounds is set.
 */
#include "transitions/engine/DirtyRects.h"

void TTEDirtyRects::AddRect(const TRect& Rect) {
    TRect added = Rect;
    if (CheckBounds) {
        added = IntersectRect(Rect, Bounds);
        if (added.IsEmpty())
            return;
    }
    FRects.push_back(added);
}

void TTEDirtyRects::RemoveRect(int32_t Index) {
    if (Index >= 0 && Index < Count())
        FRects.erase(FRects.begin() + Index);
}
