/*
 * Owns the storyboard's frames and keeps each frame's FIndex equal to its position. After a change
 * of order, Renumber hands the control (FollowFrames) a map from old index to new, with -1 for a
 * removed frame, so the control can carry its own indexes along. Frames move singly or, with
 * MoveSelection, as the block of all selected frames; DropTarget turns a drop position into the
 * index MoveSelection expects.
 */
#include "storyboard/FrameList.h"

#include <algorithm>

#include "core/util/basics/MoveItem.h"
#include "storyboard/TimeLine.h"

TFrame* TFrameList::GetFrame(int Index) const {
    return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

int TFrameList::IndexOf(const TFrame* Frame) const {
    // Searched, not read from the frame: the pointer may be one of a frame freed since.
    for (int i = 0; Frame && i < Count(); ++i)
        if (FList[i].get() == Frame)
            return i;
    return -1;
}

void TFrameList::Renumber(int From, const std::function<int(int)>& Map) {
    // Positions before From keep their FIndex; From below 0 counts as 0.
    for (int i = std::max(From, 0); i < Count(); ++i)
        FList[i]->FIndex = i;
    if (FParent)
        FParent->FollowFrames(Map);
}

int TFrameList::AddEmptyFrame() {
    return AddFrame(std::make_unique<TFrame>(this));
}

int TFrameList::AddFrame(std::unique_ptr<TFrame> Frame) {
    if (!Frame)
        return -1;
    // A frame answers to the list that holds it: selecting it moves this control's current frame.
    Frame->FParent = this;
    // Appending moves no other frame, so FIndex is set directly and Renumber is not called.
    Frame->FIndex = Count();
    FList.push_back(std::move(Frame));
    return Count() - 1;
}

int TFrameList::InsertEmptyFrame(int Index) {
    return InsertFrame(Index, std::make_unique<TFrame>(this));
}

int TFrameList::InsertFrame(int Index, std::unique_ptr<TFrame> Frame) {
    if (!Frame)
        return -1;
    // A negative index throws EListError; an index at or past the end appends instead.
    if (Index < 0)
        throw EListError(Index);
    if (Index >= Count())
        return AddFrame(std::move(Frame));
    Frame->FParent = this;
    FList.insert(FList.begin() + Index, std::move(Frame));
    // Inserting at 2 maps old 2 to 3 and old 3 to 4, while old 0 and 1 stay.
    Renumber(Index, [Index](int i) { return i >= Index ? i + 1 : i; });
    return Index;
}

bool TFrameList::DelFrame(int Index) {
    if (!GetFrame(Index))
        return false;
    FList.erase(FList.begin() + Index);
    // Deleting 1 of 4 maps old 1 to -1, old 2 to 1 and old 3 to 2.
    Renumber(Index, [Index](int i) { return i == Index ? -1 : i > Index ? i - 1 : i; });
    return true;
}

bool TFrameList::MoveFrame(int OldIndex, int NewIndex) {
    if (!GetFrame(OldIndex) || OldIndex == NewIndex)
        return false;
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    MoveItem(FList, OldIndex, NewIndex);
    // Moving 1 to 3 maps old 1 to 3, old 2 to 1 and old 3 to 2.
    Renumber(std::min(OldIndex, NewIndex), [OldIndex, NewIndex](int i) {
        if (i == OldIndex)
            return NewIndex;
        if (OldIndex < i && i <= NewIndex)
            return i - 1;
        if (NewIndex <= i && i < OldIndex)
            return i + 1;
        return i;
    });
    return true;
}

bool TFrameList::MovesWith(int Index, int Other) const {
    const TFrame* frame = GetFrame(Index);
    const TFrame* other = GetFrame(Other);
    if (!frame || !other)
        return false;
    // A selected frame carries every selected frame with it; an unselected one moves alone.
    return frame->Select() ? other->Select() : Index == Other;
}

bool TFrameList::MoveSelection(int OldIndex, int NewIndex) {
    if (!GetFrame(OldIndex))
        return false;
    // One pass: the block and the rest, each in order, then the rest with the block set in.
    std::vector<int> block, rest;
    // lead counts block frames before OldIndex, so NewIndex - lead is the block's place among the
    // rest. Selected 1 and 3, moving 3 to 5 of 6: block [1,3], rest [0,2,4,5], start 4, order
    // [0,2,4,5,1,3].
    int lead = 0;
    for (int i = 0; i < Count(); ++i) {
        if (MovesWith(OldIndex, i)) {
            lead += i < OldIndex ? 1 : 0;
            block.push_back(i);
        } else {
            rest.push_back(i);
        }
    }
    const int start = std::clamp(NewIndex - lead, 0, int(rest.size()));
    std::vector<int> order(rest.begin(), rest.begin() + start);
    order.insert(order.end(), block.begin(), block.end());
    order.insert(order.end(), rest.begin() + start, rest.end());

    std::vector<std::unique_ptr<TFrame>> frames(FList.size());
    // to maps each old index to its new place; it is the map Renumber passes on.
    std::vector<int> to(FList.size());
    for (size_t i = 0; i < order.size(); ++i) {
        frames[i] = std::move(FList[size_t(order[i])]);
        to[size_t(order[i])] = int(i);
    }
    FList = std::move(frames);
    Renumber(0, [&to](int i) { return i < 0 || i >= int(to.size()) ? i : to[size_t(i)]; });
    return true;
}

int TFrameList::DropTarget(int Index, int DropIndex) const {
    DropIndex = std::clamp(DropIndex, 0, Count());
    int target = 0;
    for (int i = 0; i < Count(); ++i) {
        const bool moves = MovesWith(Index, i);
        // Counts frames that stay before the drop point plus block frames before Index, which
        // MoveSelection's lead takes back off: selected 1 and 3, frame 3 dropped at 5 gives 4, and
        // MoveSelection(3, 4) yields [0,2,4,1,3,5].
        if ((!moves && i < DropIndex) || (moves && i < Index))
            ++target;
    }
    return target;
}

void TFrameList::Clear() {
    FList.clear();
    // Every old index maps to -1, since no frame is left.
    if (FParent)
        FParent->FollowFrames([](int) { return -1; });
}
