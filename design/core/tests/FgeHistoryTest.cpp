/*
 * Drives a TFgeHistory through test things made in a list under a root that carries the history,
 * checking Count, Current, the recorded values and the OnAction events. Each note is one undoable
 * step: creating a thing, one property change, a forced or BeginChange/EndChange bracket, or a
 * deletion. Undo and Redo move Current over the notes. A new change drops the notes past Current,
 * and SetDepth drops the oldest; either may free objects that only those notes kept.
 */
#include <functional>

#include <gtest/gtest.h>

#include "design/core/FgeHistory.h"
#include "design/core/tests/FgeTestClasses.h"

namespace {

// A history shared by a list the way a view shares its own: objects made in the list take it.
struct TDesign {
    // Declared first, so it is destroyed last: after Root, and after the destructor has freed
    // List.
    TFgeHistory History;
    TFgeOwned<TTestThing> Root = FgeCreateOwned<TTestThing>();
    TTestList* List;
    // Every action reported through OnAction, in order; ChangesUndoAndRedo compares the whole
    // sequence.
    std::vector<TFgeHistoryAction> Actions;
    TDesign() {
        Root->SetHistory(&History);
        List = TTestList::Create(Root.get());
        History.OnAction = [this](TFgeHistory*, TFgeHistoryAction a) { Actions.push_back(a); };
        // Enabled only after the list exists, so each test starts at Count 0 and a thing's
        // creation is note 0.
        History.SetEnable(true);
    }
    // Frees the list and its things while History still lives; Root and then History follow in
    // reverse member order.
    ~TDesign() { FgeFree(List); }
    TTestThing* NewThing() { return TTestThing::Create(List); }
};

} // namespace

TEST(FgeHistory, ChangesUndoAndRedo) {
    TDesign d;
    TTestThing* thing = d.NewThing();
    ASSERT_EQ(d.History.Count(), 1); // the creation
    thing->SetSize(20);
    thing->SetLocation({1, 2, 3, 4});
    // Notes 1 and 2 hold Size and Location; a rectangle is recorded per coordinate, under keys
    // such as Location.Y2.
    ASSERT_EQ(d.History.Count(), 3);
    EXPECT_TRUE(d.History.Notes(1).GetValue(FgeHistoryKey(*thing, "Size")));
    EXPECT_TRUE(d.History.Notes(2).GetValue(FgeHistoryKey(*thing, "Location.Y2")));

    d.History.Undo();
    // The first Undo reverts the latest note, the Location change, back to a new thing's
    // rectangle.
    EXPECT_EQ(thing->Location(), (TFloatRect{0, 0, 100, 100}));
    d.History.Undo();
    EXPECT_EQ(thing->Size(), 10);
    // Current counts the notes still applied: two of three undone leaves 1, the creation.
    EXPECT_EQ(d.History.Current(), 1);
    EXPECT_TRUE(d.History.RedoEnable());
    d.History.Redo();
    d.History.Redo();
    EXPECT_EQ(thing->Size(), 20);
    EXPECT_EQ(thing->Location(), (TFloatRect{1, 2, 3, 4}));
    EXPECT_FALSE(d.History.RedoEnable());
    d.History.Redo(); // nothing left: no event
    EXPECT_EQ(d.Actions, (std::vector<TFgeHistoryAction>{fha_Undo, fha_Undo, fha_Redo, fha_Redo}));
}

TEST(FgeHistory, AForceBracketMergesEveryChangeIntoOneNote) {
    TDesign d;
    TTestThing* thing = d.NewThing();
    // While Force is on, every change goes into one open note, so Count stays at 1 until it is
    // switched off.
    thing->SetForce(true);
    thing->SetSize(11);
    thing->SetSize(12);
    thing->SetAngle(3.0f);
    EXPECT_EQ(d.History.Count(), 1);
    thing->SetForce(false);
    ASSERT_EQ(d.History.Count(), 2);
    TFgeVariant undo, redo;
    // The merged note keeps the first old Size and the last new one: undo 10, the default, and
    // redo 12, skipping 11.
    ASSERT_TRUE(d.History.Notes(1).GetValue(*thing, "Size", undo, redo));
    EXPECT_EQ(undo, TFgeVariant(10));
    EXPECT_EQ(redo, TFgeVariant(12));
    d.History.Undo();
    EXPECT_EQ(thing->Size(), 10);
    EXPECT_EQ(thing->Angle(), 0.5f);
}

