/*
 * Holds the blocks of one timeline mode in a vector of owning pointers and paints them top to
 * bottom, each at the running sum of the heights above it. Lookups by index, class name or point
 * return the first match or null.
 */
#include "storyboard/BlockItems.h"

#include <algorithm>

TCustomBlock* TBlockItems::Block(int Index) const {
    return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

void TBlockItems::Paint(TBitmap32& Buffer) const {
    if (Buffer.Empty())
        return;
    // Each block's top is the sum of the heights above it: blocks 40 and 60 high paint at tops 0
    // and 40.
    int top = 0;
    for (const auto& block : FList) {
        block->Paint(top, Buffer);
        top += block->GetHeigth();
    }
}

int TBlockItems::GetMaxWidth() const {
    int width = 0;
    for (const auto& block : FList)
        width = std::max(width, block->GetWidth());
    return width;
}

void TBlockItems::Resize() const {
    for (const auto& block : FList)
        block->Resize();
}

int TBlockItems::AddBlock(std::unique_ptr<TCustomBlock> Block) {
    if (!Block)
        return -1;
    FList.push_back(std::move(Block));
    return Count() - 1;
}

bool TBlockItems::DelBlock(int Index) {
    // An index outside the list leaves it untouched; after erasing, the blocks below take indexes
    // one lower.
    if (!Block(Index))
        return false;
    FList.erase(FList.begin() + Index);
    return true;
}

TCustomBlock* TBlockItems::FindBlock(std::string_view ClassName) const {
    for (const auto& block : FList)
        if (block->ClassName() == ClassName)
            return block.get();
    return nullptr;
}

TCustomBlock* TBlockItems::FindBlock(int X, int Y) const {
    for (const auto& block : FList)
        if (block->HitTest(X, Y))
            return block.get();
    return nullptr;
}
