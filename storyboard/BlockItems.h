#pragma once
// The blocks of one mode of the timeline control, stacked top to bottom in list order. The list
// owns its blocks. GUI thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "storyboard/CustomBlock.h"

class TBlockItems {
  public:
    explicit TBlockItems(TTimeLine* Parent = nullptr) : FParent(Parent) {}
    TBlockItems(const TBlockItems&) = delete;
    TBlockItems& operator=(const TBlockItems&) = delete;

    TTimeLine* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FList.size()); }
    // None outside 0 .. Count - 1.
    TCustomBlock* Block(int Index) const;

    // Each block paints at the sum of the heights of the blocks above it; nothing into an empty
    // buffer.
    void Paint(TBitmap32& Buffer) const;
    // The widest block's width; 0 without blocks.
    int GetMaxWidth() const;
    void Resize() const;
    // -1 for none, else the new index.
    int AddBlock(std::unique_ptr<TCustomBlock> Block);
    bool DelBlock(int Index);
    // The first block of that class name; none otherwise.
    TCustomBlock* FindBlock(std::string_view ClassName) const;
    // The first block whose hit test takes the point; none otherwise.
    TCustomBlock* FindBlock(int X, int Y) const;
    void Clear() { FList.clear(); }

  private:
    TTimeLine* FParent;
    std::vector<std::unique_ptr<TCustomBlock>> FList;
};
