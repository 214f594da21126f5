// Editing layers with the mouse: hit tests, the handles, the aspect lock, rotation and moving a
// group, each as a script of injected events, undone and redone.
#include "design/page/tests/FgePageTestSupport.h"

#include <cmath>
#include <functional>

#include "design/page/layers/FgeLayerBitmap.h"
#include "design/page/layers/FgeLayerPolygon.h"
#include "platform/ui/Clipboard.h"

namespace {

using M = TMouseStep;

// A plain bitmap layer (opaque red content) at (50, 40, 110, 80) on the test page.
TFgeLayerBitmap* RedLayer(TFgeTestView& T, const TFloatRect& Location = {50, 40, 110, 80}) {
    auto* layer = TFgeLayerBitmap::Create(&T.Page());
    layer->SetLocation(Location);
    return layer;
}

struct TDragCase {
    const char* Name;
    bool Prop;
    std::initializer_list<M> Script;
    TFloatRect Expected;
};

TEST(FgeLayerMouse, HandlesMoveAndResizeAndUndoRestoresEachDrag) {
    const TDragCase cases[] = {
        {"body moves",
         false,
         {{M::Down, 80, 60}, {M::Move, 85, 62}, {M::Move, 90, 65}, {M::Up, 90, 65}},
         {60, 45, 120, 85}},
        {"bottom-right corner",
         false,
         {{M::Down, 110, 80}, {M::Move, 130, 90}, {M::Up, 130, 90}},
         {50, 40, 130, 90}},
        {"top-left corner",
         false,
         {{M::Down, 50, 40}, {M::Move, 40, 30}, {M::Up, 40, 30}},
         {40, 30, 110, 80}},
        {"right edge ignores the vertical",
         false,
         {{M::Down, 110, 60}, {M::Move, 120, 70}, {M::Up, 120, 70}},
         {50, 40, 120, 80}},
        {"top edge ignores the horizontal",
         false,
         {{M::Down, 80, 40}, {M::Move, 70, 30}, {M::Up, 70, 30}},
         {50, 30, 110, 80}},
        {"bottom-right corner keeps the aspect",
         true,
         {{M::Down, 110, 80}, {M::Move, 140, 80}, {M::Up, 140, 80}},
         {50, 40, 140, 100}},
        {"Ctrl frees a locked aspect",
         true,
         {{M::Down, 110, 80}, {M::Move, 140, 80, ssCtrl}, {M::Up, 140, 80, ssCtrl}},
         {50, 40, 140, 80}},
        {"Ctrl locks a free aspect",
         false,
         {{M::Down, 110, 80}, {M::Move, 140, 80, ssCtrl}, {M::Up, 140, 80, ssCtrl}},
         {50, 40, 140, 100}},
        // The least height is 10 units times the height-to-width proportion at the press.
        {"a resize stops at the minimum size",
         false,
         {{M::Down, 110, 80}, {M::Move, 20, 10}, {M::Up, 20, 10}},
         {50, 40, 60, 40 + 20.f / 3}},
        {"below the minimum width the aspect lock sets the minimum height too",
         true,
         {{M::Down, 110, 80}, {M::Move, 20, 80}, {M::Up, 20, 80}},
         {50, 40, 60, 40 + 20.f / 3}},
        {"a press beside the layer moves nothing",
         false,
         {{M::Down, 150, 120}, {M::Move, 160, 130}, {M::Up, 160, 130}},
         {50, 40, 110, 80}},
    };
    for (const TDragCase& c : cases) {
        TFgeTestView t;
        TFgeLayerBitmap* layer = RedLayer(t);
        layer->SetProp(c.Prop);
        Click(*t.View, 80, 60);
        ASSERT_EQ(layer->DragMode(), ldm_Transform) << c.Name;
        const int notes = t.History().Count();
        RunMouse(*t.View, c.Script);
        ExpectRectNear(layer->Location(), c.Expected, 1e-3f, c.Name);
        EXPECT_FALSE(layer->Drag()) << c.Name;
        EXPECT_FALSE(layer->Force()) << c.Name;
        if (c.Expected == TFloatRect{50, 40, 110, 80})
            continue;
        EXPECT_EQ(t.History().Count(), notes + 1) << c.Name << ": one drag, one note";
        t.History().Undo();
        ExpectRectNear(layer->Location(), {50, 40, 110, 80}, 1e-3f, c.Name);
        EXPECT_EQ(layer->Prop(), c.Prop) << c.Name;
        t.History().Redo();
        ExpectRectNear(layer->Location(), c.Expected, 1e-3f, c.Name);
    }
}

TEST(FgeLayerMouse, TheRotationHandleTurnsAboutTheCentreAndSnapsToTheAngleGrid) {
    TFgeTestView t;
    TFgeLayerBitmap* layer = RedLayer(t);
    Click(*t.View, 80, 60);
    // The rotation handle stands 35 pixels above the top edge's middle; dragging it to the
    // right of the centre turns the layer a quarter clockwise on the screen.
    RunMouse(*t.View, {{M::Down, 80, 5}, {M::Move, 120, 20}, {M::Move, 136, 62}, {M::Up, 136, 62}});
    EXPECT_FLOAT_EQ(layer->Angle(), 270);
    ExpectRectNear(layer->Location(), {50, 40, 110, 80}, 1e-3f);
    const TFloatRect bound = layer->BoundPosition();
    ExpectRectNear(bound, {60, 30, 100, 90}, 1e-3f);
    t.History().Undo();
    EXPECT_FLOAT_EQ(layer->Angle(), 0);
    t.History().Redo();
    EXPECT_FLOAT_EQ(layer->Angle(), 270);
}

TEST(FgeLayerMouse, ARotationSnapsWhatItShowsWhileItsOwnAngleRunsOn) {
    TFgeTestView t;
    TFgeLayerBitmap* layer = RedLayer(t);
    Click(*t.View, 80, 60);
    // Three degrees short of a quarter turn snaps to it; the next three degrees, from the
    // unsnapped angle, end six short, which no longer snaps.
    const auto handleAt = [](float degrees) {
        const float r = 55, a = degrees * 3.14159265f / 180;
        return TFloatPoint{80 + r * std::sin(a), 60 - r * std::cos(a)};
    };
    const TFloatPoint p1 = handleAt(87), p2 = handleAt(84);
    RunMouse(*t.View, {{M::Down, 80, 5}, {M::Move, p1.X, p1.Y}});
    EXPECT_NEAR(layer->Angle(), 270, 1e-3f);
    RunMouse(*t.View, {{M::Move, p2.X, p2.Y}, {M::Up, p2.X, p2.Y}});
    EXPECT_NEAR(layer->Angle(), 276, 1e-2f);
}

TEST(FgeLayerMouse, ResizingATurnedLayerKeepsTheOppositeCornerInPlace) {
    TFgeTestView t;
    TFgeLayerBitmap* layer = RedLayer(t);
    layer->SetAngle(90);
    Click(*t.View, 80, 60);
    // Turned a quarter counter-clockwise, the layer's bottom-right corner (its handle 9) lies at
    // the screen's top-right of its bounds and the top-left corner, which must stay, at the
    // bottom-left.
    const TFloatPoint fixed = layer->CornerPosition()[0];
    const TFloatPoint handle = layer->CornerPosition()[8];
    RunMouse(*t.View, {{M::Down, handle.X, handle.Y},
                       {M::Move, handle.X + 10, handle.Y - 20},
                       {M::Up, handle.X + 10, handle.Y - 20}});
    EXPECT_NEAR(layer->LocationWidth(), 80, 1e-3f);
    EXPECT_NEAR(layer->LocationHeight(), 50, 1e-3f);
    EXPECT_NEAR(layer->CornerPosition()[0].X, fixed.X, 1e-3f);
    EXPECT_NEAR(layer->CornerPosition()[0].Y, fixed.Y, 1e-3f);
}

TEST(FgeLayerMouse, HandleCursorsTurnWithTheLayer) {
    TFgeTestView t;
    for (int handle = 1; handle <= 9; ++handle)
        t.View->Corners(handle)->SetCursor(-100 - handle);
    TFgeLayerBitmap* layer = RedLayer(t);
    Click(*t.View, 80, 60);
    const auto cursorAt = [&](TFloatPoint p) {
        return layer->HitTest({p.X + 1, p.Y + 1}, htf_Corner);
    };
    EXPECT_EQ(cursorAt(layer->CornerPosition()[1]), -102);
    layer->SetAngle(90);
    // The top handle now faces left: it shows the left edge's cursor, the next place round the
    // ring counter-clockwise; the move handle keeps its own.
    EXPECT_EQ(cursorAt(layer->CornerPosition()[1]), -104);
    EXPECT_EQ(cursorAt(layer->CornerPosition()[8]), -103);
    EXPECT_EQ(cursorAt(layer->CornerPosition()[4]), -105);
}

TEST(FgeLayerMouse, BodyHitsLookAtPixelsWithAlphaAbove32) {
    TFgeTestView t;
    TFgeLayerBitmap* layer = RedLayer(t);
    EXPECT_NE(layer->HitTest(t.Screen(80, 60), htf_Bitmap), crNone);
    EXPECT_EQ(layer->HitTest(t.Screen(150, 60), htf_Bitmap), crNone);
    // Within HitAlphaSize of the edge still hits; far outside on one axis is a miss.
    EXPECT_NE(layer->HitTest(t.Screen(113, 60), htf_Bitmap), crNone);
    EXPECT_FALSE(layer->BufferHitTest(TFloatPoint{-100, 60}));
    layer->SetTransparent(0.5f);
    EXPECT_NE(layer->HitTest(t.Screen(80, 60), htf_Bitmap), crNone);
    // What counts is the rendered pixel's own alpha: above 32.
    for (const auto& [alpha, hits] : {std::pair{0x20u, false}, {0x21u, true}}) {
        auto* veil = TFgeLayerPolygon::Create(&t.Page());
        for (const TFixedPoint& p :
             {FixedPoint(0, 0), FixedPoint(1, 0), FixedPoint(1, 1), FixedPoint(0, 1)})
            veil->Polygon().Add(p);
        veil->Stroke()->SetEnable(false);
        veil->Fill()->SetSolid((alpha << 24) | 0xFF0000);
        veil->SetLocation({120, 90, 180, 140});
        EXPECT_EQ(AlphaComponent(veil->Buffer().Pixel(30, 25)), alpha);
        EXPECT_EQ(veil->HitTest(t.Screen(150, 115), htf_Bitmap) != crNone, hits) << alpha;
        veil->Free();
    }
}

TEST(FgeLayerMouse, AClickSelectsAndShiftClickAddsThenTheGroupMovesTogether) {
    TFgeTestView t;
    TFgeLayerBitmap* a = RedLayer(t, {10, 10, 40, 40});
    TFgeLayerBitmap* b = RedLayer(t, {100, 60, 150, 100});
    Click(*t.View, 20, 20);
    Click(*t.View, 120, 80, ssShift);
    ASSERT_EQ(t.View->GetActiveLayerCount(), 2);
    EXPECT_EQ(a->DragMode(), ldm_MultyTransform);
    EXPECT_EQ(b->DragMode(), ldm_MultyTransform);
    const int notes = t.History().Count();
    RunMouse(*t.View, {{M::Down, 20, 20}, {M::Move, 25, 30}, {M::Move, 33, 32}, {M::Up, 33, 32}});
    ExpectRectNear(a->Location(), {23, 22, 53, 52}, 1e-3f);
    ExpectRectNear(b->Location(), {113, 72, 163, 112}, 1e-3f);
    EXPECT_EQ(t.History().Count(), notes + 1);
    t.History().Undo();
    ExpectRectNear(a->Location(), {10, 10, 40, 40}, 1e-3f);
    ExpectRectNear(b->Location(), {100, 60, 150, 100}, 1e-3f);
    // A click on the page beside them clears the selection.
    Click(*t.View, 180, 10);
    EXPECT_EQ(t.View->GetActiveLayerCount(), 0);
    EXPECT_EQ(a->DragMode(), ldm_None);
}

TEST(FgeLayerMouse, MovesSnapToTheGridWhenItIsOn) {
    TFgeTestView t;
    t.Page().GridRect()->SetEnable(true);
    t.Page().GridRect()->SetCenter(false);
    t.Page().GridRect()->SetSize({50, 50});
    TFgeLayerBitmap* layer = RedLayer(t, {52, 20, 112, 60});
    Click(*t.View, 80, 40);
    RunMouse(*t.View, {{M::Down, 80, 40}, {M::Move, 83, 41}, {M::Up, 83, 41}});
    // The left edge at 55 lies within the magnet of the line at 50; no other edge is near one.
    ExpectRectNear(layer->Location(), {50, 21, 110, 61}, 1e-3f);
}

} // namespace

