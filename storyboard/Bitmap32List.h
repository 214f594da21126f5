#pragma once
// A list of pictures addressed by index, as the transition icon lists of the storyboard are.

#include <vector>

#include "platform/gr32/Bitmap32.h"

class TBitmap32List {
  public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // None outside 0 .. Count - 1.
    const TBitmap32* Bitmap(int Index) const {
        return Index >= 0 && Index < Count() ? &FItems[Index] : nullptr;
    }
    // Appends a copy of the picture; its index.
    int Add(const TBitmap32& Picture) {
        FItems.emplace_back().Assign(Picture);
        return Count() - 1;
    }
    void Clear() { FItems.clear(); }

  private:
    std::vector<TBitmap32> FItems;
};
