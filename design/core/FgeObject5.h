#pragma once
// TFgeObject5: a design object that can be hidden, disabled and deleted.
//
// Every new TFgeObject5 is made inside an update bracket that AfterConstruct closes with level 2,
// so it updates once (and its owners once each) at the end of its construction. Visible and
// Enable are recorded in the history and stored as the notes "Visible" and "Enable" (default
// True). Deleting hides the object and records "Delete"; it stays in its owner's list, hidden,
// until the history frees it (its deletion can no longer be undone) or its owner does. Brought
// back, it is shown or hidden as it was when deleted.

#include "design/core/FgeObject4.h"

class TFgeObject5 : public TFgeObject4 {
    FGE_CLASS(TFgeObject5, TFgeObject4)
  public:
    bool Visible() const { return mVisible; }
    void SetVisible(bool Value) {
        if (Value != mVisible)
            ChangeVisible(Value, mVisible);
    }
    bool Enable() const { return mEnable; }
    void SetEnable(bool Value) {
        if (Value != mEnable)
            ChangeEnable(Value, mEnable);
    }
    [[nodiscard]] bool Delete() const override { return mDeleted; }

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Attach() override;
    void Construct() override;
    void AfterConstruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void ChangeDelete(bool Value, bool Old) override;
    virtual void ChangeVisible(bool Value, bool Old);
    virtual void ChangeEnable(bool Value, bool Old);
    // True for objects whose Visible is a selection state rather than content (the page: its
    // visibility is its selection in the view); an assignment from such an object leaves
    // Visible alone.
    virtual bool VisibleIsSelection() const { return false; }

    bool mDeleted = false;
    bool mVisible = true;
    bool mEnable = true;
    // Whether the object was shown when it was deleted.
    bool mShownWhenDeleted = true;
};
