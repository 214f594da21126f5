#include "design/core/FgeObject5.h"

void TFgeObject5::Attach() {
    BeginUpdate();
    inherited::Attach();
}

void TFgeObject5::Construct() {
    inherited::Construct();
    mVisible = true;
    mEnable = true;
}

void TFgeObject5::AfterConstruct() {
    inherited::AfterConstruct();
    EndUpdate(2);
}

void TFgeObject5::AssignData(TFgeObject* From, TFgeObject* Target) {
    inherited::AssignData(From, Target);
    if (!AssignsLevel<TFgeObject5>(From, Target))
        return;
    const auto* from = static_cast<const TFgeObject5*>(From);
    mDeleted = from->mDeleted;
    mShownWhenDeleted = from->mShownWhenDeleted;
    SetEnable(from->mEnable);
    if (!from->VisibleIsSelection())
        SetVisible(from->mVisible);
}

void TFgeObject5::ChangeVisible(bool Value, bool Old) {
    ChangeProperty(mVisible, Value, Old, "Visible", 2);
}

void TFgeObject5::ChangeEnable(bool Value, bool Old) {
    ChangeProperty(mEnable, Value, Old, "Enable", 2);
}

// The hiding is part of the deletion and recorded with it, so that undoing the deletion gives
// back the visibility the object had, hidden too. A page's visibility is its selection, which no
// step records: the page keeps it itself, so that a page pasted hidden, its paste undone and
// redone, comes back hidden.
void TFgeObject5::ChangeDelete(bool Value, bool Old) {
    if (Value && !mDeleted)
        mShownWhenDeleted = mVisible;
    const bool shown = !Value && mShownWhenDeleted;
    InOneChange(2, [&] {
        HistoryRecord("Delete", Value, Old);
        if (!VisibleIsSelection())
            HistoryRecord("Visible", shown, mVisible);
        const TFgeUnrecorded hiding(History());
        mDeleted = Value;
        SetVisible(shown);
    });
}

// A deletion or a creation applied here shows or hides the object; one that ends alive then
// takes the visibility recorded with it.
void TFgeObject5::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Enable", mEnable);
    bool visible = mVisible;
    const bool recorded = HistoryRestore(Action, Note, "Visible", visible);
    mVisible = visible;
    inherited::HistoryApply(Action, Note);
    if (recorded && !mDeleted)
        mVisible = visible;
}

void TFgeObject5::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::LoadNoteProp(Note, Pack);
    SetVisible(Note.GetProperty("Visible", true));
    SetEnable(Note.GetProperty("Enable", true));
}

void TFgeObject5::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    Note.SetProperty("Visible", mVisible, true);
    Note.SetProperty("Enable", mEnable, true);
}