TEST(FgeHistory, AnEmptyChangeLeavesTheHistoryAsItWas) {
    TDesign d;
    d.NewThing();
    // A bracket opened on the root and closed without a change is dropped, so Count, Current and
    // ActiveNote are as before.
    ASSERT_TRUE(d.History.BeginChange(d.Root.get()));
    d.History.EndChange();
    EXPECT_EQ(d.History.Count(), 1);
    EXPECT_EQ(d.History.Current(), 1);
    EXPECT_EQ(d.History.ActiveNote(), nullptr);
}

TEST(FgeHistory, AbortRollsBackTheOpenChange) {
    TDesign d;
    TTestThing* thing = d.NewThing();
    ASSERT_TRUE(d.History.BeginChange(thing));
    thing->SetSize(50);
    thing->SetAngle(2.0f);
    // Rolls back both changes made since BeginChange, adds no note and leaves recording enabled.
    d.History.AbortChange();
    EXPECT_EQ(thing->Size(), 10);
    EXPECT_EQ(thing->Angle(), 0.5f);
    EXPECT_EQ(d.History.Count(), 1);
    EXPECT_TRUE(d.History.Enable());
}

TEST(FgeHistory, DeletionHidesAndUndoBringsBack) {
    TDesign d;
    TTestThing* thing = d.NewThing();
    thing->SetDelete(true);
    EXPECT_TRUE(thing->Delete());
    EXPECT_FALSE(thing->Visible());
    ASSERT_EQ(d.History.Count(), 2);
    // Recorded with the deletion, so that undo gives back the visibility the thing had.
    EXPECT_TRUE(d.History.Notes(1).GetValue(*thing, "Visible"));
    d.History.Undo();
    EXPECT_FALSE(thing->Delete());
    EXPECT_TRUE(thing->Visible());
    d.History.Redo();
    EXPECT_TRUE(thing->Delete());
    EXPECT_FALSE(thing->Visible());
    EXPECT_EQ(d.List->Count(), 1); // kept for undo
}

TEST(FgeHistory, UndoingACreationHidesItAndANewChangeFreesIt) {
    TDesign d;
    TTestThing* keep = d.NewThing();
    d.NewThing();
    ASSERT_EQ(d.List->Count(), 2);
    // The undone creation stays in the list but no longer counts as valid: Count 2, ValidCount 1.
    d.History.Undo();
    EXPECT_EQ(d.List->Count(), 2);
    EXPECT_EQ(d.List->ValidCount(), 1);
    keep->SetSize(1); // the undone creation is discarded from the redo end
    EXPECT_EQ(d.List->Count(), 1);
    EXPECT_EQ(d.List->Items(0), keep);
    // Two notes remain: keep's creation and its Size change.
    EXPECT_EQ(d.History.Count(), 2);
}

TEST(FgeHistory, TheDepthLimitFreesTheOldestDeletedObjects) {
    TDesign d;
    d.History.SetDepth(3);
    TTestThing* keep = d.NewThing();
    TTestThing* gone = d.NewThing();
    gone->SetDelete(true);
    // Notes: keep's creation, gone's creation, gone's deletion.
    EXPECT_EQ(d.History.Count(), 3);
    keep->SetSize(1); // the first creation leaves: nothing to free
    EXPECT_EQ(d.List->Count(), 2);
    // Gone's creation leaves here, but the deletion note still refers to gone, so it stays in the
    // list.
    keep->SetSize(2);
    keep->SetSize(3); // the deletion leaves: it can no longer be undone
    EXPECT_EQ(d.History.Count(), 3);
    ASSERT_EQ(d.List->Count(), 1);
    EXPECT_EQ(d.List->Items(0), keep);
}

TEST(FgeHistory, AnObjectFreedOutsideTheHistoryIsSkipped) {
    TDesign d;
    TTestThing* a = d.NewThing();
    TTestThing* b = d.NewThing();
    // One bracket on a changes both a and b, so its note targets both until b is freed.
    ASSERT_TRUE(d.History.BeginChange(a));
    a->SetSize(5);
    b->SetSize(6);
    d.History.EndChange();
    b->Free(); // by its owner's code, not by the history
    // Freeing b removed it from the note's targets, so undo and redo touch only a.
    EXPECT_EQ(d.History.Notes(d.History.Count() - 1).TargetList(), (std::vector<TFgeObject*>{a}));
    d.History.Undo();
    EXPECT_EQ(a->Size(), 10);
    d.History.Redo();
    EXPECT_EQ(a->Size(), 5);
}

