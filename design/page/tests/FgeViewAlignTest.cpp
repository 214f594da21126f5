// Centring the selected layers in a rectangle and aligning them among themselves.
#include "design/page/tests/FgePageTestSupport.h"

#include "design/page/layers/FgeLayerBitmap.h"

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

} // namespace
