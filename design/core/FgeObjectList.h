#pragma once
// TFgeObjectList: an ordered list of design objects. The list does not own its items by itself:
// an item whose owner is the list joins it when it is created and leaves it when it is freed,
// and Clear(true) (run when the list is destroyed) frees such items. Lists that only refer to
// objects owned elsewhere (selections) are cleared with Clear(false) before they go.

#include <vector>

#include "design/core/FgeObject.h"

class TFgeObjectList : public TFgeObject {
    FGE_CLASS(TFgeObjectList, TFgeObject)
  public:
    const std::vector<TFgeObject*>& Items() const { return mItems; }
    TFgeObject* Items(int Index) const { return mItems[size_t(Index)]; }
    int Count() const { return int(mItems.size()); }
    // Items whose Delete reads False.
    int ValidCount() const;

    void Add(TFgeObject* Item);
    // Removes the first occurrence; nothing when the item is not listed.
    void Remove(TFgeObject* Item);
    // Moves a listed item to Index; nothing when either lies outside the list.
    void Move(TFgeObject* Item, int Index);
    int IndexOf(const TFgeObject* Item) const;
    // Free: frees the items from the last to the first (their Detach takes them off the list);
    // otherwise takes them off without freeing them.
    void Clear(bool Free);
    // The first item of class Cls or a descendant; nullptr when none.
    TFgeObject* FindIs(const TFgeClass& Cls) const;
    template <class T> T* FindIs() const { return static_cast<T*>(FindIs(T::StaticClass())); }
    // Orders the items from the one that lies latest in its own owner list to the earliest
    // (items of several owners may mix, as in a selection). Stable for equal places.
    void Sort();

  protected:
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;

  private:
    std::vector<TFgeObject*> mItems;
};
