/*
 * Checks the object model behind design objects: unique names from one counter, ownership through
 * object lists with index and z-order, deep or shallow clearing, nested update brackets with
 * levels, a construction that throws, assignment between objects and lists, and the class
 * registry. Objects are made with Create under an owner that holds them, and TFgeOwned holders
 * free the top-level ones when a test ends.
 */
#include <gtest/gtest.h>

#include "design/core/FgeObjectList2.h"
#include "design/core/tests/FgeTestClasses.h"

namespace {

// Reads the number after the last underscore of the unique name, as in 7 from TTestThing_7.
int NameNumber(const TFgeObject& Object) {
    const std::string& name = Object.UniqueName();
    return std::stoi(name.substr(name.rfind('_') + 1));
}

// A list owning four things; the fixture frees it.
struct TFourThings {
    TFgeOwned<TTestList> List = FgeCreateOwned<TTestList>();
    // Raw pointers into the list in creation order, so Items[i] starts at index i.
    TTestThing* Items[4];
    TFourThings() {
        for (auto& item : Items)
            item = TTestThing::Create(List.get());
    }
};

} // namespace

TEST(FgeObject, NamesCountAcrossClassesWithinTheRun) {
    auto a = FgeCreateOwned<TTestThing>();
    auto b = FgeCreateOwned<TTestThing>();
    auto c = FgeCreateOwned<TFgeObjectList>();
    EXPECT_EQ(a->UniqueName().rfind("TTestThing_", 0), 0u);
    // Names of every class come from one counter, so b's number follows a's and the list made next
    // takes the one after.
    EXPECT_EQ(NameNumber(*b), NameNumber(*a) + 1);
    EXPECT_EQ(c->UniqueName(), "TFgeObjectList_" + std::to_string(NameNumber(*b) + 1));
    // UniqueCounter holds the last number handed out.
    EXPECT_EQ(NameNumber(*c), UniqueCounter);
}

TEST(FgeObject, ObjectsJoinAndLeaveTheirOwnerList) {
    TFourThings f;
    EXPECT_EQ(f.List->Count(), 4);
    EXPECT_EQ(f.Items[2]->Index(), 2);
    EXPECT_EQ(f.Items[2]->Owner(), f.List.get());
    // Freeing an item takes it out of its owner's list and moves each later item down one index.
    f.Items[1]->Free();
    EXPECT_EQ(f.List->Count(), 3);
    EXPECT_EQ(f.Items[2]->Index(), 1);
    // FindIs returns the first matching item, by template or by class object, and null when none
    // matches.
    EXPECT_EQ(f.List->FindIs<TTestThing>(), f.Items[0]);
    EXPECT_EQ(f.List->FindIs(TFgeObject5::StaticClass()), f.Items[0]);
    EXPECT_EQ(f.List->FindIs<TFgeObjectList>(), nullptr);
}

TEST(FgeObject, IndexWithoutAnOwnerListIsMinusOne) {
    auto lone = FgeCreateOwned<TTestThing>();
    auto owner = FgeCreateOwned<TTestThing>();
    // Owned by a thing rather than a list, so like a lone object it has no index.
    TTestThing* owned = TTestThing::Create(owner.get());
    // Declared after owner, so this holder frees owned first.
    TFgeOwned<TTestThing> ownedHolder(owned);
    for (TTestThing* thing : {lone.get(), owned}) {
        EXPECT_EQ(thing->Index(), -1);
        // SetIndex and ToFront change nothing without an owner list.
        thing->SetIndex(3);
        thing->ToFront();
        EXPECT_EQ(thing->Index(), -1);
        EXPECT_FALSE(thing->IsFront());
        EXPECT_FALSE(thing->IsBack());
    }
}

