#include <gtest/gtest.h>

#include "design/graphics/paint/FgeFillPolygon.h"
#include "design/graphics/paint/FgeStrokePolygon.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"

namespace {

TPolygon32 Square(double left, double top, double right, double bottom, bool closed = true) {
    TPolygon32 p;
    p.SetClosed(closed);
    p.SetFillMode(pfWinding);
    for (const TPathPoint q : {TPathPoint{left, top}, TPathPoint{right, top},
                               TPathPoint{right, bottom}, TPathPoint{left, bottom}})
        p.Add(FixedPoint(q.X, q.Y));
    return p;
}

// Paints the polygon with the fill as a layer does: bracket, prepared surface, polygon.
TBitmap32 Painted(TFgeFill& fill, TPolygon32& polygon, int32_t w = 40, int32_t h = 40) {
    TBitmap32 bitmap = SizedBitmap(w, h);
    fill.BeginCache(&bitmap, bitmap.BoundsRect());
    fill.PrepareSurface(bitmap, bitmap.BoundsRect());
    fill.DrawPolygon(bitmap, polygon);
    fill.EndCache();
    return bitmap;
}

} // namespace

TEST(FgeFill, DisabledFillDrawsNothing) {
    auto fill = FgeCreateOwned<TFgeFill>();
    fill->SetSolid(0xFF102030);
    fill->SetEnable(false);
    TBitmap32 b = SizedBitmap(10, 10, 0xFFFFFFFF);
    fill->Draw(b);
    TPolygon32 square = Square(0, 0, 10, 10);
    fill->DrawPolygon(b, square);
    EXPECT_EQ(b.Pixel(5, 5), 0xFFFFFFFFu);
}

