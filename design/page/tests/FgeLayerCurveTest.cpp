// Curve layers: vertex and whole-curve drags, point moves and their history, the stored
// clusters.
#include "design/page/tests/FgePageTestSupport.h"

#include <functional>

#include "design/page/layers/FgeLayerBitmap.h"
#include "design/page/layers/FgeLayerCurve.h"
#include "tests/TestSupport.h"

namespace {

using M = TMouseStep;

// Builds a curve layer from lists of points, one list per line: a new line is opened only between
// lists, so two lists fill clusters 0 and 1 (as the MovePoints test reads them), and the client is
// then fitted to the points.
TFgeLayerCurve* Curve(TFgePage& Page,
                      std::initializer_list<std::initializer_list<TFloatPoint>> Lines,
                      TFgeLayerCurveMode Mode = lcm_Flat) {
    auto* curve = TFgeLayerCurve::Create(&Page);
    curve->SetMode(Mode);
    bool first = true;
    for (const auto& line : Lines) {
        if (!first)
            curve->Polygon().NewLine();
        first = false;
        for (const TFloatPoint& p : line)
            curve->Polygon().Add(FixedPoint(p.X, p.Y));
    }
    // Fitting after every point is added is what makes the client equal the polygon's bounding
    // box, which the drag test checks after each script.
    curve->FitClientToPolygon();
    return curve;
}

// Reads one cluster back as float points through VertexPoint, index by index, so tests compare
// against plain coordinates rather than fixed points.
std::vector<TFloatPoint> Points(const TFgeLayerCurve& Curve, int Cluster = 0) {
    std::vector<TFloatPoint> out;
    for (size_t v = 0; v < Curve.Polygon().Points()[size_t(Cluster)].size(); ++v)
        out.push_back(Curve.VertexPoint(Cluster, int(v)));
    return out;
}

// One mouse case: its name for messages, the injected events, and the points expected once the
// script ends.
struct TCurveCase {
    const char* Name;
    std::initializer_list<M> Script;
    std::vector<TFloatPoint> Expected;
};

TEST(FgeLayerCurve, VerticesAndTheWholeCurveDragAndUndo) {
    const std::vector<TFloatPoint> start{{20, 20}, {60, 40}, {100, 20}};
    // The press at (60, 40) hits vertex 1, which alone moves by (10, 10); (40, 30) is the middle
    // of the segment from (20, 20) to (60, 40), so the whole curve moves by (5, 5); (40, 60) lies
    // beside the curve and changes nothing.
    const TCurveCase cases[] = {
        {"a vertex",
         {{M::Down, 60, 40}, {M::Move, 65, 45}, {M::Move, 70, 50}, {M::Up, 70, 50}},
         {{20, 20}, {70, 50}, {100, 20}}},
        {"the whole curve from its line",
         {{M::Down, 40, 30}, {M::Move, 42, 33}, {M::Move, 45, 35}, {M::Up, 45, 35}},
         {{25, 25}, {65, 45}, {105, 25}}},
        {"beside the curve nothing",
         {{M::Down, 40, 60}, {M::Move, 45, 70}, {M::Up, 45, 70}},
         start},
    };
    for (const TCurveCase& c : cases) {
        TFgeTestView t;
        TFgeLayerCurve* curve = Curve(t.Page(), {{{20, 20}, {60, 40}, {100, 20}}});
        // The click on the line selects the curve and must leave it in polygon drag mode, or the
        // scripts would transform the layer's box instead of its points.
        Click(*t.View, 40, 30);
        ASSERT_EQ(curve->DragMode(), ldm_Polygon) << c.Name;
        // Client and note count are taken before the script so undo can be checked against them.
        const TFloatRect client = curve->Client();
        const int notes = t.History().Count();
        RunMouse(*t.View, c.Script);
        EXPECT_EQ(Points(*curve), c.Expected) << c.Name;
        EXPECT_FALSE(curve->Force()) << c.Name;
        const TPathBox box = curve->Polygon().BoundingBox();
        // After any drag the client must still match the polygon's bounding box, within 1e-3.
        ExpectRectNear(curve->Client(),
                       {float(box.Left), float(box.Top), float(box.Right), float(box.Bottom)},
                       1e-3f, c.Name);
        // A script that moves nothing must add no history note, so there is nothing to undo.
        if (c.Expected == start) {
            EXPECT_EQ(t.History().Count(), notes) << c.Name;
            continue;
        }
        // One drag is exactly one note: a single undo restores points and client, a redo brings
        // the dragged points back.
        EXPECT_EQ(t.History().Count(), notes + 1) << c.Name;
        t.History().Undo();
        EXPECT_EQ(Points(*curve), start) << c.Name;
        ExpectRectNear(curve->Client(), client, 1e-3f, c.Name);
        t.History().Redo();
        EXPECT_EQ(Points(*curve), c.Expected) << c.Name;
    }
}

// A location lower or narrower than the stroke's margins squashes the curve flat along the middle
// of that axis, never mirrored; undo brings back exactly the points and the picture, redo the
// squashed points, for boxes below, at and above the line width and at its two margins.
TEST(FgeLayerCurve, ASquashedCurveUndoesAndRedoesExactly) {
    struct TCase {
        std::string Name;
        std::function<void(TFgeTestView&, TFgeLayerCurve&, TFgeLayer&)> Squash;
    };
    std::vector<TCase> cases;
    // Eight squash cases, width and height at each size, plus the alignment case below.
    for (const bool wide : {true, false})
        // The line is 6 wide, each margin 6: 3 below the width, 6 at it, 12 at the margins.
        for (const float size : {3.f, 6.f, 12.f, 20.f})
            cases.push_back({std::string(wide ? "width " : "height ") + std::to_string(int(size)),
                             [=](TFgeTestView&, TFgeLayerCurve& Curve, TFgeLayer&) {
                                 // Keeps the left or top edge and moves the opposite one, so the
                                 // box shrinks to exactly Size on that axis.
                                 TFloatRect r = Curve.Location();
                                 (wide ? r.Right : r.Bottom) = (wide ? r.Left : r.Top) + size;
                                 Curve.SetLocation(r);
                             }});
    // Selects the bar, then the curve, and aligns with vla_MinHeight; as the case name says, the
    // curve is expected to squash to the bar's height of 3 (100 to 103).
    cases.push_back({"aligned to the height of a 3-unit bar",
                     [](TFgeTestView& t, TFgeLayerCurve& Curve, TFgeLayer& Bar) {
                         t.View->SelectLayer(&Bar, false);
                         t.View->SelectLayer(&Curve, true);
                         t.View->LayerAlign({}, vla_MinHeight);
                     }});
    for (const TCase& c : cases) {
        TFgeTestView t;
        auto* bar = TFgeLayerBitmap::Create(&t.Page());
        bar->SetLocation({20, 100, 180, 103});
        TFgeLayerCurve* curve = Curve(t.Page(), {{{10, 50}, {60, 70}, {120, 40}, {190, 54}}});
        // The stroke width is set before refitting, so the location the squash starts from is the
        // one fitted with that width.
        curve->Fill()->SetWidth(6);
        curve->FitClientToPolygon();
        // Points, location and a printed page are kept so undo can be checked exactly, not
        // approximately.
        const TArrayOfArrayOfFixedPoint start = curve->Polygon().Points();
        const TFloatRect location = curve->Location();
        TBitmap32 before;
        t.Page().Print(before);

        c.Squash(t, *curve, *bar);
        const TArrayOfArrayOfFixedPoint squashed = curve->Polygon().Points();
        const TFloatRect box = curve->Location();
        const std::vector<TFloatPoint> was{{10, 50}, {60, 70}, {120, 40}, {190, 54}};
        const std::vector<TFloatPoint> now = Points(*curve);
        for (size_t k = 0; k < now.size(); ++k) {
            EXPECT_TRUE(now[k].X >= box.Left && now[k].X <= box.Right && now[k].Y >= box.Top &&
                        now[k].Y <= box.Bottom)
                << c.Name << ": point " << k << " (" << now[k].X << ", " << now[k].Y
                << ") lies outside its box";
            if (k == 0)
                continue;
            // Squashing keeps each step's direction or flattens it, never turns it round.
            EXPECT_GE((now[k].X - now[k - 1].X) * (was[k].X - was[k - 1].X), 0) << c.Name << k;
            EXPECT_GE((now[k].Y - now[k - 1].Y) * (was[k].Y - was[k - 1].Y), 0) << c.Name << k;
        }

        // Undo must give back the very same fixed points and location, and a print identical in
        // every pixel.
        t.History().Undo();
        EXPECT_EQ(curve->Polygon().Points(), start) << c.Name;
        EXPECT_EQ(curve->Location(), location) << c.Name;
        TBitmap32 after;
        t.Page().Print(after);
        ASSERT_EQ(after.Width(), before.Width());
        int differing = 0;
        for (int32_t y = 0; y < after.Height(); ++y)
            for (int32_t x = 0; x < after.Width(); ++x)
                differing += after.Pixel(x, y) != before.Pixel(x, y);
        EXPECT_EQ(differing, 0) << c.Name << ": pixels of the page after undo";

        // Redo must repeat the squash exactly, points and box alike.
        t.History().Redo();
        EXPECT_EQ(curve->Polygon().Points(), squashed) << c.Name;
        EXPECT_EQ(curve->Location(), box) << c.Name;
    }
}

// Grid lines every 50 units, not centred: dragging vertex (60, 40) to (64, 47) pulls Y to the line
// at 50, while X at 64, 14 from the nearest line, stays.
TEST(FgeLayerCurve, ADraggedVertexSnapsToTheGrid) {
    TFgeTestView t;
    t.Page().GridRect()->SetEnable(true);
    t.Page().GridRect()->SetCenter(false);
    t.Page().GridRect()->SetSize({50, 50});
    TFgeLayerCurve* curve = Curve(t.Page(), {{{20, 20}, {60, 40}, {100, 20}}});
    Click(*t.View, 40, 30);
    RunMouse(*t.View, {{M::Down, 60, 40}, {M::Move, 64, 47}, {M::Up, 64, 47}});
    EXPECT_EQ(curve->VertexPoint(0, 1), (TFloatPoint{64, 50}));
}

// Seven points of a cubic Bezier: anchors at 0, 3 and 6, controls between; moving anchor 0 by (5,
// 2) carries control 1 from (20, 40) to (25, 42), moving anchor 3 by (0, 10) carries controls 2
// and 4 with it, while moving control 4 leaves anchor 3 at (80, 20).
TEST(FgeLayerCurve, AnAnchorOfABezierTakesItsControlPoints) {
    TFgeTestView t;
    TFgeLayerCurve* curve =
        Curve(t.Page(), {{{10, 10}, {20, 40}, {60, 40}, {80, 10}, {90, 50}, {100, 60}, {120, 10}}},
              lcm_CubicBezier);
    curve->MovePoint(0, 0, {15, 12});
    EXPECT_EQ(Points(*curve)[1], (TFloatPoint{25, 42})) << "the control after the first anchor";
    curve->MovePoint(0, 3, {80, 20});
    EXPECT_EQ(Points(*curve)[2], (TFloatPoint{60, 50}));
    EXPECT_EQ(Points(*curve)[4], (TFloatPoint{90, 60}));
    curve->MovePoint(0, 4, {95, 55});
    EXPECT_EQ(Points(*curve)[3], (TFloatPoint{80, 20})) << "a control moves alone";
    // Each MovePoint is its own note, so three undos return all seven points.
    t.History().Undo();
    t.History().Undo();
    t.History().Undo();
    EXPECT_EQ(Points(*curve),
              (std::vector<TFloatPoint>{
                  {10, 10}, {20, 40}, {60, 40}, {80, 10}, {90, 50}, {100, 60}, {120, 10}}));
}

// With -1 every cluster shifts by the offset; with cluster 1 the same offset moves that line the
// opposite way, from (51, 50) back to (50, 50), so the client becomes (11, 10, 70, 50).
TEST(FgeLayerCurve, MovePointsMovesTheCurveOneWayAndALineTheOther) {
    TFgeTestView t;
    TFgeLayerCurve* curve = Curve(t.Page(), {{{10, 10}, {30, 20}}, {{50, 50}, {70, 40}}});
    const int notes = t.History().Count();
    // A zero offset must record no note.
    curve->MovePoints(-1, {0, 0});
    EXPECT_EQ(t.History().Count(), notes) << "no offset, no change";
    curve->MovePoints(-1, {1, 0});
    EXPECT_EQ(Points(*curve, 0), (std::vector<TFloatPoint>{{11, 10}, {31, 20}}));
    curve->MovePoints(1, {1, 0});
    EXPECT_EQ(Points(*curve, 1), (std::vector<TFloatPoint>{{50, 50}, {70, 40}}));
    ExpectRectNear(curve->Client(), {11, 10, 70, 50}, 1e-4f);
    // Undos unwind in order: first the line's move, then the whole curve's.
    t.History().Undo();
    EXPECT_EQ(Points(*curve, 1), (std::vector<TFloatPoint>{{51, 50}, {71, 40}}));
    t.History().Undo();
    EXPECT_EQ(Points(*curve, 0), (std::vector<TFloatPoint>{{10, 10}, {30, 20}}));
    EXPECT_EQ(Points(*curve, 1), (std::vector<TFloatPoint>{{50, 50}, {70, 40}}));
    t.History().Redo();
    t.History().Redo();
    EXPECT_EQ(Points(*curve, 1), (std::vector<TFloatPoint>{{50, 50}, {70, 40}}));
}

// Saving and loading must keep the fixed points bit for bit, including 10.25 and 1/3, and the
// mode.
TEST(FgeLayerCurve, TheClustersAreStoredAndReadBack) {
    TFgeTestView t;
    TFgeLayerCurve* curve =
        Curve(t.Page(), {{{10.5f, 10.25f}, {30, 20}}, {{50, 50}, {70, 40}, {1.0f / 3, 7}}},
              lcm_QuadraticSpline);
    TFgeXml xml;
    ASSERT_TRUE(curve->Save(xml, nullptr));
    auto back = FgeCreateOwned<TFgeLayerCurve>();
    ASSERT_TRUE(back->Load(xml, nullptr));
    EXPECT_EQ(back->Polygon().Points(), curve->Polygon().Points());
    EXPECT_EQ(back->Mode(), lcm_QuadraticSpline);

    // An odd cluster adds nothing but still starts its own line; a part that is no number
    // reads 0; a comma is a decimal separator.
    TFgeXml odd;
    ASSERT_TRUE(odd.LoadFromBytes(Bytes(
        "<TFgeLayerCurve><Cluster>1;2;3</Cluster><Cluster>4,5;x;6;7</Cluster></TFgeLayerCurve>")));
    // Loading into the same layer replaces its clusters, so only the two from this text remain.
    ASSERT_TRUE(back->Load(odd, nullptr));
    ASSERT_EQ(back->Polygon().Points().size(), 2u);
    EXPECT_TRUE(back->Polygon().Points()[0].empty());
    EXPECT_EQ(back->Polygon().Points()[1],
              (TArrayOfFixedPoint{FixedPoint(4.5, 0), FixedPoint(6, 7)}));
}

} // namespace