TEST(FgeObject, ZOrderSkipsDeletedItems) {
    TFourThings f;
    // ToDown drops to the lowest live place, not one step.
    f.Items[2]->ToDown();
    EXPECT_EQ(f.Items[2]->Index(), 0);
    // The order becomes 2, 0, 1, 3.
    EXPECT_EQ(f.Items[0]->Index(), 1);

    TFourThings g;
    // Item 3, the topmost, is deleted but still in the list.
    g.Items[3]->SetDelete(true);
    EXPECT_FALSE(g.Items[2]->IsFront()); // only a deleted item lies above
    EXPECT_TRUE(g.Items[2]->IsBack());
    g.Items[2]->ToUp(); // nothing live above: stays
    EXPECT_EQ(g.Items[2]->Index(), 2);
    // Item 0 steps over item 1, one place only: order 1, 0, 2, 3.
    g.Items[0]->ToUp();
    EXPECT_EQ(g.Items[0]->Index(), 1);
    // ToFront takes the last index, 3, above the deleted item.
    g.Items[1]->ToFront();
    EXPECT_EQ(g.Items[1]->Index(), 3);
    g.Items[1]->ToBack();
    EXPECT_EQ(g.Items[1]->Index(), 0);
    // ValidCount leaves out the deleted item.
    EXPECT_EQ(g.List->ValidCount(), 3);
}

TEST(FgeObject, ClearFreesTheWholeTreeOrLeavesItemsAlive) {
    auto root = FgeCreateOwned<TFgeObjectList>();
    for (int i = 0; i < 3; ++i) {
        // Each sub-list owns a thing and a nested list, so Clear(true) frees three levels.
        TFgeObjectList* sub = TFgeObjectList::Create(root.get());
        TTestThing::Create(sub);
        TFgeObjectList::Create(sub);
    }
    root->Clear(true); // the leak checker sees anything left behind
    EXPECT_EQ(root->Count(), 0);

    TFourThings f;
    auto selection = FgeCreateOwned<TFgeObjectList>();
    for (TTestThing* item : f.Items)
        selection->Add(item);
    // Clear(false) only empties the list; the items keep their owner.
    selection->Clear(false);
    EXPECT_EQ(selection->Count(), 0);
    EXPECT_EQ(f.List->Count(), 4);
    EXPECT_EQ(f.Items[3]->Owner(), f.List.get());

    // Freeing items a list only refers to ends too: each leaves its own owner.
    for (TTestThing* item : f.Items)
        selection->Add(item);
    selection->Clear(true);
    EXPECT_EQ(f.List->Count(), 0);
}

TEST(FgeObject, UnmatchedEndUpdateThrowsWithTheLevelsName) {
    auto thing = FgeCreateOwned<TTestThing>();
    auto list = FgeCreateOwned<TTestList>();
    thing->BeginUpdate();
    thing->EndUpdate(0);
    try {
        thing->EndUpdate(0);
        FAIL();
    } catch (const EFgeError& e) {
        // The message carries TFgeObject2 here and TFgeObjectList2 for a list, not the object's
        // own class name.
        EXPECT_STREQ(e.what(), "ERROR: TFgeObject2.EndUpdate");
    }
    // The failing call still took the count down, to -1.
    EXPECT_EQ(thing->UpdateCount(), -1);
    try {
        list->EndUpdate(0);
        FAIL();
    } catch (const EFgeError& e) {
        EXPECT_STREQ(e.what(), "ERROR: TFgeObjectList2.EndUpdate");
    }
}

TEST(FgeObject, UpdatesTravelUpUnlessAnOwnerIsInsideItsBracket) {
    auto list = FgeCreateOwned<TTestList>();
    TTestThing* thing = TTestThing::Create(list.get());
    // A new visible object updates once at the end of its construction, and its owner with it.
    EXPECT_EQ(thing->Updates, 1);
    EXPECT_EQ(thing->UpdateLevels.back(), 2);
    EXPECT_EQ(list->Updates, 1);

    thing->BeginUpdate();
    thing->BeginUpdate();
    // The inner end only records its level; nothing updates until the outermost EndUpdate.
    thing->EndUpdate(1);
    EXPECT_EQ(thing->Updates, 1);
    thing->EndUpdate(0);
    EXPECT_EQ(thing->Updates, 2);
    EXPECT_EQ(thing->UpdateLevels.back(), 1); // the highest level of the bracket
    // The level is reset once the update has run.
    EXPECT_EQ(thing->UpdateLevel(), 0);
    EXPECT_EQ(list->Updates, 2);

    list->BeginUpdate();
    // The thing updates, but while the list is inside its own bracket the update stops there until
    // the list's EndUpdate.
    thing->SetSize(99);
    EXPECT_EQ(thing->Updates, 3);
    EXPECT_EQ(list->Updates, 2);
    list->EndUpdate(0);
    EXPECT_EQ(list->Updates, 3);
}

