#pragma once
// The frames of a storyboard, in show order. The list owns its frames: deleting, clearing or
// destroying it frees them. GUI thread only.

#include <memory>
#include <vector>

#include "storyboard/Frame.h"

class TTimeLine;

class TFrameList {
public:
    explicit TFrameList(TTimeLine* Parent = nullptr) : FParent(Parent) {}
    TFrameList(const TFrameList&) = delete;
    TFrameList& operator=(const TFrameList&) = delete;

    TTimeLine* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FList.size()); }
    // None outside 0 .. Count - 1.
    TFrame* GetFrame(int Index) const;
    // The frame's position; -1 for none or a frame of another list.
    int IndexOf(const TFrame* Frame) const;

    // Appends a new frame of this list; its index.
    int AddEmptyFrame();
    // Appends the frame, which then belongs to this list; its index, -1 for none.
    int AddFrame(std::unique_ptr<TFrame> Frame);
    int InsertEmptyFrame(int Index);
    // Inserts at Index and gives Index; an Index at or past the end appends. -1 for none; a
    // negative Index throws EListError.
    int InsertFrame(int Index, std::unique_ptr<TFrame> Frame);
    // False outside the range; otherwise the frame is freed.
    bool DelFrame(int Index);
    bool DelFrame(const TFrame* Frame) { return DelFrame(IndexOf(Frame)); }
    // False when OldIndex is outside the list or equals NewIndex; NewIndex is held to the list.
    bool MoveFrame(int OldIndex, int NewIndex);
    void Clear() { FList.clear(); }

private:
    TTimeLine* FParent;
    std::vector<std::unique_ptr<TFrame>> FList;
};
