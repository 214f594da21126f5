#pragma once
// The frames of a storyboard, in show order. The list owns its frames: deleting, clearing or
// destroying it frees them. Every change of places is passed to the control the list belongs to,
// so that the indices it keeps (the current frame, the pressed frame, the edited one) follow
// their frames. GUI thread only.

#include <functional>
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
    // Gathers the frames that move with the frame at OldIndex, in their order, into one block
    // placed so that this frame ends at NewIndex (the block held inside the list); the other
    // frames keep their order. False when OldIndex is outside the list.
    bool MoveSelection(int OldIndex, int NewIndex);
    // Where the frame at Index ends when its block is dropped before the frame now at DropIndex
    // (Count: after the last): after every other frame before the drop place, and after the
    // frames of its block that stand before it.
    int DropTarget(int Index, int DropIndex) const;
    void Clear();

  private:
    // The frames that move with the frame at Index: the selected ones when it is selected, else
    // that frame alone.
    bool MovesWith(int Index, int Other) const;
    // Gives the frames from From on their places again and tells the control how old places map
    // to new ones (-1: the frame is gone).
    void Renumber(int From, const std::function<int(int)>& Map);

    TTimeLine* FParent;
    std::vector<std::unique_ptr<TFrame>> FList;
};
