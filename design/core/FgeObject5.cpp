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

void TFgeObject5::ChangeDelete(bool Value, bool Old) {
    BeginUpdate();
    TFgeHistory* history = History();
    bool disabled = false;
    try {
        HistoryRecord("Delete", Value, Old);
        // Hiding is part of the deletion, not a change of its own.
        if (history && history->Enable()) {
            history->SetEnable(false);
            disabled = true;
        }
        mDeleted = Value;
        SetVisible(!Value);
    } catch (...) {
        if (disabled)
            history->SetEnable(true);
        EndUpdate(2);
        throw;
    }
    if (disabled)
        history->SetEnable(true);
    EndUpdate(2);
}

void TFgeObject5::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    HistoryRestore(Action, Note, "Visible", mVisible);
    HistoryRestore(Action, Note, "Enable", mEnable);
    inherited::HistoryApply(Action, Note);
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
