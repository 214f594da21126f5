// Centring the selected layers in a rectangle and aligning them among themselves.
#include "design/page/tests/FgePageTestSupport.h"

#include "design/page/layers/FgeLayerBitmap.h"
#include "design/page/tests/FgeSampleDesign.h"
#include "tests/TestSupport.h"

namespace {

struct TAlignCase {
    const char* Name;
    TFgeViewLayerAlign Mode;
    TFloatRect A, B;
};

TEST(FgeViewAlign, SelectedLayersAlignOnTheirCommonBoundsInOneStep) {
    // A at (10, 20, 40, 40), B at (60, 50, 120, 100): the union is (10, 20, 120, 100); widths
    // 30 and 60, heights 20 and 50.
    const TAlignCase cases[] = {
        {"left", vla_Left, {10, 20, 40, 40}, {10, 50, 70, 100}},
        {"right", vla_Right, {90, 20, 120, 40}, {60, 50, 120, 100}},
        {"top", vla_Top, {10, 20, 40, 40}, {60, 20, 120, 70}},
        {"bottom", vla_Bottom, {10, 80, 40, 100}, {60, 50, 120, 100}},
        {"narrowest", vla_MinWidth, {10, 20, 40, 40}, {60, 50, 90, 100}},
        {"widest", vla_MaxWidth, {10, 20, 70, 40}, {60, 50, 120, 100}},
        {"lowest", vla_MinHeight, {10, 20, 40, 40}, {60, 50, 120, 70}},
        {"highest", vla_MaxHeight, {10, 20, 40, 70}, {60, 50, 120, 100}},
    };
    for (const TAlignCase& c : cases) {
        TFgeTestView t;
        auto* a = TFgeLayerBitmap::Create(&t.Page());
        auto* b = TFgeLayerBitmap::Create(&t.Page());
        a->SetLocation({10, 20, 40, 40});
        b->SetLocation({60, 50, 120, 100});
        t.View->SelectLayer(a, false);
        t.View->SelectLayer(b, true);
        const int notes = t.History().Count();
        t.View->LayerAlign({}, c.Mode);
        ExpectRectNear(a->Location(), c.A, 1e-4f, c.Name);
        ExpectRectNear(b->Location(), c.B, 1e-4f, c.Name);
        EXPECT_EQ(t.History().Count(), notes + 1) << c.Name;
        t.History().Undo();
        ExpectRectNear(a->Location(), {10, 20, 40, 40}, 1e-4f, c.Name);
        ExpectRectNear(b->Location(), {60, 50, 120, 100}, 1e-4f, c.Name);
        t.History().Redo();
        ExpectRectNear(a->Location(), c.A, 1e-4f, c.Name);
        ExpectRectNear(b->Location(), c.B, 1e-4f, c.Name);
    }
}

TEST(FgeViewAlign, CentringMovesTheSelectionAsOneAlongTheChosenAxes) {
    struct TCase {
        TFgeViewLayerCenter Mode;
        TFloatPoint Shift;
    } cases[] = {{vlc_Vertical, {0, 15}}, {vlc_Horizontal, {35, 0}}, {vlc_Absolute, {35, 15}}};
    for (const TCase& c : cases) {
        TFgeTestView t;
        auto* a = TFgeLayerBitmap::Create(&t.Page());
        auto* b = TFgeLayerBitmap::Create(&t.Page());
        a->SetLocation({10, 20, 40, 40});
        b->SetLocation({60, 50, 120, 100});
        t.View->SelectLayer(a, false);
        t.View->SelectLayer(b, true);
        // The union's centre (65, 60) goes to the page's centre (100, 75).
        const int notes = t.History().Count();
        t.View->LayerCenter({0, 0, 200, 150}, c.Mode);
        const auto expect = [&] {
            ExpectRectNear(a->Location(), FgeOffsetRect({10, 20, 40, 40}, c.Shift.X, c.Shift.Y),
                           1e-4f);
            ExpectRectNear(b->Location(), FgeOffsetRect({60, 50, 120, 100}, c.Shift.X, c.Shift.Y),
                           1e-4f);
        };
        expect();
        EXPECT_EQ(t.History().Count(), notes + 1);
        t.History().Undo();
        ExpectRectNear(a->Location(), {10, 20, 40, 40}, 1e-4f);
        ExpectRectNear(b->Location(), {60, 50, 120, 100}, 1e-4f);
        t.History().Redo();
        expect();
    }
}

TEST(FgeViewAlign, TurnedLayersAlignByTheirTurnedBounds) {
    TFgeTestView t;
    auto* a = TFgeLayerBitmap::Create(&t.Page());
    auto* b = TFgeLayerBitmap::Create(&t.Page());
    a->SetLocation({10, 20, 50, 40});
    a->SetAngle(90);
    b->SetLocation({60, 50, 120, 100});
    t.View->SelectLayer(a, false);
    t.View->SelectLayer(b, true);
    // A turned upright spans 20 .. 40 across: the common left edge is its own, and B's visible
    // left edge joins it.
    t.View->LayerAlign({}, vla_Left);
    EXPECT_NEAR(a->BoundPosition().Left, 20, 1e-4f);
    EXPECT_NEAR(b->BoundPosition().Left, 20, 1e-4f);
    t.View->LayerAlign({}, vla_Bottom);
    EXPECT_NEAR(a->BoundPosition().Bottom, 100, 1e-4f);
    EXPECT_NEAR(b->BoundPosition().Bottom, 100, 1e-4f);
}

// A logo keeping the proportions of its 40 x 30 picture, fitted at (60, 36, 88, 57): turned, the
// width of its bounds is no longer its own, and aligning it to them leaves it unfitted, sometimes
// by less than a rendering notices.
struct TTurnedLogo {
    TTestFolder Folder;
    TFgeTestView T;
    TFgeLayerLogo* Logo;
    TTurnedLogo() : Logo(TFgeLayerLogo::Create(&T.Page())) {
        Logo->Image()->SetFileName(WriteQuartersPicture(Folder.Path() + "quarters.png"));
        Logo->SetLocation({60, 36, 88, 57});
        T.View->SelectLayer(Logo, false);
        T.History().Clear();
    }
};

TEST(FgeViewAlign, RedoGivesBackWhatTheAlignmentMadeOfAPictureKeepingItsProportions) {
    TTurnedLogo t;
    // Turns where some alignment changes the width or the height by less than half a unit, and
    // turns where none does.
    for (const int angle : {0, 1, 30, 45, 74, 90, 106, 179, 254, 287, 359}) {
        t.Logo->SetAngle(float(angle));
        t.T.History().Clear();
        const std::string start = SavedDesign(*t.T.View);
        for (int mode = vla_Left; mode <= vla_MaxHeight; ++mode) {
            const std::string where =
                "mode " + std::to_string(mode) + " at " + std::to_string(angle) + " degrees";
            t.T.View->LayerAlign({}, TFgeViewLayerAlign(mode));
            if (t.T.History().Current() == 0) {
                EXPECT_TRUE(SavedDesign(*t.T.View) == start) << where << ", which is no step";
                continue;
            }
            const std::string aligned = SavedDesign(*t.T.View);
            t.T.History().Undo();
            ASSERT_TRUE(SavedDesign(*t.T.View) == start) << "undo of " << where;
            t.T.History().Redo();
            EXPECT_TRUE(SavedDesign(*t.T.View) == aligned) << "redo of " << where;
            t.T.History().Undo();
            t.T.History().Clear();
        }
    }
}

// Printing renders the page afresh: a picture waiting to be fitted is printed as it is, and
// neither the design nor the history changes, so an undone step can still be redone.
TEST(FgeViewAlign, PrintingAnAlignedPageIsNoStep) {
    TTurnedLogo t;
    t.Logo->SetAngle(1);
    t.T.History().Clear();
    t.T.View->LayerAlign({}, vla_MinWidth);
    const TFloatRect aligned = t.Logo->Location();
    t.Logo->SetTransparent(0.5f);
    ASSERT_EQ(t.T.History().Current(), 2);
    for (const bool undone : {false, true}) {
        if (undone)
            t.T.History().Undo();
        const std::string saved = SavedDesign(*t.T.View);
        TBitmap32 printed;
        t.T.Page().Print(printed);
        EXPECT_FALSE(printed.Empty());
        EXPECT_TRUE(SavedDesign(*t.T.View) == saved) << (undone ? "after an undo" : "at the end");
        EXPECT_EQ(t.T.History().Count(), 2);
        EXPECT_EQ(t.T.History().Current(), undone ? 1 : 2);
    }
    t.T.History().Redo();
    ExpectRectNear(t.Logo->Location(), aligned, 0, "printed, undone and redone");
}

} // namespace
