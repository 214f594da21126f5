#include "platform/gr32/PathCanvas.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

TPolygon Rect(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

} // namespace

TEST(PathCanvas, PremultipliesAndStraightensPixels) {
    const struct {
        TColor32 Straight, Premultiplied, Back;
    } cases[] = {
        {0xFF123456, 0xFF123456, 0xFF123456}, {0x80FF8000, 0x80804000, 0x80FF8000},
        {0x00ABCDEF, 0x00000000, 0x00FEDCBA}, // no colour where there is no alpha
        {0x01FFFFFF, 0x01010101, 0x01FFFFFF}, {0x400000FF, 0x40000040, 0x400000FF},
    };
    for (const auto& c : cases) {
        TColor32 p = c.Straight;
        PremultiplyPixels({&p, 1});
        EXPECT_EQ(p, c.Premultiplied) << std::hex << c.Straight;
        StraightenPixels({&p, 1}, 0xFFFEDCBA);
        EXPECT_EQ(p, c.Back) << std::hex << c.Straight;
    }
    // Every colour comes back within what its alpha can hold.
    std::mt19937 random(7);
    for (int i = 0; i < 10000; ++i) {
        const TColor32 straight = random();
        TColor32 p = straight;
        PremultiplyPixels({&p, 1});
        StraightenPixels({&p, 1});
        const int a = AlphaComponent(straight);
        if (a > 0) {
            EXPECT_LE(MaxChannelDifference(p, straight), 128 / a + 1) << std::hex << straight;
        }
    }
}

TEST(PathCanvas, FillsWithItsColourOverWhatIsThere) {
    TBitmap32 b = Filled(10, 10, 0x00FFFFFF);
    b.FillRect({0, 5, 10, 10}, 0xFFFFFFFF);
    {
        TPathCanvas canvas(b, {}, 0x00FFFFFF);
        canvas.FillSolid({Rect(2, 2.5, 8, 8)}, 0xFF0000FF);
        canvas.FillSolid({Rect(0, 0, 10, 10)}, 0x80FF0000);
    }
    EXPECT_COLOR_NEAR(b.Pixel(5, 6), 0xFF80007F, 1); // half red over blue
    EXPECT_COLOR_NEAR(b.Pixel(0, 6), 0xFFFF7F7F, 1); // half red over white
    EXPECT_EQ(b.Pixel(0, 0), 0x80FF0000u);           // half red over nothing keeps its colour
    // An edge pixel half covered by blue keeps blue, not blue mixed with the background.
    EXPECT_COLOR_NEAR(b.Pixel(5, 2), 0xBFAA0055, 1);
}

TEST(PathCanvas, EdgesKeepTheFillColourOnTransparentPixels) {
    TBitmap32 b = Filled(10, 10, 0x00FFFFFF);
    {
        TPathCanvas canvas(b, {}, 0x00FFFFFF);
        canvas.FillSolid({Rect(2.5, 2.5, 7.25, 7.75)}, 0xFF336699);
    }
    EXPECT_EQ(b.Pixel(4, 4), 0xFF336699u);
    for (const TPoint edge : {TPoint{2, 4}, TPoint{7, 4}, TPoint{4, 7}, TPoint{2, 2}}) {
        const TColor32 p = b.Pixel(edge.X, edge.Y);
        EXPECT_GT(AlphaComponent(p), 0);
        EXPECT_LT(AlphaComponent(p), 255);
        EXPECT_COLOR_NEAR(SetAlpha(p, 0), 0x00336699u, 2);
    }
    EXPECT_EQ(b.Pixel(0, 0), 0x00FFFFFFu);
}

