#include <gtest/gtest.h>

#include <sys/stat.h>

#include "design/graphics/FgeGraphic.h"
#include "design/graphics/paint/FgeGradient.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"
#include "tests/TestSupport.h"

namespace {

// An owner that records the levels of its updates.
class TOwner : public TFgeGraphic {
    FGE_CLASS(TOwner, TFgeGraphic)
  public:
    std::vector<int> Levels;

  protected:
    void Update() override { Levels.push_back(UpdateLevel()); }
};

void SaveGradientFile(const std::string& path, TArrayOfColor32 colors, const std::string& next) {
    auto g = FgeCreateOwned<TFgeGradient>();
    g->SetColors(colors);
    g->SetStyle(TFgeGradientStyle::gsDiamond);
    ASSERT_TRUE(g->TFgeGradientData::Save(path, nullptr));
    if (!next.empty()) {
        // The name of the next file, written straight into the note.
        auto text = ReadWholeFile(path);
        ASSERT_TRUE(text.Ok());
        std::string s(text->begin(), text->end());
        s.replace(s.find("<TFgeGradient"), 13, "<TFgeGradient FileName=\"" + next + "\"");
        ASSERT_TRUE(WriteWholeFile(path, s.data(), s.size()).Ok());
    }
}

} // namespace

TEST(FgeGradient, StopsAndTheirText) {
    auto g = FgeCreateOwned<TFgeGradient>();
    EXPECT_EQ(g->AddColor(255, 0, 0), 0);
    EXPECT_EQ(g->AddColor(), 1);
    EXPECT_EQ(FgeColorsText(g->Colors()), "$FFFF0000;$00000000;");
    EXPECT_EQ(FgeColorsFromText(" $FF00FF00; 255 ;;"), (TArrayOfColor32{0xFF00FF00, 255}));
    EXPECT_THROW(FgeColorsFromText("$FF00FF00;green;"), EFgeError);
    g->RemoveColor(7); // past the end: the last goes
    EXPECT_EQ(g->Colors(), (TArrayOfColor32{0xFFFF0000}));
    g->RemoveColor(0);
    g->RemoveColor(0);
    EXPECT_TRUE(g->Colors().empty());
    // One stop draws nothing.
    g->AddColor(1, 2, 3);
    TBitmap32 b = SizedBitmap(8, 8, 0xFF445566);
    g->Draw(b);
    EXPECT_EQ(b.Pixel(3, 3), 0xFF445566u);
}

TEST(FgeGradient, NotesRoundTripAndBadStopsFailTheLoad) {
    auto g = FgeCreateOwned<TFgeGradient>();
    EXPECT_NE(NoteText(*g).find("<TFgeGradient />"), std::string::npos);
    g->SetColors({0x80FF0000, 0xFF0000FF});
    g->SetStyle(TFgeGradientStyle::gsRadialTL);
    g->SetShift(0.5f);
    g->SetAngle(30);
    g->SetReverse(true);
    std::string first;
    EXPECT_EQ(NoteRoundTrip(*g, &first), first);
    EXPECT_NE(first.find(">$80FF0000;$FF0000FF;<"), std::string::npos) << first;
    EXPECT_NE(first.find("Style=\"5\""), std::string::npos) << first;
    TFgeXml xml;
    ASSERT_TRUE(
        xml.LoadFromBytes(Bytes("<TFgeGradient Style=\"3\">$FF000000;oops;</TFgeGradient>")));
    auto bad = FgeCreateOwned<TFgeGradient>();
    EXPECT_FALSE(bad->Load(xml, nullptr));
}

