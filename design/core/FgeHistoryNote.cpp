/*
 * Stores and reads back the values of one undo note and replays it. Recorded values live in three
 * parallel arrays (key names, undo values, redo values), indexed through a map from key to
 * position, so each SetValue or GetValue costs one hash lookup. Compound values are split into one
 * key per coordinate plus a marker key. ApplyNote drives replay: it turns recording off, hands the
 * note to each live target's HistoryApply inside that target's update bracket, then frees the
 * objects queued by FreeAfterApply, restores the history's state and rethrows the first failure.
 */
#include "design/core/FgeHistoryNote.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/util/basics/Numbers.h"
#include "design/core/FgeCompound.h"
#include "design/core/FgeHistory.h"
#include "design/core/FgeObject3.h"

namespace {

// The recorded value as the field's type, as a variant converts.
bool FromVariant(const TFgeVariant& From, bool& To) {
    // A string converts to no number or flag, so the caller keeps its previous value; the if
    // constexpr below only keeps the string branch from being compiled.
    if (std::holds_alternative<std::string>(From))
        return false;
    std::visit(
        [&To](const auto& v) {
            // Any non-zero number is true, so a recorded 2 or 0.5f reads back as true.
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                To = v != 0;
        },
        From);
    return true;
}

bool FromVariant(const TFgeVariant& From, double& To) {
    if (std::holds_alternative<std::string>(From))
        return false;
    std::visit(
        [&To](const auto& v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                To = double(v);
        },
        From);
    return true;
}

bool FromVariant(const TFgeVariant& From, int32_t& To) {
    double value = 0;
    if (!FromVariant(From, value))
        return false;
    // A recorded bool reads as 0 or 1 and a float is rounded with RoundInt, so integer fields can
    // be restored from any numeric alternative.
    To = RoundInt(value);
    return true;
}

bool FromVariant(const TFgeVariant& From, uint32_t& To) {
    // An int32_t is taken bit for bit, without the double detour, so a recorded -1 reads back as
    // 0xFFFFFFFF.
    if (const auto* i = std::get_if<int32_t>(&From)) {
        To = uint32_t(*i);
        return true;
    }
    double value = 0;
    if (!FromVariant(From, value))
        return false;
    // Only the bool and float alternatives reach this line.
    To = uint32_t(Round(value));
    return true;
}

bool FromVariant(const TFgeVariant& From, float& To) {
    double value = 0;
    if (!FromVariant(From, value))
        return false;
    To = float(value);
    return true;
}

bool FromVariant(const TFgeVariant& From, std::string& To) {
    // Only a string alternative converts; numbers are not formatted, so To stays unchanged while
    // the typed GetValue still reports the key as found.
    if (const auto* s = std::get_if<std::string>(&From)) {
        To = *s;
        return true;
    }
    return false;
}

} // namespace

std::string FgeHistoryKey(const TFgeObject& Obj, std::string_view Name) {
    // Keys depend on the per-run unique name: UniqueName "TFgeLayerText_17" and Name "Angle" give
    // "TFgeLayerText_17.Angle".
    std::string key = Obj.UniqueName();
    key += '.';
    key += Name;
    return key;
}

const TFgeClass& TFgeHistoryNote::StaticClass() {
    static const TFgeClass info("TFgeHistoryNote", nullptr, nullptr);
    return info;
}

std::vector<TFgeObject*> TFgeHistoryNote::TargetList() const {
    std::vector<TFgeObject*> live;
    // Dead weak references are skipped but stay in mTargetList; the result keeps first-change
    // order.
    for (const auto& target : mTargetList)
        if (TFgeObject* object = target.Get())
            live.push_back(object);
    return live;
}

void TFgeHistoryNote::AddTarget(TFgeObject* Target) {
    if (!Target)
        return;
    // A linear scan keeps each target once, in the order of its first change; a null Target adds
    // nothing.
    const bool listed = std::any_of(mTargetList.begin(), mTargetList.end(),
                                    [Target](const auto& t) { return t.Get() == Target; });
    if (!listed)
        mTargetList.emplace_back(Target);
}

int TFgeHistoryNote::KeyIndex(std::string_view Name) const {
    const auto found = mKeyIndex.find(std::string(Name));
    // -1 means the key was never recorded in this note.
    return found == mKeyIndex.end() ? -1 : found->second;
}