TEST(FgeObject, AFailedConstructionFreesTheObjectAfterAfterConstruct) {
    auto list = FgeCreateOwned<TFgeObjectList>();
    const int before = TTestBroken::AfterConstructs;
    // The throwing construction still ran AfterConstruct once, and the object left the list.
    EXPECT_THROW(TTestBroken::Create(list.get()), EFgeError);
    EXPECT_EQ(TTestBroken::AfterConstructs, before + 1);
    EXPECT_EQ(list->Count(), 0);
}

TEST(FgeObject, AssigningAListCopiesItemsOfTheirOwnClass) {
    // Registration lets Assign make copies by class name.
    RegisterTestClasses();
    auto source = FgeCreateOwned<TFgeObjectList>();
    TTestThing::Create(source.get())->SetSize(7);
    TTestUnregistered::Create(source.get());
    auto copy = FgeCreateOwned<TFgeObjectList>();
    TTestThing::Create(copy.get()); // replaced by the copy
    copy->Assign(source.get());
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_EQ(static_cast<TTestThing*>(copy->Items(0))->Size(), 7);
    // The copy is a new object carrying the source's Size.
    EXPECT_NE(copy->Items(0), source->Items(0));
    // An unregistered item is still copied as its own class and owned by copy.
    EXPECT_EQ(copy->Items(1)->ClassName(), "TTestUnregistered");
    EXPECT_EQ(copy->Items(1)->Owner(), copy.get());
}

TEST(FgeObject, AssignRespectsTheTargetsLevels) {
    auto from = FgeCreateOwned<TTestThing>();
    from->SetVisible(false);
    from->SetSize(3);
    auto to = FgeCreateOwned<TTestThing>();
    auto plain = FgeCreateOwned<TFgeObject>();
    // A target without the visibility level keeps Visible; the test class copies Size anyway.
    to->Assign(from.get(), plain.get());
    EXPECT_TRUE(to->Visible());
    EXPECT_EQ(to->Size(), 3);
    // Without a levels object the target's own levels apply, so Visible is copied too.
    to->Assign(from.get());
    EXPECT_FALSE(to->Visible());
}

TEST(FgeObject, SortPutsTheLatestInItsOwnListFirst) {
    TFourThings f;
    auto selection = FgeCreateOwned<TFgeObjectList>();
    // Added in index order 1, 3, 0, 2; Sort orders by index in the owner list, highest first,
    // giving 3, 2, 1, 0.
    for (int i : {1, 3, 0, 2})
        selection->Add(f.Items[i]);
    selection->Sort();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(selection->Items(i), f.Items[3 - i]);
    // Emptied without freeing; the items stay owned by f.List.
    selection->Clear(false);
}

TEST(FgeClassRegistry, LooksUpExactNamesOfTheExpectedKind) {
    RegisterTestClasses();
    EXPECT_EQ(FindFgeClass("TTestThing"), &TTestThing::StaticClass());
    // Lookup is exact: a lower-case name and an unregistered class both give null.
    EXPECT_EQ(FindFgeClass("ttestthing"), nullptr);
    EXPECT_EQ(FindFgeClass("TTestUnregistered"), nullptr);
    EXPECT_EQ(FindFgeClassOf("TTestThing", TFgeObject5::StaticClass()), &TTestThing::StaticClass());
    // FindFgeClassOf also checks the kind, and gives null for TTestList asked as a TFgeObject5.
    EXPECT_EQ(FindFgeClassOf("TTestList", TFgeObject5::StaticClass()), nullptr);
    // Registered, but no design object: never made from stored data.
    ASSERT_NE(FindFgeClass("TFgeHistory"), nullptr);
    EXPECT_EQ(FindFgeClassOf("TFgeHistory", TFgeObject::StaticClass()), nullptr);
    // Creating a registered class that makes no design object throws.
    EXPECT_THROW(FindFgeClass("TFgeHistory")->Create(nullptr), EFgeError);
}
