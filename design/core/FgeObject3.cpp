#include "design/core/FgeObject3.h"

#include "design/core/FgeObjectList2.h"

namespace {

TFgeHistory* HistoryOf(TFgeObject* Owner) {
    if (auto* object = dynamic_cast<TFgeObject3*>(Owner))
        return object->History();
    if (auto* list = dynamic_cast<TFgeObjectList2*>(Owner))
        return list->History();
    return nullptr;
}

} // namespace

void TFgeObject3::Attach() {
    SetHistory(HistoryOf(Owner()));
    if (TFgeHistory* history = History()) {
        if (history->BeginChange(this)) {
            mCreateChange = true;
            history->ActiveNote()->SetValue(*this, "Create", 0, 0, false);
        }
        // The construction itself is no change of its own.
        if (history->Enable()) {
            history->SetEnable(false);
            mHistoryDisable = true;
        }
    }
    inherited::Attach();
}

void TFgeObject3::Construct() {
    inherited::Construct();
}

void TFgeObject3::AfterConstruct() {
    inherited::AfterConstruct();
    TFgeHistory* history = History();
    if (mHistoryDisable) {
        if (history)
            history->SetEnable(true);
        mHistoryDisable = false;
    }
    if (mCreateChange) {
        mCreateChange = false;
        if (history)
            history->EndChange();
    }
}

void TFgeObject3::BeginForce() {
    inherited::BeginForce();
    if (TFgeHistory* history = History())
        mForceChange = history->BeginChange(this);
}

// Closes only the change that Force opened, whenever Force ends.
void TFgeObject3::EndForce() {
    if (mForceChange) {
        mForceChange = false;
        if (TFgeHistory* history = History())
            history->CloseChange();
    }
    inherited::EndForce();
}

void TFgeObject3::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    const bool created = Note.GetValue(*this, "Create");
    // A "Delete" key is a deletion or, recorded the other way, a restoration: each direction
    // returns to the flag it recorded.
    TFgeVariant before, after;
    const bool deleted = Note.GetValue(*this, "Delete", before, after);
    const auto flag = [](const TFgeVariant& value, bool other) {
        const bool* set = std::get_if<bool>(&value);
        return set ? *set : other;
    };
    switch (Action) {
    case fha_Undo:
        // Undone in the opposite order of the change: an object made and deleted in one change
        // ends deleted.
        if (deleted)
            SetDelete(flag(before, false));
        if (created)
            SetDelete(true);
        break;
    case fha_Redo:
        if (created)
            SetDelete(false);
        if (deleted)
            SetDelete(flag(after, true));
        break;
    case fha_Apply:
        if (deleted)
            Note.FreeAfterApply(this);
        break;
    case fha_Abort:
        if (created)
            Note.FreeAfterApply(this);
        break;
    }
}