// Non-zero winding: a contour inside another of the same direction stays filled; one that runs
// the other way cuts a hole.
TEST(PathCanvas, FillsByNonZeroWinding) {
    TPolygon inner = Rect(3, 3, 7, 7);
    TBitmap32 same = Sized(10, 10), opposite = Sized(10, 10);
    {
        TPathCanvas canvas(same);
        canvas.FillSolid({Rect(1, 1, 9, 9), inner}, 0xFF000000);
    }
    std::reverse(inner.begin(), inner.end());
    {
        TPathCanvas canvas(opposite);
        canvas.FillSolid({Rect(1, 1, 9, 9), inner}, 0xFF000000);
    }
    EXPECT_EQ(same.Pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(opposite.Pixel(5, 5), 0u);
    EXPECT_EQ(opposite.Pixel(2, 5), 0xFF000000u);
}

// Even-odd: a contour inside another cuts a hole whichever way it runs, for every kind of fill.
TEST(PathCanvas, FillsByAlternateWhenTold) {
    const TPolygon inner = Rect(3, 3, 7, 7);
    const TBitmap32 pattern = Filled(2, 2, 0xFF00FF00);
    TBitmap32 b = Sized(10, 30);
    {
        TPathCanvas canvas(b);
        canvas.SetFillMode(pfAlternate);
        canvas.FillSolid({Rect(1, 1, 9, 9), inner}, 0xFF000000);
        const TPolygon below = Rect(3, 13, 7, 17);
        canvas.FillPattern({Rect(1, 11, 9, 19), below}, pattern);
        canvas.SetFillMode(pfWinding);
        canvas.FillSolid({Rect(1, 21, 9, 29), Rect(3, 23, 7, 27)}, 0xFF0000FF);
    }
    EXPECT_EQ(b.Pixel(5, 5), 0u);
    EXPECT_EQ(b.Pixel(2, 5), 0xFF000000u);
    EXPECT_EQ(b.Pixel(5, 15), 0u);
    EXPECT_EQ(b.Pixel(2, 15), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(5, 25), 0xFF0000FFu);
}

TEST(PathCanvas, GradientRunsThroughItsColoursAndHoldsBeyondItsEnds) {
    TBitmap32 b = Sized(200, 4);
    const TColor32 colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    {
        TPathCanvas canvas(b);
        canvas.FillLinearGradient({Rect(0, 0, 200, 4)}, colors, {50, 0}, {150, 0});
    }
    const struct {
        int32_t X;
        TColor32 Color;
    } samples[] = {
        {0, 0xFFFF0000},   {49, 0xFFFF0000},  {75, 0xFF7F7F00},  {100, 0xFF00FF00},
        {125, 0xFF007F7F}, {150, 0xFF0000FF}, {199, 0xFF0000FF},
    };
    for (const auto& s : samples)
        EXPECT_COLOR_NEAR(b.Pixel(s.X, 1), s.Color, 3) << s.X;
    TBitmap32 none = Sized(4, 4);
    {
        TPathCanvas canvas(none);
        canvas.FillLinearGradient({Rect(0, 0, 4, 4)}, {}, {0, 0}, {4, 4});
    }
    EXPECT_EQ(none.Pixel(2, 2), 0u);
}

TEST(PathCanvas, PatternRepeatsFromItsOrigin) {
    TBitmap32 pattern = Numbered(3, 2);
    pattern.Pixel(1, 1) = 0x80102030; // translucent texels are drawn as they are
    for (const TPoint origin : {TPoint{0, 0}, TPoint{1, 0}, TPoint{-2, 5}}) {
        TBitmap32 b = Sized(12, 12);
        {
            TPathCanvas canvas(b);
            canvas.FillPattern({Rect(0, 0, 12, 12)}, pattern, {double(origin.X), double(origin.Y)});
        }
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                const int32_t px = ((x - origin.X) % 3 + 3) % 3, py = ((y - origin.Y) % 2 + 2) % 2;
                ASSERT_EQ(b.Pixel(x, y), pattern.Pixel(px, py)) << x << "," << y;
            }
    }
    TBitmap32 b = Sized(4, 4);
    {
        TPathCanvas canvas(b);
        canvas.FillPattern({Rect(0, 0, 4, 4)}, TBitmap32());
    }
    EXPECT_EQ(b.Pixel(2, 2), 0u);
}

