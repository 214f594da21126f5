#pragma once
// TTEDirtyRects: the changed areas of one frame, for effects that change several separate parts
// of the picture. Owned by the run data; one thread at a time (the worker during a run).

#include <cstdint>
#include <vector>

#include "platform/gr32/Geometry.h"

class TTEDirtyRects {
  public:
    // With CheckBounds, a rectangle is clipped to Bounds and dropped when nothing is left.
    void AddRect(const TRect& Rect);
    void RemoveRect(int32_t Index);
    void Clear() { FRects.clear(); }
    int32_t Count() const { return int32_t(FRects.size()); }
    const TRect& Rect(int32_t Index) const { return FRects[size_t(Index)]; }
    void SetRect(int32_t Index, const TRect& Rect) { FRects[size_t(Index)] = Rect; }
    const std::vector<TRect>& Rects() const { return FRects; }

    bool CheckBounds = false;
    // The device clears the list after presenting each frame.
    bool AutoClear = true;
    TRect Bounds;

  private:
    std::vector<TRect> FRects;
};
