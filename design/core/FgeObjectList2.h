#pragma once
// TFgeObjectList2: a list with an update bracket (FgeUpdateBracket.h), the shared history (taken
// from its owner at construction; the list records nothing itself) and persistence
// (FgePersistent.h): the list's element holds one child element per item, in list order, named
// after the item's class. Loading frees the items and makes new ones from the children through
// the class registry; a child that names no registered class of the list's item class
// (ItemClass), that is no element, or that fails is skipped, and an item made from a child that
// then fails to load stays with its defaults. Deleted items are saved too.

#include "design/core/FgeHistory.h"
#include "design/core/FgeObjectList.h"
#include "design/core/FgePersistent.h"
#include "design/core/FgeUpdateBracket.h"

class TFgeObjectList2 : public TFgeObjectList, public TFgeUpdateBracket, public TFgePersistent {
    FGE_CLASS(TFgeObjectList2, TFgeObjectList)
  public:
    TFgeHistory* History() const { return mHistory.Get(); }
    void SetHistory(TFgeHistory* Value) { mHistory = Value; }

    // The kind of object that stored data may create in this list: TFgeObject unless the owner
    // narrows it (a layer collection takes layers, the clipboard's pages take pages).
    const TFgeClass& ItemClass() const { return *mItemClass; }
    void SetItemClass(const TFgeClass& Value) { mItemClass = &Value; }

    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    TFgeObject* BracketOwner() const override { return Owner(); }
    const char* EndUpdateError() const override { return "ERROR: TFgeObjectList2.EndUpdate"; }
    const std::string& PersistentClassName() const override { return ClassName(); }

  private:
    TFgeWeak<TFgeHistory> mHistory;
    const TFgeClass* mItemClass = &TFgeObject::StaticClass();
};
