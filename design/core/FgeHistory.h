#pragma once
// TFgeHistory: the undo and redo history of a design. The view creates one, every object of its
// tree shares it (TFgeObject3::History) and it records nothing until enabled.
//
// Recording (what every property change handler does, see TFgeObject3::ChangeProperty):
// BeginChange(object) opens a change (or joins the open one: changes nest, so everything done
// inside an outer change, for instance a drag between Force on and off, becomes one note);
// ActiveNote()->SetValue(...) records; EndChange closes it: the outermost EndChange adds a note
// with keys to the history (dropping the notes that could be redone and, past Depth, applying
// and dropping the oldest) and discards an empty one.
//
// Notes 0 .. Current-1 are done, the rest can be redone. Creations and deletions are notes too:
// a deleted object stays alive and hidden until its deletion can no longer be undone (its note
// leaves at the old end: fha_Apply frees it); a created object whose creation is discarded from
// the redo end (fha_Abort) is freed. Either only while the object is still deleted (hidden)
// and no note left in the history, nor the change being recorded, refers to it or to anything
// below it: an object brought back, edited since, or in the middle of a change of its own stays.
//
// The history does not record while disabled, while a note is being applied, or while an object
// is being constructed. Objects refer to the history weakly: once it is destroyed they read none.

#include <functional>
#include <memory>
#include <vector>

#include "design/core/FgeHistoryNote.h"
#include "design/core/FgeWeak.h"

using TFgeHistoryActionEvent = std::function<void(TFgeHistory* Sender, TFgeHistoryAction Action)>;

class TFgeHistory {
  public:
    static const TFgeClass& StaticClass();

    TFgeHistory() = default;
    // Disables the history, drops an open change and every note without applying them.
    ~TFgeHistory();
    TFgeHistory(const TFgeHistory&) = delete;
    TFgeHistory& operator=(const TFgeHistory&) = delete;

    bool Enable() const { return mEnable; }
    void SetEnable(bool Value) { mEnable = Value; }
    int Current() const { return mCurrent; }
    // Drops the notes from Value on (they can no longer be redone).
    void SetCurrent(int Value);
    int Depth() const { return mDepth; }
    void SetDepth(int Value);
    TFgeHistoryNote* ActiveNote() const { return mActiveNote.get(); }
    int Count() const { return int(mList.size()); }
    TFgeHistoryNote& Notes(int Index) const { return *mList[size_t(Index)]; }

    // False while disabled. Otherwise opens a change or joins the open one; Target (when given)
    // becomes one of the note's targets.
    bool BeginChange(TFgeObject* Target);
    // Rolls the open change back (fha_Undo) and drops it.
    void AbortChange();
    void EndChange();
    // Closes a change that BeginChange opened (it returned True), also while recording is off
    // for a moment, as a deletion turns it off for its hiding: a drag that ends there must not
    // leave its change open.
    void CloseChange();
    // Ends the Force of every object of the open change (a drag still running), so that what
    // follows is a change of its own. Undo, Redo and a cut begin with it.
    void EndForced();
    // Undo and Redo apply nothing while a change stays open: it would join the restored state.
    void Undo();
    void Redo();
    bool UndoEnable() const { return mCurrent > 0; }
    // True while a note is being applied: what an update then works out anew is no edit, only
    // the recorded values are.
    bool Replaying() const { return mReplaying > 0; }
    bool RedoEnable() const { return mCurrent < Count(); }
    // Appends a note after dropping those that could be redone; keeps at most Depth notes.
    void Add(std::unique_ptr<TFgeHistoryNote> Item);
    // Drops a note without applying it.
    void Remove(TFgeHistoryNote* Item);
    // Drops every note without applying it.
    void Clear();

    TFgeHistoryActionEvent OnAction;

    const TFgeLifeToken& LifeToken() const { return mLifeToken; }

    // Whether a note still held (done, redoable, open or being added) refers to Object or to an
    // object owned, directly or further down, by it.
    bool Refers(const TFgeObject* Object) const;

  private:
    friend class TFgeHistoryNote;

    void TruncateRedo();
    void TrimToDepth();

    bool mEnable = false;
    int mCurrent = 0;
    int mDepth = 100;
    std::vector<std::unique_ptr<TFgeHistoryNote>> mList;
    int mActiveRef = 0;
    int mReplaying = 0;
    std::unique_ptr<TFgeHistoryNote> mActiveNote;
    // The note that Add is appending while it drops others.
    const TFgeHistoryNote* mIncoming = nullptr;
    TFgeLifeToken mLifeToken;
};

// Keeps a history from recording for its own life, for work that is part of a change already
// recorded (or of none); nothing when there is no history or it is off already.
class TFgeUnrecorded {
  public:
    explicit TFgeUnrecorded(TFgeHistory* History)
        : FHistory(History && History->Enable() ? History : nullptr) {
        if (FHistory)
            FHistory->SetEnable(false);
    }
    ~TFgeUnrecorded() {
        if (FHistory)
            FHistory->SetEnable(true);
    }
    TFgeUnrecorded(const TFgeUnrecorded&) = delete;
    TFgeUnrecorded& operator=(const TFgeUnrecorded&) = delete;

  private:
    TFgeHistory* FHistory;
};
