/*
 * Keeps object pointers in list order and finds items by pointer. Clear frees items from the end.
 * Assigning one list to another remakes each source item through its own class, with this list as
 * owner.
 */
#include "design/core/FgeObjectList.h"

#include <algorithm>

int TFgeObjectList::ValidCount() const {
    return int(std::count_if(mItems.begin(), mItems.end(),
                             [](const TFgeObject* item) { return !item->Delete(); }));
}

void TFgeObjectList::Add(TFgeObject* Item) {
    mItems.push_back(Item);
}

void TFgeObjectList::Remove(TFgeObject* Item) {
    const auto found = std::find(mItems.begin(), mItems.end(), Item);
    if (found != mItems.end())
        mItems.erase(found);
}

void TFgeObjectList::Move(TFgeObject* Item, int Index) {
    const int from = IndexOf(Item);
    // Index is checked against the count before the item is taken out, so the last valid place is
    // Count()-1. For example, with 3 items, Index 2 moves the item to the end.
    if (from < 0 || Index < 0 || Index >= Count())
        return;
    mItems.erase(mItems.begin() + from);
    mItems.insert(mItems.begin() + Index, Item);
}

int TFgeObjectList::IndexOf(const TFgeObject* Item) const {
    const auto found = std::find(mItems.begin(), mItems.end(), Item);
    return found == mItems.end() ? -1 : int(found - mItems.begin());
}

void TFgeObjectList::Clear(bool Free) {
    while (!mItems.empty()) {
        TFgeObject* last = mItems.back();
        if (!Free) {
            mItems.pop_back();
            continue;
        }
        // Comparing the size before and after freeing shows whether freeing took the item off the
        // list itself.
        const size_t before = mItems.size();
        FgeFree(last);
        // An item owned elsewhere does not leave this list by itself; take it off, or the loop
        // would free it again.
        if (mItems.size() == before && mItems.back() == last)
            mItems.pop_back();
    }
}

TFgeObject* TFgeObjectList::FindIs(const TFgeClass& Cls) const {
    for (TFgeObject* item : mItems)
        if (item && item->ClassType().InheritsFrom(Cls))
            return item;
    return nullptr;
}

void TFgeObjectList::Sort() {
    std::stable_sort(mItems.begin(), mItems.end(), [](const TFgeObject* a, const TFgeObject* b) {
        // A greater Index comes first, so an item at place 5 sorts ahead of one at place 2.
        return a && b && a != b && a->Index() > b->Index();
    });
}

void TFgeObjectList::Destruct() {
    Clear(true);
    inherited::Destruct();
}

void TFgeObjectList::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    // Assigning a list to itself is skipped, because Clear(true) would free the very items about
    // to be copied.
    if (From == this || !AssignsLevel<TFgeObjectList>(From, Target))
        return;
    Clear(true);
    // The copy of each item is of the item's own class, registered or not.
    for (TFgeObject* item : static_cast<TFgeObjectList*>(From)->mItems)
        item->ClassType().Create(this)->Assign(item, Target);
}
