/*
 * Keeps an undo list of notes with a cursor, mCurrent: the notes before it are done, and those
 * from it on can be redone. BeginChange and EndChange nest around an edit. The first BeginChange
 * opens the active note; later calls add their targets and raise the count, and the outermost
 * EndChange files the note when it has a name, or rolls it back otherwise. Add cuts the redo part,
 * appends the note and drops the oldest notes beyond mDepth. Dropped redo notes are applied with
 * fha_Abort, dropped old notes with fha_Apply. Undo and Redo do nothing while a note is open.
 */
#include "design/core/FgeHistory.h"

#include <algorithm>

#include "design/core/FgeObject2.h"

const TFgeClass& TFgeHistory::StaticClass() {
    // No parent and no factory: the class is registered but cannot create.
    static const TFgeClass info("TFgeHistory", nullptr, nullptr);
    return info;
}

TFgeHistory::~TFgeHistory() {
    // Disabled first, so a BeginChange reached while the notes are freed records nothing.
    mEnable = false;
    mActiveNote.reset();
    mList.clear();
}

void TFgeHistory::SetCurrent(int Value) {
    if (Value == mCurrent)
        return;
    mCurrent = Value;
    // Moving the cursor back drops the notes after it: with 5 notes, setting 3 frees the notes at
    // indexes 3 and 4.
    TruncateRedo();
}

void TFgeHistory::SetDepth(int Value) {
    if (Value == mDepth)
        return;
    mDepth = Value;
    TrimToDepth();
}

bool TFgeHistory::BeginChange(TFgeObject* Target) {
    if (!mEnable)
        return false;
    if (mActiveNote) {
        ++mActiveRef;
    } else {
        mActiveNote = std::make_unique<TFgeHistoryNote>(*this);
        mActiveRef = 1;
    }
    mActiveNote->AddTarget(Target);
    return true;
}

void TFgeHistory::EndChange() {
    if (!mEnable)
        return;
    // A count of 1 before the decrement marks the outermost EndChange; inner calls only count
    // down.
    const int before = mActiveRef--;
    if (before != 1)
        return;
    if (mActiveNote && !mActiveNote->NameValue().empty())
        Add(std::move(mActiveNote));
    else
        AbortChange();
    mActiveNote.reset();
}

void TFgeHistory::CloseChange() {
    if (mEnable) {
        EndChange();
        return;
    }
    if (mActiveRef <= 0)
        return;
    if (--mActiveRef > 0)
        return;
    std::unique_ptr<TFgeHistoryNote> note = std::move(mActiveNote);
    if (note && !note->NameValue().empty())
        Add(std::move(note));
}

void TFgeHistory::EndForced() {
    if (!mActiveNote)
        return;
    // Clears the force flag on every TFgeObject2 target that has it set.
    for (TFgeObject* target : mActiveNote->TargetList())
        if (auto* object = dynamic_cast<TFgeObject2*>(target); object && object->Force())
            object->SetForce(false);
}

void TFgeHistory::AbortChange() {
    if (!mEnable)
        return;
    mActiveRef = 0;
    if (!mActiveNote)
        return;
    // Taken off first: the roll-back runs with the history disabled and records nothing.
    std::unique_ptr<TFgeHistoryNote> note = std::move(mActiveNote);
    note->ApplyNote(fha_Undo);
}

void TFgeHistory::Add(std::unique_ptr<TFgeHistoryNote> Item) {
    // The objects of the incoming change are being edited right now: the notes dropped for it
    // must not free them.
    mIncoming = Item.get();
    try {
        TruncateRedo();
        mList.push_back(std::move(Item));
        TrimToDepth();
    } catch (...) {
        mIncoming = nullptr;
        throw;
    }
    mIncoming = nullptr;
    // The cursor goes to the end, after the trim, so the new note counts as done.
    mCurrent = Count();
}

bool TFgeHistory::Refers(const TFgeObject* Object) const {
    // An object is referred to when it is a target or an owner of one, found by walking each
    // target's owners.
    const auto below = [Object](const TFgeObject* target) {
        for (; target; target = target->Owner())
            if (target == Object)
                return true;
        return false;
    };
    const auto refers = [&below](const TFgeHistoryNote* note) {
        if (!note)
            return false;
        const auto targets = note->TargetList();
        return std::any_of(targets.begin(), targets.end(), below);
    };
    return refers(mActiveNote.get()) || refers(mIncoming) ||
           std::any_of(mList.begin(), mList.end(),
                       [&refers](const auto& note) { return refers(note.get()); });
}

void TFgeHistory::Remove(TFgeHistoryNote* Item) {
    const auto found = std::find_if(mList.begin(), mList.end(),
                                    [Item](const auto& note) { return note.get() == Item; });
    if (found != mList.end())
        mList.erase(found);
    // The erase can leave mCurrent beyond the count, so TruncateRedo then only clamps it.
    TruncateRedo();
    TrimToDepth();
    mCurrent = Count();
}

void TFgeHistory::Clear() {
    mList.clear();
    mCurrent = 0;
}

void TFgeHistory::TruncateRedo() {
    if (mList.empty() || Count() <= mCurrent) {
        mCurrent = std::min(mCurrent, Count());
        return;
    }
    // With a negative cursor, std::max makes it 0 and every note is dropped.
    while (Count() > std::max(mCurrent, 0)) {
        std::unique_ptr<TFgeHistoryNote> last = std::move(mList.back());
        mList.pop_back();
        try {
            last->ApplyNote(fha_Abort);
        } catch (...) {
            // The note goes either way.
        }
    }
    mCurrent = Count();
}

void TFgeHistory::TrimToDepth() {
    // Depth 3 with 5 notes applies and drops the first two; a negative depth keeps no notes.
    while (Count() > std::max(mDepth, 0)) {
        std::unique_ptr<TFgeHistoryNote> first = std::move(mList.front());
        mList.erase(mList.begin());
        try {
            first->ApplyNote(fha_Apply);
        } catch (...) {
            // The note goes either way.
        }
    }
    mCurrent = Count();
}

void TFgeHistory::Undo() {
    EndForced();
    if (mActiveNote)
        return;
    mCurrent = std::min(mCurrent, Count());
    if (mCurrent <= 0)
        return;
    --mCurrent;
    // With 3 notes and the cursor at 3, Undo undoes index 2 and leaves the cursor at 2.
    mList[size_t(mCurrent)]->ApplyNote(fha_Undo);
    if (OnAction)
        OnAction(this, fha_Undo);
}

void TFgeHistory::Redo() {
    EndForced();
    if (mActiveNote || mCurrent >= Count())
        return;
    // Redo applies the note at the cursor and then advances, mirroring Undo.
    mList[size_t(mCurrent)]->ApplyNote(fha_Redo);
    ++mCurrent;
    if (OnAction)
        OnAction(this, fha_Redo);
}