TEST(FgeHistory, ObjectsOutliveTheirHistorySafely) {
    auto root = FgeCreateOwned<TTestThing>();
    TTestList* list;
    {
        // Destroyed at the end of this block while root and its list still live.
        TFgeHistory history;
        history.SetEnable(true);
        root->SetHistory(&history);
        list = TTestList::Create(root.get());
        TTestThing::Create(list)->SetSize(4);
        EXPECT_EQ(history.Count(), 2);
    }
    // Destroying the history detached root, so later edits find no history.
    EXPECT_EQ(root->History(), nullptr);
    static_cast<TTestThing*>(list->Items(0))->SetSize(5); // records nowhere
    FgeFree(list);
}

TEST(FgeHistory, GetValueOnlyAnswersUndoAndRedo) {
    TDesign d;
    TTestThing* thing = d.NewThing();
    thing->SetSize(3);
    // Note 1 holds only the Size change made just above.
    TFgeHistoryNote& note = d.History.Notes(1);
    TFgeVariant value = std::string("x");
    // The name-only form finds nothing under an unknown key and resets the variant to 0.
    EXPECT_FALSE(note.GetValue("nothing", fha_Undo, value));
    EXPECT_EQ(value, TFgeVariant(0));
    try {
        // Only fha_Undo and fha_Redo are accepted; fha_Apply throws EFgeError with the message
        // below.
        note.GetValue(*thing, "Size", fha_Apply, value);
        FAIL();
    } catch (const EFgeError& e) {
        EXPECT_STREQ(e.what(), "ERROR: HistoryNote.GetValue");
    }
    TFloatRect rect{9, 9, 9, 9};
    // A rectangle the note does not hold is reported missing and, unlike the variant, keeps the
    // values it came in with.
    EXPECT_FALSE(note.GetValue(*thing, "Location", fha_Undo, rect));
    EXPECT_EQ(rect, (TFloatRect{9, 9, 9, 9}));
}

TEST(FgeHistory, NothingIsRecordedWhileDisabled) {
    TDesign d;
    d.History.SetEnable(false);
    TTestThing* thing = d.NewThing();
    thing->SetSize(2);
    EXPECT_EQ(d.History.Count(), 0);
    d.History.SetEnable(true);
    thing->SetSize(3);
    EXPECT_EQ(d.History.Count(), 1);
    // Clear removes every note and resets Current to 0.
    d.History.Clear();
    EXPECT_EQ(d.History.Count(), 0);
    EXPECT_EQ(d.History.Current(), 0);
}

// Objects that the history holds for undo or redo, edited while a dropped note would free them:
// the history frees only what is still deleted and referred to by nothing it keeps, never an
// object in the middle of its own change (the tests run under AddressSanitizer).
TEST(FgeHistory, ObjectsHeldForUndoSurviveTheirOwnChanges) {
    // One scenario: a name for SCOPED_TRACE, the edit, and whether the thing ends visible.
    struct TCase {
        const char* Name;
        // Brings the object into the state under test and edits it.
        std::function<void(TDesign&, TTestThing*)> Edit;
        bool Visible;
    };
    const TCase cases[] = {
        {"an undone creation is moved",
         [](TDesign& d, TTestThing* t) {
             d.History.Undo();
             t->SetLocation({5, 5, 50, 50});
         },
         false},
        {"an undone creation is brought back",
         [](TDesign& d, TTestThing* t) {
             d.History.Undo();
             t->SetDelete(false);
         },
         true},
        {"a deleted object is edited while its deletion leaves the history",
         [](TDesign& d, TTestThing* t) {
             t->SetDelete(true);
             // With depth 5, five Size notes push the creation and the deletion out while the
             // thing is still deleted.
             for (int i = 0; i < d.History.Depth(); ++i)
                 t->SetSize(100 + i);
         },
         false},
        {"a restored object is edited until its deletion leaves the history",
         [](TDesign& d, TTestThing* t) {
             t->SetDelete(true);
             t->SetDelete(false);
             // Nine notes in all, so the creation, deletion and restoration all leave while the
             // thing is visible.
             for (int i = 0; i < d.History.Depth() + 1; ++i)
                 t->SetLocation({0, 0, float(10 + i), 10});
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDesign d;
        d.History.SetDepth(5);
        TTestThing* thing = d.NewThing();
        c.Edit(d, thing);
        // However the notes left, the thing is still the only item, neither freed nor duplicated.
        ASSERT_EQ(d.List->Count(), 1);
        EXPECT_EQ(d.List->Items(0), thing);
        EXPECT_EQ(thing->Visible(), c.Visible);
        EXPECT_EQ(thing->Delete(), !c.Visible);
        // The last edit is a note of its own that undoes and redoes on the living object.
        d.History.Undo();
        d.History.Redo();
        EXPECT_EQ(thing->Visible(), c.Visible);
    }
}