TEST(PathCanvas, StrokesClosedContoursOnTheirEdges) {
    TBitmap32 b = Sized(20, 20);
    {
        TPathCanvas canvas(b);
        canvas.Stroke({Rect(5, 5, 15, 15)}, 2, 0xFF00FF00);
        canvas.Stroke({Rect(1, 1, 3, 3)}, 0, 0xFFFF0000);
    }
    for (const TPoint on : {TPoint{4, 10}, TPoint{5, 10}, TPoint{10, 14}, TPoint{14, 4}})
        EXPECT_EQ(b.Pixel(on.X, on.Y), 0xFF00FF00u) << on.X << "," << on.Y;
    for (const TPoint off : {TPoint{10, 10}, TPoint{7, 10}, TPoint{2, 10}, TPoint{2, 2}})
        EXPECT_EQ(b.Pixel(off.X, off.Y), 0u) << off.X << "," << off.Y;
}

// A bitmap that holds a part of a picture, drawn with the part's corner as origin, gets the
// pixels of that part of the whole picture: within a few steps, as the drawing engine steps its
// gradients along each row from where the row starts.
TEST(PathCanvas, DrawsAPartWithItsCornerAsOrigin) {
    const TColor32 colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF, 0xFF000000};
    const TBitmap32 pattern = Numbered(5, 7);
    const TPolygons shapes = {{{3.3, 1.7}, {57.1, 9.2}, {40.6, 38.9}, {2.2, 30.4}}};
    auto paint = [&](TBitmap32& b, TPathPoint origin) {
        TPathCanvas canvas(b, origin);
        canvas.FillLinearGradient(shapes, colors, {0, 0}, {60, 40});
        canvas.FillPattern({Rect(20, 15, 45, 35)}, pattern, {1, 2});
        canvas.Stroke(shapes, 3, 0xC0203040);
    };
    TBitmap32 whole = Sized(60, 40);
    paint(whole, {});
    const TRect part{17, 9, 48, 33};
    TBitmap32 piece = Sized(part.Width(), part.Height());
    paint(piece, {double(part.Left), double(part.Top)});
    // Compared premultiplied: where alpha is low a step of rounding is a large step of colour.
    for (int32_t y = 0; y < piece.Height(); ++y)
        for (int32_t x = 0; x < piece.Width(); ++x) {
            TColor32 a = piece.Pixel(x, y), b = whole.Pixel(x + part.Left, y + part.Top);
            PremultiplyPixels({&a, 1});
            PremultiplyPixels({&b, 1});
            ASSERT_LE(MaxChannelDifference(a, b), 4) << x << "," << y;
        }
}

// Shapes that reach millions of pixels beyond the bitmap draw the part near it, correctly.
TEST(PathCanvas, DrawsShapesThatReachFarBeyondTheBitmap) {
    TBitmap32 b = Sized(20, 20);
    {
        TPathCanvas canvas(b);
        canvas.FillSolid({Rect(-1e12, 4, 1e12, 6)}, 0xFF0000FF);
        // A band at 45 degrees, between y = x - 1.5 and y = x + 1.5, a hundred million pixels
        // long each way.
        const double d = 1e8;
        canvas.FillSolid({{{-d, -d - 1.5}, {d, d - 1.5}, {d, d + 1.5}, {-d, -d + 1.5}}},
                         0xFFFF0000);
        // The cut edges of a huge square are never stroked into view.
        canvas.Stroke({Rect(-1e9, -1e9, 1e9, 1e9)}, 10, 0xFF00FF00);
    }
    for (const int32_t y : {4, 12}) {
        EXPECT_EQ(b.Pixel(y, y), 0xFFFF0000u) << y;
        for (int32_t x = 0; x < 20; ++x)
            if (std::abs(x - y) >= 3) {
                EXPECT_EQ(b.Pixel(x, y), y == 4 ? 0xFF0000FFu : 0u) << x << "," << y;
            }
    }
}

TEST(PathCanvas, EmptyBitmapDrawsNothing) {
    TBitmap32 b;
    TPathCanvas canvas(b);
    canvas.FillSolid({Rect(0, 0, 5, 5)}, 0xFF000000);
    canvas.Stroke({Rect(0, 0, 5, 5)}, 2, 0xFF000000);
    EXPECT_TRUE(b.Empty());
}
