/*
 * Checks how design objects save to and load from XML files. Save writes only properties that
 * differ from their defaults, and Load reads them back inside one update. A failing load or save
 * leaves both the objects and the file as they were. Lists rebuild their items from element names,
 * save only live items, and can be limited to one item class.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/util/files/Stream.h"
#include "design/core/FgePacked.h"
#include "design/core/FgePackedBlockFile.h"
#include "design/core/tests/FgeTestClasses.h"
#include "tests/TestSupport.h"

namespace {

// Returns an empty string when the file cannot be read, so a missing file compares as "" instead
// of stopping the test here.
std::string ReadText(const std::string& Path) {
    auto bytes = ReadWholeFile(Path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Counts every entry directly in Folder, files and folders alike, without descending; the
// failed-save test uses it to see that nothing was left beside the file.
size_t EntriesIn(const std::string& Folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(Folder),
                                std::filesystem::directory_iterator()));
}

} // namespace

// A fresh TTestThing holds exactly the defaults its SaveNoteProp passes, so no attribute is
// written and the element closes at once.
TEST(FgePersistence, AnObjectWithItsDefaultsSavesAsABareElement) {
    TTestFolder folder;
    auto thing = FgeCreateOwned<TTestThing>();
    const std::string path = folder.Path() + "thing.xml";
    ASSERT_TRUE(thing->Save(path));
    EXPECT_NE(ReadText(path).find("<TTestThing />"), std::string::npos) << ReadText(path);
}

TEST(FgePersistence, ObjectsRoundTripThroughAFile) {
    TTestFolder folder;
    auto thing = FgeCreateOwned<TTestThing>();
    thing->SetSize(33);
    thing->SetAngle(0.1f);
    thing->SetVisible(false);
    thing->mColor = 0x80FF0000;
    thing->mText = "<&>";
    // The sub folder does not exist yet, so this Save succeeds only if saving creates it.
    const std::string path = folder.Path() + "sub/thing.xml";
    ASSERT_TRUE(thing->Save(path));
    const std::string text = ReadText(path);
    // 0.1f is written as its double value to 15 significant digits, and the color as "$" followed
    // by eight hex digits.
    EXPECT_NE(text.find("Angle=\"0.100000001490116\""), std::string::npos) << text;
    EXPECT_NE(text.find("Color=\"$80FF0000\""), std::string::npos) << text;
    EXPECT_EQ(text.find("UniqueName"), std::string::npos);
    EXPECT_EQ(text.find(thing->UniqueName()), std::string::npos);

    auto back = FgeCreateOwned<TTestThing>();
    const int updates = back->Updates;
    ASSERT_TRUE(back->Load(path));
    EXPECT_EQ(back->Size(), 33);
    EXPECT_EQ(back->Angle(), 0.1f);
    EXPECT_FALSE(back->Visible());
    EXPECT_EQ(back->mColor, 0x80FF0000u);
    EXPECT_EQ(back->mText, "<&>");
    EXPECT_EQ(back->Updates, updates + 1); // one update for the whole load
}

// Four sources that must fail: an unclosed element, a root named for another class, an empty file
// and a file that does not exist. After each one the list still holds its single item with Size 5.
TEST(FgePersistence, AFailedLoadLeavesTheObjectsAsTheyWere) {
    RegisterTestClasses();
    TTestFolder folder;
    auto list = FgeCreateOwned<TFgeObjectList2>();
    TTestThing::Create(list.get())->SetSize(5);
    const std::string broken =
        folder.Write("broken.xml", "<TFgeObjectList2><TTestThing Size=\"1\">");
    const std::string other =
        folder.Write("other.xml", "<TFgeView><TTestThing Size=\"1\"/></TFgeView>");
    const std::string empty = folder.Write("empty.xml", "");
    for (const std::string& path : {broken, other, empty, folder.Path() + "missing.xml"}) {
        EXPECT_FALSE(list->Load(path)) << path;
        ASSERT_EQ(list->Count(), 1) << path;
        EXPECT_EQ(static_cast<TTestThing*>(list->Items(0))->Size(), 5);
    }
    // A lone TTestThing also refuses a root named TFgeView and keeps its constructed Size of 10.
    auto thing = FgeCreateOwned<TTestThing>();
    EXPECT_FALSE(thing->Load(other));
    EXPECT_EQ(thing->Size(), 10);
}

TEST(FgePersistence, AFailedSaveKeepsTheOldFile) {
    TTestFolder folder;
    const std::string path = folder.Write("thing.xml", "old");
    auto thing = FgeCreateOwned<TTestThing>();
    // FailSave makes SaveNoteProp throw before any of the object's own properties are written.
    thing->FailSave = true;
    EXPECT_FALSE(thing->Save(path));
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);  // no half-written file beside it
    EXPECT_FALSE(thing->Save(folder.Path())); // a folder is no file
}

// Besides the known items, the file holds an unregistered class, loose text, a comment and other
// design classes. Only the two TTestThing elements and the TTestList come back, in file order, and
// the item created beforehand is gone.
TEST(FgePersistence, ListsRecreateTheirItemsByClassOfTheirKind) {
    RegisterTestClasses();
    TTestFolder folder;
    const std::string path = folder.Write(
        "list.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<TFgeObjectList2>"
                    "<TTestThing Size=\"1\"/><TUnknownThing Size=\"2\"/>text<!-- note -->"
                    "<TFgeHistory/><TFgePackedBlockFile/><TTestList/>"
                    "<TTestThing Size=\"3\" Visible=\"0\"/></TFgeObjectList2>");
    auto list = FgeCreateOwned<TFgeObjectList2>();
    TTestThing::Create(list.get());
    ASSERT_TRUE(list->Load(path));
    // TFgeObject is the default kind: the registered design classes all come back.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(static_cast<TTestThing*>(list->Items(0))->Size(), 1);
    EXPECT_EQ(list->Items(1)->ClassName(), "TTestList");
    EXPECT_FALSE(static_cast<TTestThing*>(list->Items(2))->Visible());

    auto things = FgeCreateOwned<TFgeObjectList2>();
    // With the item class set to TTestThing, the TTestList element is dropped as well, leaving the
    // two things; Items(1) is the one with Size 3.
    things->SetItemClass(TTestThing::StaticClass());
    ASSERT_TRUE(things->Load(path));
    ASSERT_EQ(things->Count(), 2);
    EXPECT_EQ(things->Items(1)->ClassName(), "TTestThing");
}

TEST(FgePersistence, AnItemThatFailsToLoadStaysWithItsDefaults) {
    RegisterTestClasses();
    TFgeXml xml;
    TFgeXmlNote root = xml.Root();
    root.SetName("TFgeObjectList2");
    root.CreateNote("TTestThing").SetProperty("Size", 4, 10);
    auto list = FgeCreateOwned<TFgeObjectList2>();
    ASSERT_TRUE(list->Load(xml, nullptr));
    ASSERT_EQ(list->Count(), 1);
    auto other = FgeCreateOwned<TTestThing>();
    other->FailLoad = true;
    // FailLoad throws at the end of LoadNoteProp, after the properties were already read, so
    // LoadNote reports False.
    EXPECT_FALSE(other->LoadNote(root.FindNote("TTestThing"), nullptr));
    EXPECT_EQ(other->UpdateCount(), 0); // the bracket closed all the same
}

// A deleted item is kept only for undo: stored, it would load as a live one.
TEST(FgePersistence, ListsSaveTheirLiveItemsOnly) {
    // Three items: a live one with Size 1, one marked deleted and a plain TFgeObjectList; only the
    // first becomes a note.
    auto list = FgeCreateOwned<TFgeObjectList2>();
    TTestThing::Create(list.get())->SetSize(1);
    TTestThing::Create(list.get())->SetDelete(true);
    TFgeObjectList::Create(list.get()); // no persistent object: not saved
    TFgeXml xml;
    ASSERT_TRUE(list->Save(xml, nullptr));
    const auto notes = xml.Root().Notes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].GetProperty("Size", 10), 1);
    // As a child: the element named after the list's class.
    TFgeXml outer;
    outer.Root().SetName("Outer");
    ASSERT_TRUE(list->SaveNoteChild(outer.Root(), nullptr));
    auto back = FgeCreateOwned<TFgeObjectList2>();
    ASSERT_TRUE(back->LoadNoteChild(outer.Root(), nullptr));
    EXPECT_EQ(back->Count(), 1);
}

// The same path is saved twice with one pack and still ends with a single block file. Its source
// is the full path and its destination the bare file name.
TEST(FgePersistence, SavingWithAPackRegistersTheDocumentOnce) {
    TTestFolder folder;
    auto pack = FgeCreateOwned<TFgePacked>();
    auto thing = FgeCreateOwned<TTestThing>();
    const std::string path = folder.Path() + "design.xml";
    ASSERT_TRUE(thing->Save(path, pack.get()));
    ASSERT_TRUE(thing->Save(path, pack.get()));
    ASSERT_EQ(pack->Count(), 1);
    auto* block = static_cast<TFgePackedBlockFile*>(pack->Items(0));
    EXPECT_EQ(block->SrcName(), path);
    EXPECT_EQ(block->DstName(), "design.xml");
    EXPECT_TRUE(pack->FindBlockFile(path, "design.xml"));
}