// Without a back colour the transparency becomes the picture's master alpha; with one, the back
// colour is blended in by that much.
TEST(FgeFill, TransparencyIsMasterAlphaOrABlendTowardsTheBackColour) {
    auto fill = FgeCreateOwned<TFgeFill>();
    fill->SetSolid(0xFF0000FF);
    fill->SetTransparent(0.25f);
    TBitmap32 b = SizedBitmap(4, 4);
    fill->Draw(b);
    EXPECT_EQ(b.Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(b.MasterAlpha(), 191);
    fill->SetBackColor(0xFFFFFFFF);
    TBitmap32 c = SizedBitmap(4, 4);
    fill->Draw(c);
    EXPECT_EQ(c.MasterAlpha(), 255);
    EXPECT_EQ(c.Pixel(1, 1), 0xFF3F3FFDu); // a quarter of the way to white, each product shr 8
    fill->SetTransparent(2);
    EXPECT_EQ(fill->Transparent(), 1);
}

TEST(FgeFill, PolygonsTakeTheFillsPattern) {
    auto fill = FgeCreateOwned<TFgeFill>();
    fill->SetSolid(0xFF00FF00);
    TPolygon32 square = Square(10, 10, 30, 30);
    TBitmap32 solid = Painted(*fill, square);
    EXPECT_EQ(solid.Pixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(AlphaComponent(solid.Pixel(5, 5)), 0);
    // An edge pixel half covered is the fill's colour half opaque, not a darker one.
    TPolygon32 half = Square(10.5, 10, 30, 30);
    const TColor32 edge = Painted(*fill, half).Pixel(10, 20);
    EXPECT_NEAR(AlphaComponent(edge), 128, 2);
    EXPECT_EQ(edge & 0xFFFFFF, 0x00FF00u);
    // A gradient across the square: red on the left, blue on the right.
    fill->SetMode(fm_Gradient);
    fill->Gradient()->SetColors({0xFFFF0000, 0xFF0000FF});
    TBitmap32 graded = Painted(*fill, square);
    EXPECT_GT(RedComponent(graded.Pixel(11, 20)), 180);
    EXPECT_GT(BlueComponent(graded.Pixel(28, 20)), 180);
    // Half transparent: 255 - Round(127.5) = 127 of alpha.
    fill->SetMode(fm_Solid);
    fill->SetTransparent(0.5f);
    TBitmap32 faded = Painted(*fill, square);
    EXPECT_EQ(AlphaComponent(faded.Pixel(20, 20)), 127);
}

// A pattern the bitmap cannot hold leaves an empty cache: nothing is drawn, nothing breaks.
TEST(FgeFill, ACacheBeyondTheBitmapLimitsDrawsNothing) {
    auto fill = FgeCreateOwned<TFgeFill>();
    fill->SetSolid(0xFF000000);
    TBitmap32 b = SizedBitmap(10, 10);
    fill->BeginCache(&b, {0, 0, 70000, 70000});
    ASSERT_NE(fill->Cache(), nullptr);
    EXPECT_TRUE(fill->Cache()->Empty());
    TPolygon32 square = Square(0, 0, 10, 10);
    fill->DrawPolygon(b, square);
    fill->Draw(b, TFloatRect{0, 0, 10, 10});
    fill->EndCache();
    EXPECT_EQ(b.Pixel(5, 5), 0u);
    EXPECT_EQ(fill->Cache(), nullptr);
}

TEST(FgeFill, AssignKeepsTheOwnTransparencyAndNotesRoundTrip) {
    auto from = FgeCreateOwned<TFgeFillPolygon>();
    from->SetMode(fm_Texture);
    from->SetSolid(0x80123456);
    from->SetTransparent(0.5f);
    from->Gradient()->SetColors({1, 2, 3});
    from->Texture()->SetScale(0.3f);
    from->SetGrowEnable(true);
    from->SetGrowWidth(4);
    from->SetJoinStyle(fjs_Mitered);
    auto to = FgeCreateOwned<TFgeFillPolygon>();
    to->SetTransparent(0.2f);
    to->Assign(from.get());
    EXPECT_EQ(to->Transparent(), 0.2f);
    EXPECT_EQ(to->Mode(), fm_Texture);
    EXPECT_EQ(to->Gradient()->Colors().size(), 3u);
    EXPECT_EQ(to->GrowWidth(), 4);
    EXPECT_NOTES_ROUND_TRIP(*from);
    // The note's defaults of the join and end differ from a new fill's: a new fill writes them.
    const std::string fresh = NoteText(*FgeCreateOwned<TFgeFillPolygon>());
    EXPECT_NE(fresh.find("JoinStyle=\"1\""), std::string::npos) << fresh;
    EXPECT_NE(fresh.find("EndStyle=\"3\""), std::string::npos) << fresh;
}

TEST(FgeFillPolygon, GrowWidthIsClampedInDesignUnits) {
    auto fill = FgeCreateOwned<TFgeFillPolygon>();
    fill->SetGrowWidth(0.5f);
    EXPECT_EQ(fill->GrowWidth(), 1);
    fill->SetGrowWidth(20000);
    EXPECT_EQ(fill->GrowWidth(), 10000);
    float scale = 2;
    fill->OnGetDesign = [&](TFgeObject*, float& s) { s = scale; };
    fill->SetGrowWidth(6);
    scale = 1;
    EXPECT_EQ(fill->GrowWidth(), 3);
}

// Closed ends grow a polygon into a band between its outer and its inner edge; the caller sees
// the grown polygon.
TEST(FgeFillPolygon, GrowingMakesABandOrAThickLine) {
    auto fill = FgeCreateOwned<TFgeFillPolygon>();
    fill->SetSolid(0xFF000000);
    fill->SetGrowEnable(true);
    fill->SetGrowWidth(6);
    fill->SetJoinStyle(fjs_Mitered);
    TPolygon32 square = Square(10, 10, 30, 30);
    TBitmap32 band = Painted(*fill, square);
    EXPECT_EQ(square.Points().size(), 2u);
    EXPECT_EQ(square.FillMode(), pfAlternate);
    EXPECT_EQ(band.Pixel(20, 20) >> 24, 0u);
    EXPECT_EQ(band.Pixel(10, 20), 0xFF000000u);
    EXPECT_EQ(band.Pixel(8, 8), 0xFF000000u);
    EXPECT_EQ(band.Pixel(5, 20) >> 24, 0u);
    // An open end style grows each line into its own outline: a thick open line.
    fill->SetEndStyle(fes_Butt);
    TPolygon32 open = Square(10, 10, 30, 30, false);
    TBitmap32 line = Painted(*fill, open);
    EXPECT_EQ(open.Points().size(), 1u);
    EXPECT_EQ(line.Pixel(20, 11), 0xFF000000u);
    EXPECT_EQ(line.Pixel(10, 20) >> 24, 0u); // the closing edge is not part of an open line
}

TEST(FgeStrokePolygon, ANewStrokeDrawsNothing) {
    auto stroke = FgeCreateOwned<TFgeStrokePolygon>();
    stroke->SetSolid(0xFF000000);
    stroke->SetWidth(5);
    TPolygon32 square = Square(10, 10, 30, 30);
    TBitmap32 b = Painted(*stroke, square);
    EXPECT_EQ(b.Pixel(10, 20) >> 24, 0u);
    stroke->SetEnable(true);
    TBitmap32 c = Painted(*stroke, square);
    EXPECT_EQ(c.Pixel(10, 20), 0xFF000000u);
}

TEST(FgeStrokePolygon, SettingsAreClamped) {
    auto stroke = FgeCreateOwned<TFgeStrokePolygon>();
    stroke->SetWidth(0.3f);
    EXPECT_EQ(stroke->Width(), 1);
    stroke->SetDashLength({10, 0});
    EXPECT_EQ(stroke->DashLength(), (TFloatPoint{5, 0.1f}));
}

TEST(FgeStrokePolygon, OpenLinesEndButtClosedOnesGoAllRound) {
    auto stroke = FgeCreateOwned<TFgeStrokePolygon>();
    stroke->SetEnable(true);
    stroke->SetSolid(0xFF000000);
    stroke->SetWidth(4);
    TPolygon32 open = Square(10, 10, 30, 30, false);
    TBitmap32 a = Painted(*stroke, open);
    EXPECT_EQ(a.Pixel(20, 10), 0xFF000000u);
    EXPECT_EQ(a.Pixel(10, 20) >> 24, 0u); // no closing edge
    EXPECT_EQ(a.Pixel(8, 10) >> 24, 0u);  // butt ends stop at the end point
    TPolygon32 closed = Square(10, 10, 30, 30);
    TBitmap32 b = Painted(*stroke, closed);
    EXPECT_EQ(b.Pixel(10, 20), 0xFF000000u);
    EXPECT_EQ(b.Pixel(20, 20) >> 24, 0u);
}

// Dashes continue round the corners, the closing edge included.
TEST(FgeStrokePolygon, DashesRunRoundTheWholeOutline) {
    auto stroke = FgeCreateOwned<TFgeStrokePolygon>();
    stroke->SetEnable(true);
    stroke->SetSolid(0xFF000000);
    stroke->SetWidth(2);
    stroke->SetStyle(ss_Dash);
    stroke->SetDashStyle(sds_Butt);
    stroke->SetDashLength({3, 2}); // dashes of 6 pixels, gaps of 4
    TPolygon32 square = Square(10, 10, 30, 30);
    TBitmap32 b = Painted(*stroke, square);
    // Along the top edge: dash 10..16, gap 16..20, dash 20..26, gap 26..30.
    EXPECT_EQ(b.Pixel(13, 10), 0xFF000000u);
    EXPECT_EQ(b.Pixel(18, 10) >> 24, 0u);
    EXPECT_EQ(b.Pixel(23, 10), 0xFF000000u);
    // The closing edge, from (10, 30) up: dash 30..24, gap 24..20, dash 20..14.
    EXPECT_EQ(b.Pixel(10, 27), 0xFF000000u);
    EXPECT_EQ(b.Pixel(10, 21) >> 24, 0u);
    EXPECT_EQ(b.Pixel(10, 17), 0xFF000000u);
    EXPECT_EQ(NoteRoundTrip(*stroke), NoteText(*stroke));
    auto back = FgeCreateOwned<TFgeStrokePolygon>();
    TFgeXml xml;
    ASSERT_TRUE(stroke->Save(xml, nullptr));
    ASSERT_TRUE(back->Load(xml, nullptr));
    EXPECT_EQ(back->DashStyle(), sds_Butt);
    EXPECT_TRUE(back->Enable());
}

TEST(FgeStrokePolygon, ChangesUndo) {
    TFgeTestDesign design;
    auto stroke = design.NewRoot<TFgeStrokePolygon>();
    stroke->SetWidth(3);
    stroke->SetStyle(ss_Dash);
    stroke->SetDashLength({2, 2});
    stroke->SetSolid(0xFF00FF00);
    for (int i = 0; i < 4; ++i)
        design.History.Undo();
    EXPECT_EQ(stroke->Width(), 1);
    EXPECT_EQ(stroke->Style(), ss_Solid);
    EXPECT_EQ(stroke->DashLength(), (TFloatPoint{4, 1.5f}));
    EXPECT_EQ(stroke->Solid(), 0xFFFFFFFFu);
}

// Dashes finer than the pixels they fall on cannot be told apart: such a line is drawn solid, at
// a cost that follows its pixels, however long it is.
TEST(FgeStrokePolygon, DashesFinerThanAPixelDrawTheLineSolid) {
    auto stroke = FgeCreateOwned<TFgeStrokePolygon>();
    stroke->SetEnable(true);
    stroke->SetSolid(0xFF000000);
    stroke->SetStyle(ss_Dash);
    stroke->SetDashLength({0.1f, 0.1f});
    for (const int rounds : {2, 700}) {
        SCOPED_TRACE(testing::Message() << rounds << " rounds");
        // Down and up the columns, 180 pixels per stroke: with 700 rounds 250 000 pixels of line
        // for dashes of a tenth of a pixel, more than a million of them.
        TPolygon32 zigzag;
        zigzag.SetClosed(false);
        for (int i = 0; i < rounds * 2; ++i)
            zigzag.Add(FixedPoint(10.5 + (i / 2 % 10) * 2, i % 2 ? 190.0 : 10.0));
        TBitmap32 b = Painted(*stroke, zigzag, 40, 200);
        int inked = 0;
        for (int32_t y = 20; y < 180; ++y)
            inked += b.Pixel(10, y) >> 24 == 0xFF;
        EXPECT_EQ(inked, 160) << "the first stroke down is one line";
    }
}
