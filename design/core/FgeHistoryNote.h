#pragma once
// TFgeHistoryNote: one user-level change in the undo history (TFgeHistory): the objects it
// touched and, per key, the value before and after it.
//
// Keys are "UniqueName.Property" (TFgeLayerText_17.Angle). A point adds ".X" and ".Y", a
// rectangle ".X1", ".Y1", ".X2", ".Y2", and the property's own key is recorded too (0 both ways)
// so that the compound value can be looked up as one. A key recorded again keeps its first old
// value (unless Replace), so a note undoes to the state before its first change and redoes to the
// state after its last.
//
// Targets are held weakly: an object freed while the note still lists it (by its owner, outside
// the history) is skipped when the note is applied.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "design/core/FgeObject.h"
#include "platform/gr32/Geometry.h"

class TFgeHistory;

enum TFgeHistoryAction : uint8_t { fha_Undo, fha_Redo, fha_Apply, fha_Abort };

// A recorded value: Integer, Boolean, Single or string (the first alternative, 0, is the empty
// value).
using TFgeVariant = std::variant<int32_t, bool, float, std::string>;
using TFgeVariantArray = std::vector<TFgeVariant>;

class TFgeHistoryNote {
  public:
    static const TFgeClass& StaticClass();

    explicit TFgeHistoryNote(TFgeHistory& Owner) : mHistory(Owner) {}
    virtual ~TFgeHistoryNote() = default;
    TFgeHistoryNote(const TFgeHistoryNote&) = delete;
    TFgeHistoryNote& operator=(const TFgeHistoryNote&) = delete;

    // Applies the note to its targets, from the last to the first, with the history disabled:
    // each target inside its own update bracket (closed with level 2, also on an exception) gets
    // HistoryApply. Objects that the note frees (a creation discarded, a deletion made final) go
    // once every target has been applied. An exception propagates after that.
    virtual void ApplyNote(TFgeHistoryAction Action);

    TFgeHistory& History() const { return mHistory; }
    // The targets still alive, in the order of their first change.
    std::vector<TFgeObject*> TargetList() const;
    const std::vector<std::string>& NameValue() const { return mNameValue; }
    const TFgeVariantArray& RedoValue() const { return mRedoValue; }
    const TFgeVariantArray& UndoValue() const { return mUndoValue; }

    void SetValue(std::string_view Name, TFgeVariant NewValue, TFgeVariant OldValue, bool Replace);
    void SetValue(const TFgeObject& Obj, std::string_view Name, TFgeVariant NewValue,
                  TFgeVariant OldValue, bool Replace);
    void SetValue(const TFgeObject& Obj, std::string_view Name, TPoint NewValue, TPoint OldValue);
    void SetValue(const TFgeObject& Obj, std::string_view Name, TFloatPoint NewValue,
                  TFloatPoint OldValue);
    void SetValue(const TFgeObject& Obj, std::string_view Name, TRect NewValue, TRect OldValue);
    void SetValue(const TFgeObject& Obj, std::string_view Name, TFloatRect NewValue,
                  TFloatRect OldValue);

    bool GetValue(std::string_view Name) const;
    bool GetValue(std::string_view Name, TFgeVariant& UndoValue, TFgeVariant& RedoValue) const;
    // Value := 0, then the undo value for fha_Undo or the redo value for fha_Redo when the key is
    // recorded; other actions throw EFgeError ("ERROR: HistoryNote.GetValue").
    bool GetValue(std::string_view Name, TFgeHistoryAction Action, TFgeVariant& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeVariant& UndoValue,
                  TFgeVariant& RedoValue) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  TFgeVariant& Value) const;
    // Typed forms: the recorded value converted to the field's type. Value is changed only when
    // the key is recorded.
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  bool& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  int32_t& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  uint32_t& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  float& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  std::string& Value) const;
    // Compound forms: False unless the property's own key is recorded; then each coordinate
    // whose key is recorded is set.
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  TPoint& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  TFloatPoint& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  TRect& Value) const;
    bool GetValue(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  TFloatRect& Value) const;

    // For TFgeObject3's HistoryApply: frees Object once the note has been applied.
    void FreeAfterApply(TFgeObject* Object);

  private:
    friend class TFgeHistory;
    void AddTarget(TFgeObject* Target);
    int KeyIndex(std::string_view Name) const;
    template <class T>
    bool GetTyped(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                  T& Value) const;
    template <class T>
    bool GetCompound(const TFgeObject& Obj, std::string_view Name, TFgeHistoryAction Action,
                     T& Value) const;
    template <class T>
    void SetCompound(const TFgeObject& Obj, std::string_view Name, T NewValue, T OldValue);

    TFgeHistory& mHistory;
    std::vector<TFgeWeak<TFgeObject>> mTargetList;
    std::vector<std::string> mNameValue;
    TFgeVariantArray mRedoValue;
    TFgeVariantArray mUndoValue;
    std::unordered_map<std::string, int> mKeyIndex;
    std::vector<TFgeWeak<TFgeObject>> mPendingFree;
};

// The key of a property of an object: "UniqueName.Name".
std::string FgeHistoryKey(const TFgeObject& Obj, std::string_view Name);