TEST(FgeGradient, ChangesUndoAndRaiseTheOwnersLevel) {
    TFgeTestDesign design;
    auto owner = design.NewRoot<TOwner>();
    TFgeGradient* g = TFgeGradient::Create(owner.get());
    owner->Levels.clear();
    g->SetColors({0xFF000000, 0xFFFFFFFF});
    g->SetStyle(TFgeGradientStyle::gsArrowU);
    EXPECT_EQ(owner->Levels, (std::vector<int>{2, 2}));
    design.History.Undo();
    EXPECT_EQ(g->Style(), TFgeGradientStyle::gsLinearH);
    design.History.Undo();
    EXPECT_TRUE(g->Colors().empty());
    design.History.Redo();
    EXPECT_EQ(g->Colors(), (TArrayOfColor32{0xFF000000, 0xFFFFFFFF}));
    // Emptying is one change.
    g->SetShift(3);
    const int notes = design.History.Count();
    g->Empty();
    EXPECT_EQ(design.History.Count(), notes + 1);
    design.History.Undo();
    EXPECT_EQ(g->Shift(), 3);
    EXPECT_EQ(g->Colors().size(), 2u);
    FgeFree(g);
}

// A gradient file's settings replace the current ones; only the name's change is recorded.
TEST(FgeGradient, FilesLoadOverTheSettings) {
    TTestFolder folder;
    const std::string path = folder.Path() + "warm.xml";
    SaveGradientFile(path, {0xFFFF0000, 0xFFFFFF00}, "");
    TFgeTestDesign design;
    auto g = design.NewRoot<TFgeGradient>();
    g->SetFileName(path);
    EXPECT_EQ(g->Colors(), (TArrayOfColor32{0xFFFF0000, 0xFFFFFF00}));
    EXPECT_EQ(g->Style(), TFgeGradientStyle::gsDiamond);
    EXPECT_EQ(design.History.Count(), 1);
    // A name without a title is no name; an empty name loads nothing and keeps the settings.
    g->SetFileName(folder.Path() + ".xml");
    EXPECT_EQ(g->FileName(), "");
    EXPECT_EQ(g->Colors().size(), 2u);
    // A file that cannot be read empties the gradient.
    g->SetFileName(folder.Path() + "missing.xml");
    EXPECT_TRUE(g->Colors().empty());
    g->SetFileName(path);
    EXPECT_EQ(g->Colors().size(), 2u);
    // Undo reloads the name it restores.
    design.History.Undo();
    EXPECT_EQ(g->FileName(), folder.Path() + "missing.xml");
    EXPECT_TRUE(g->Colors().empty());
}

// Only regular files are read: a pipe in the file's place would never end the read.
TEST(FgeGradient, OnlyRegularFilesAreRead) {
    TTestFolder folder;
    const std::string pipe = folder.Path() + "pipe.xml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto g = FgeCreateOwned<TFgeGradient>();
    g->SetColors({1, 2});
    g->SetFileName(pipe);
    EXPECT_TRUE(g->Colors().empty());
    g->SetColors({1, 2});
    g->SetFileName(folder.Path().substr(0, folder.Path().size() - 1)); // the folder itself
    EXPECT_TRUE(g->Colors().empty());
}

// Files that name each other stop at the first file read a second time.
TEST(FgeGradient, FilesNamingEachOtherStopAtTheSecondVisit) {
    TTestFolder folder;
    const std::string a = folder.Path() + "a.xml", b = folder.Path() + "b.xml";
    SaveGradientFile(a, {0xFF000001, 0xFF000002}, b);
    SaveGradientFile(b, {0xFF0000B1, 0xFF0000B2}, a);
    auto g = FgeCreateOwned<TFgeGradient>();
    g->SetFileName(a);
    EXPECT_EQ(g->Colors(), (TArrayOfColor32{0xFF0000B1, 0xFF0000B2}));
    const std::string self = folder.Path() + "self.xml";
    SaveGradientFile(self, {0xFF0000C1, 0xFF0000C2}, self);
    auto h = FgeCreateOwned<TFgeGradient>();
    EXPECT_TRUE(h->Load(self, nullptr));
    EXPECT_EQ(h->Colors(), (TArrayOfColor32{0xFF0000C1, 0xFF0000C2}));
}