// A drag whose layer leaves the selection before the release (Esc deselects, an undo, a cut)
// ends there: the history records again, and each later edit undoes on its own.
TEST(FgeLayerMouse, ADragEndsWhenItsLayerLeavesTheSelection) {
    struct TCase {
        const char* Name;
        std::function<void(TFgeTestView&)> Interrupt;
        // Where the layer stands once the drag has been interrupted.
        TFloatRect After;
    };
    TMemoryClipboard clipboard;
    SetClipboard(&clipboard);
    const TCase cases[] = {
        {"deselected", [](TFgeTestView& t) { t.View->UnSelectLayer(true); }, {60, 45, 120, 85}},
        {"undone", [](TFgeTestView& t) { t.History().Undo(); }, {50, 40, 110, 80}},
        {"cut", [](TFgeTestView& t) { t.View->Cut(vcm_ActiveLayer); }, {60, 45, 120, 85}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFgeTestView t;
        TFgeLayerBitmap* layer = RedLayer(t);
        Click(*t.View, 80, 60);
        layer->SetTransparent(0.5f); // the change before the drag
        RunMouse(*t.View, {{M::Down, 80, 60}, {M::Move, 90, 65}});
        ASSERT_TRUE(layer->Drag());
        c.Interrupt(t);
        EXPECT_FALSE(layer->Drag());
        EXPECT_FALSE(layer->Force());
        EXPECT_EQ(t.History().ActiveNote(), nullptr);
        RunMouse(*t.View, {{M::Move, 100, 70}, {M::Up, 100, 70}});
        ExpectRectNear(layer->Location(), c.After, 1e-3f, c.Name);
        // Later edits are notes of their own.
        layer->SetTransparent(0.25f);
        layer->SetLocation({0, 0, 30, 30});
        t.History().Undo();
        ExpectRectNear(layer->Location(), c.After, 1e-3f, c.Name);
        EXPECT_FLOAT_EQ(layer->Transparent(), 0.25f);
        t.History().Undo();
        EXPECT_FLOAT_EQ(layer->Transparent(), 0.5f);
    }
    SetClipboard(nullptr);
}
