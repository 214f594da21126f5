#include "storyboard/FrameList.h"

#include <algorithm>

#include "core/util/MoveItem.h"

TFrame* TFrameList::GetFrame(int Index) const {
    return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

int TFrameList::IndexOf(const TFrame* Frame) const {
    for (int i = 0; Frame && i < Count(); ++i)
        if (FList[i].get() == Frame)
            return i;
    return -1;
}

int TFrameList::AddEmptyFrame() {
    return AddFrame(std::make_unique<TFrame>(this));
}

int TFrameList::AddFrame(std::unique_ptr<TFrame> Frame) {
    if (!Frame)
        return -1;
    // A frame answers to the list that holds it: selecting it moves this control's current frame.
    Frame->FParent = this;
    FList.push_back(std::move(Frame));
    return Count() - 1;
}

int TFrameList::InsertEmptyFrame(int Index) {
    return InsertFrame(Index, std::make_unique<TFrame>(this));
}

int TFrameList::InsertFrame(int Index, std::unique_ptr<TFrame> Frame) {
    if (!Frame)
        return -1;
    if (Index < 0)
        throw EListError(Index);
    if (Index >= Count())
        return AddFrame(std::move(Frame));
    Frame->FParent = this;
    FList.insert(FList.begin() + Index, std::move(Frame));
    return Index;
}

bool TFrameList::DelFrame(int Index) {
    if (!GetFrame(Index))
        return false;
    FList.erase(FList.begin() + Index);
    return true;
}

bool TFrameList::MoveFrame(int OldIndex, int NewIndex) {
    if (!GetFrame(OldIndex) || OldIndex == NewIndex)
        return false;
    MoveItem(FList, OldIndex, std::clamp(NewIndex, 0, Count() - 1));
    return true;
}