void TFgeHistoryNote::SetValue(std::string_view Name, TFgeVariant NewValue, TFgeVariant OldValue,
                               bool Replace) {
    const int index = KeyIndex(Name);
    // A first record appends one slot to each of the three parallel arrays and maps the key to
    // that slot, so all three keep the same length.
    if (index < 0) {
        mKeyIndex.emplace(std::string(Name), int(mNameValue.size()));
        mNameValue.emplace_back(Name);
        mUndoValue.push_back(std::move(OldValue));
        mRedoValue.push_back(std::move(NewValue));
        return;
    }
    // A repeated key keeps its first old value unless Replace, while the new value always follows
    // the latest: Angle 0 to 10, then 10 to 20, undoes to 0 and redoes to 20.
    if (Replace)
        mUndoValue[size_t(index)] = std::move(OldValue);
    mRedoValue[size_t(index)] = std::move(NewValue);
}

void TFgeHistoryNote::SetValue(const TFgeObject& Obj, std::string_view Name, TFgeVariant NewValue,
                               TFgeVariant OldValue, bool Replace) {
    SetValue(FgeHistoryKey(Obj, Name), std::move(NewValue), std::move(OldValue), Replace);
}

template <class T>
void TFgeHistoryNote::SetCompound(const TFgeObject& Obj, std::string_view Name, T NewValue,
                                  T OldValue) {
    const std::string key = FgeHistoryKey(Obj, Name);
    // The property's own key, recorded as 0 both ways, is the marker GetCompound checks before
    // reading coordinates; Replace is false throughout, so a drag recorded many times keeps the
    // position from before its first move.
    SetValue(key, 0, 0, false);
    const auto news = TFgeCompound<T>::Coordinates(NewValue);
    const auto olds = TFgeCompound<T>::Coordinates(OldValue);
    // news and olds point into the local copies, one entry per suffix, so each key plus suffix
    // pairs the right coordinates: a TPoint gives key.X and key.Y.
    for (size_t i = 0; i < news.size(); ++i)
        SetValue(key + TFgeCompound<T>::Suffixes[i], *news[i], *olds[i], false);
}

void TFgeHistoryNote::SetValue(const TFgeObject& Obj, std::string_view Name, TPoint NewValue,
                               TPoint OldValue) {
    SetCompound(Obj, Name, NewValue, OldValue);
}
void TFgeHistoryNote::SetValue(const TFgeObject& Obj, std::string_view Name, TFloatPoint NewValue,
                               TFloatPoint OldValue) {
    SetCompound(Obj, Name, NewValue, OldValue);
}
void TFgeHistoryNote::SetValue(const TFgeObject& Obj, std::string_view Name, TRect NewValue,
                               TRect OldValue) {
    SetCompound(Obj, Name, NewValue, OldValue);
}
void TFgeHistoryNote::SetValue(const TFgeObject& Obj, std::string_view Name, TFloatRect NewValue,
                               TFloatRect OldValue) {
    SetCompound(Obj, Name, NewValue, OldValue);
}

bool TFgeHistoryNote::GetValue(std::string_view Name) const {
    return KeyIndex(Name) >= 0;
}

bool TFgeHistoryNote::GetValue(std::string_view Name, TFgeVariant& UndoValue,
                               TFgeVariant& RedoValue) const {
    const int index = KeyIndex(Name);
    if (index < 0)
        return false;
    UndoValue = mUndoValue[size_t(index)];
    RedoValue = mRedoValue[size_t(index)];
    return true;
}

bool TFgeHistoryNote::GetValue(std::string_view Name, TFgeHistoryAction Action,
                               TFgeVariant& Value) const {
    // Value is reset first, so a missing key yields the int32_t 0 alongside false.
    Value = 0;
    const int index = KeyIndex(Name);
    if (index < 0)
        return false;
    switch (Action) {
    case fha_Undo:
        Value = mUndoValue[size_t(index)];
        return true;
    case fha_Redo:
        Value = mRedoValue[size_t(index)];
        return true;
    // fha_Apply and fha_Abort carry no recorded value to read.
    default:
        throw EFgeError("ERROR: HistoryNote.GetValue");
    }
}

bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name) const {
    return GetValue(FgeHistoryKey(Obj, Name));
}

bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name, TFgeVariant& UndoValue,
                               TFgeVariant& RedoValue) const {
    return GetValue(FgeHistoryKey(Obj, Name), UndoValue, RedoValue);
}

bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, TFgeVariant& Value) const {
    return GetValue(FgeHistoryKey(Obj, Name), Action, Value);
}

template <class T>
bool TFgeHistoryNote::GetTyped(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, T& Value) const {
    TFgeVariant value;
    if (!GetValue(Obj, Name, Action, value))
        return false;
    // Converting into a temporary means a failed conversion (a string into a number or the
    // reverse) leaves Value untouched; the result is still true because the key is recorded.
    T converted{};
    if (FromVariant(value, converted))
        Value = converted;
    return true;
}

bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, bool& Value) const {
    return GetTyped(Obj, Name, Action, Value);
}
bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, int32_t& Value) const {
    return GetTyped(Obj, Name, Action, Value);
}
bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, uint32_t& Value) const {
    return GetTyped(Obj, Name, Action, Value);
}
bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, float& Value) const {
    return GetTyped(Obj, Name, Action, Value);
}
bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, std::string& Value) const {
    return GetTyped(Obj, Name, Action, Value);
}

template <class T>
bool TFgeHistoryNote::GetCompound(const TFgeObject& Obj, std::string_view Name,
                                  TFgeHistoryAction Action, T& Value) const {
    const std::string key = FgeHistoryKey(Obj, Name);
    // Without the marker key nothing is read, even if coordinate keys exist.
    if (!GetValue(key))
        return false;
    // Coordinates yields pointers into Value itself, so each converted coordinate is written
    // straight into the caller's object; a coordinate whose key is missing keeps its current
    // value.
    const auto coordinates = TFgeCompound<T>::Coordinates(Value);
    for (size_t i = 0; i < coordinates.size(); ++i) {
        TFgeVariant value;
        if (GetValue(key + TFgeCompound<T>::Suffixes[i], Action, value))
            FromVariant(value, *coordinates[i]);
    }
    return true;
}

bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, TPoint& Value) const {
    return GetCompound(Obj, Name, Action, Value);
}
bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, TFloatPoint& Value) const {
    return GetCompound(Obj, Name, Action, Value);
}
bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, TRect& Value) const {
    return GetCompound(Obj, Name, Action, Value);
}
bool TFgeHistoryNote::GetValue(const TFgeObject& Obj, std::string_view Name,
                               TFgeHistoryAction Action, TFloatRect& Value) const {
    return GetCompound(Obj, Name, Action, Value);
}

void TFgeHistoryNote::FreeAfterApply(TFgeObject* Object) {
    // Only a weak reference is queued: an object freed before the note finishes applying is
    // skipped.
    if (Object)
        mPendingFree.emplace_back(Object);
}

void TFgeHistoryNote::ApplyNote(TFgeHistoryAction Action) {
    // Recording is off and mReplaying is raised for the whole apply, so changes made by
    // HistoryApply neither open new notes nor count as edits; the enable state is later restored
    // to what it was, not forced on.
    const bool wasEnabled = mHistory.Enable();
    mHistory.SetEnable(false);
    ++mHistory.mReplaying;
    std::exception_ptr failure;
    try {
        // Targets run from the last one listed back to the first, the reverse of the order in
        // which they were first changed.
        for (size_t i = mTargetList.size(); i-- > 0;) {
            TFgeObject* target = mTargetList[i].Get();
            if (!target)
                continue;
            // Only TFgeObject2 descendants get an update bracket and only TFgeObject3 descendants
            // apply the note; other targets pass through untouched.
            auto* bracket = dynamic_cast<TFgeObject2*>(target);
            if (bracket)
                bracket->BeginUpdate();
            try {
                if (auto* object = dynamic_cast<TFgeObject3*>(target))
                    object->HistoryApply(Action, *this);
            } catch (...) {
                failure = std::current_exception();
            }
            // The bracket is closed even after HistoryApply threw, but only while the weak
            // reference still resolves, so a target that vanished during its own apply is not
            // touched.
            if (bracket && mTargetList[i].Get())
                bracket->EndUpdate(2);
            // The first failure stops the loop: targets earlier in the list are then left
            // unapplied.
            if (failure)
                break;
        }
    } catch (...) {
        // This catches what BeginUpdate or EndUpdate throw; an exception from HistoryApply that
        // was already recorded wins.
        if (!failure)
            failure = std::current_exception();
    }
    // Freed only now, so no object goes while a bracket of it is still open; and only what is
    // still deleted and nothing else in the history needs.
    while (!mPendingFree.empty()) {
        // The last queued is freed first. Each object is checked again here: it is skipped if
        // already gone, if it is no longer deleted (an undo brought it back) or if any note the
        // history holds still refers to it or to anything below it.
        TFgeWeak<TFgeObject> next = mPendingFree.back();
        mPendingFree.pop_back();
        TFgeObject* object = next.Get();
        if (!object || !object->Delete() || mHistory.Refers(object))
            continue;
        try {
            // A failing free does not stop the rest; only the first exception of the whole apply
            // is kept.
            FgeFree(object);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Reached on every path, because every exception above was caught, so neither the replay count
    // nor the enable state can stay changed.
    --mHistory.mReplaying;
    if (wasEnabled)
        mHistory.SetEnable(true);
    if (failure)
        std::rethrow_exception(failure);
}
