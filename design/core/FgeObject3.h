#pragma once
// TFgeObject3: a design object that records its changes in the shared undo history.
//
// The history comes from the owner at Attach (an owner that is a TFgeObject3 or a
// TFgeObjectList2); the view sets its own. Creation records the key "Create" (its undo hides the
// new object, discarding it from the redo end frees it); the construction itself records nothing.
// Deletion (TFgeObject5) records "Delete" (undo brings the object back, the note leaving at the
// old end frees it). Force on opens one change that every change until Force off joins.
//
// A property change handler follows ChangeProperty's protocol; a class that can restore the
// property overrides HistoryApply, restores its keys with HistoryRestore (straight into the
// fields, no handler, no recording) and calls the inherited HistoryApply last. Enumerations are
// recorded as integers.

#include <string_view>

#include "design/core/FgeHistory.h"
#include "design/core/FgeObject2.h"

class TFgeObject3 : public TFgeObject2 {
    FGE_CLASS(TFgeObject3, TFgeObject2)
  public:
    // The shared history; none when the object has none or the history is gone.
    TFgeHistory* History() const { return mHistory.Get(); }
    void SetHistory(TFgeHistory* Value) { mHistory = Value; }

    // Applies a note to this object: for fha_Undo and fha_Redo each class restores its recorded
    // keys. The base handles "Create" and "Delete" (see FgeHistory.h); an object that must go is
    // freed by the note after it has been applied.
    virtual void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note);

  protected:
    void Attach() override;
    void Construct() override;
    void AfterConstruct() override;
    void BeginForce() override;
    void EndForce() override;

    // Records the change of a property (when the history records) as one change of this object.
    template <class T>
    void HistoryRecord(std::string_view Name, const T& NewValue, const T& OldValue) {
        TFgeHistory* history = History();
        if (history && history->BeginChange(this)) {
            RecordValue(*history->ActiveNote(), Name, NewValue, OldValue);
            history->EndChange();
        }
    }
    // The whole protocol of a change handler: one change holding the record, the store and the
    // update bracket closed with Level (see InOneChange).
    template <class T>
    void ChangeProperty(T& Field, const T& Value, const T& Old, std::string_view Name, int Level) {
        InOneChange(Level, [&] {
            HistoryRecord(Name, Value, Old);
            Field = Value;
        });
    }
    // Runs Edit inside one history change of this object and, within it, an update bracket
    // closed with Level, so that whatever Edit records (of this object or others) is one note,
    // and so is what the update the bracket ends records in turn (a picture that gives its
    // layer its proportions). An Edit or update that throws is rolled back as far as it was
    // recorded, and leaves no note.
    template <class F> void InOneChange(int Level, F&& Edit) {
        TFgeHistory* history = History();
        const bool open = history && history->BeginChange(this);
        try {
            BeginUpdate();
            try {
                Edit();
            } catch (...) {
                EndUpdate(Level);
                throw;
            }
            EndUpdate(Level);
        } catch (...) {
            if (open)
                history->AbortChange();
            throw;
        }
        if (open)
            history->EndChange();
    }
    // For HistoryApply: Field := the recorded value of Name for fha_Undo and fha_Redo.
    template <class T>
    bool HistoryRestore(TFgeHistoryAction Action, const TFgeHistoryNote& Note,
                        std::string_view Name, T& Field) const {
        if (Action != fha_Undo && Action != fha_Redo)
            return false;
        if constexpr (std::is_enum_v<T>) {
            int32_t value = int32_t(Field);
            if (!Note.GetValue(*this, Name, Action, value))
                return false;
            Field = T(value);
            return true;
        } else {
            return Note.GetValue(*this, Name, Action, Field);
        }
    }

    bool mHistoryDisable = false;

  private:
    template <class T>
    void RecordValue(TFgeHistoryNote& Note, std::string_view Name, const T& NewValue,
                     const T& OldValue) {
        if constexpr (std::is_same_v<T, TPoint> || std::is_same_v<T, TFloatPoint> ||
                      std::is_same_v<T, TRect> || std::is_same_v<T, TFloatRect>)
            Note.SetValue(*this, Name, NewValue, OldValue);
        else if constexpr (std::is_same_v<T, uint32_t> || std::is_enum_v<T>)
            Note.SetValue(*this, Name, int32_t(NewValue), int32_t(OldValue), false);
        else
            Note.SetValue(*this, Name, TFgeVariant(NewValue), TFgeVariant(OldValue), false);
    }

    TFgeWeak<TFgeHistory> mHistory;
    // Whether Attach opened the creation's change, which AfterConstruct closes.
    bool mCreateChange = false;
    // Whether Force on opened a change, which Force off closes.
    bool mForceChange = false;
};
