/*
 * Checks the print and page formats: clamping of sizes, margins and grid, and their default
 * values. It also checks undo of each setting in order, the pages-size notice sent to an owner
 * that implements TFgePagesSizer, and note round trips, including fractional resolutions and
 * partial page notes.
 */
#include <gtest/gtest.h>

#include "design/graphics/FgeFormatPrint.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"
#include "tests/TestSupport.h"

namespace {

// An owner that takes new page sizes, as the view does.
class TSizer : public TFgeObject4, public TFgePagesSizer {
    FGE_CLASS(TSizer, TFgeObject4)
  public:
    // Each size the format pushes to its owner is recorded, so the test can count the notices.
    std::vector<TFloatPoint> Sizes;
    void SetPagesSize(TFloatPoint Size) override { Sizes.push_back(Size); }
};

} // namespace

TEST(FgeFormat, SettingsAreClamped) {
    auto format = FgeCreateOwned<TFgeFormatPrint>();
    EXPECT_EQ(format->FormatName(), "");
    format->SetPaperSize({-5, 20000});
    // Paper sizes are clamped to 0 through 10000 in each axis, and grid sizes to at most 1000.
    EXPECT_EQ(format->PaperSize(), (TFloatPoint{0, 10000}));
    format->SetGridSize({2000, 10});
    EXPECT_EQ(format->GridSize(), (TFloatPoint{1000, 10}));
    format->SetMargin({-1, 5, 20000, 3});
    // Each margin side is clamped to 0 through 10000 on its own.
    EXPECT_EQ(format->Margin(), (TFloatRect{0, 5, 10000, 3}));
    format->SetSize({-1, 700});
    EXPECT_EQ(format->Size(), (TFloatPoint{0, 700}));
    auto page = FgeCreateOwned<TFgeFormatPage>();
    // A page format starts as "Standart" at 800 x 600, while a print format starts with an empty
    // name.
    EXPECT_EQ(page->FormatName(), "Standart");
    EXPECT_EQ(page->Size(), (TFloatPoint{800, 600}));
}

TEST(FgeFormat, ChangesUndoAndRedo) {
    TFgeTestDesign design;
    auto format = design.NewRoot<TFgeFormatPrint>();
    format->SetDpi(300);
    format->SetUnits(TFgeUnits::u_Mm);
    format->SetMargin({1, 2, 3, 4});
    format->SetProducerName("Maker");
    design.History.Undo();
    EXPECT_EQ(format->ProducerName(), "");
    design.History.Undo();
    // Each undo restores one setting, newest first: the default margin is 5 on every side, units
    // are pixels and the resolution is 96.
    EXPECT_EQ(format->Margin(), (TFloatRect{5, 5, 5, 5}));
    design.History.Undo();
    EXPECT_EQ(format->Units(), TFgeUnits::u_Px);
    design.History.Undo();
    EXPECT_EQ(format->Dpi(), 96);
    design.History.Redo();
    EXPECT_EQ(format->Dpi(), 300);
}

TEST(FgeFormat, ASizeChangeResizesThePagesOfAViewOnly) {
    auto view = FgeCreateOwned<TSizer>();
    TFgeFormatPage* format = TFgeFormatPage::Create(view.get());
    format->SetSize({1000, 700});
    // The repeat changes nothing, so only one size reaches the owner.
    format->SetSize({1000, 700});
    EXPECT_EQ(view->Sizes, (std::vector<TFloatPoint>{{1000, 700}}));
    FgeFree(format);
}

// A resolution with a fraction survives a save and a load: it is read in the form it is written.
TEST(FgeFormat, NotesRoundTrip) {
    auto format = FgeCreateOwned<TFgeFormatPrint>();
    EXPECT_NE(NoteText(*format).find("<TFgeFormatPrint />"), std::string::npos)
        << NoteText(*format);
    for (const float dpi : {300.0f, 72.5f}) {
        format->SetDpi(dpi);
        TFgeXml xml;
        ASSERT_TRUE(format->Save(xml, nullptr));
        auto back = FgeCreateOwned<TFgeFormatPrint>();
        ASSERT_TRUE(back->Load(xml, nullptr));
        // Both 300 and 72.5 come back exactly; a fractional value is neither rounded nor truncated
        // on the way.
        EXPECT_EQ(back->Dpi(), dpi);
    }
    format->SetFormatName("A4");
    format->SetSize({210, 297});
    format->SetProducerName("P");
    format->SetModelName("M");
    format->SetPaperSize({100, 200});
    format->SetGridSize({5, 5});
    format->SetMargin({1, 2, 3, 4});
    format->SetBorder({0, 2});
    format->SetUnits(TFgeUnits::u_Inch);
    EXPECT_NOTES_ROUND_TRIP(*format);
    // A page note without a format name reads an empty name.
    auto page = FgeCreateOwned<TFgeFormatPage>();
    TFgeXml xml;
    ASSERT_TRUE(xml.LoadFromBytes(Bytes("<TFgeFormatPage Size.X=\"5\"/>")));
    ASSERT_TRUE(page->Load(xml, nullptr));
    EXPECT_EQ(page->FormatName(), "");
    // Only X is given, so Y keeps the default 600, and the missing name loads as empty rather than
    // as the default.
    EXPECT_EQ(page->Size(), (TFloatPoint{5, 600}));
}
