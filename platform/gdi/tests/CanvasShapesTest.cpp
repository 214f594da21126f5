/*
 * Checks how TCanvas draws lines, ellipses and polygons on small bitmaps. Picture turns a 1-bit
 * DIB into one text line per row, so each test compares a whole drawing with a single string.
 * WhiteMask gives a white 1-bit bitmap with a black brush for the shapes to draw on. The tests
 * cover where lines end, which pixels an ellipse or polygon fills, how far-off coordinates are
 * clipped, and how the origin offset and the clip rectangles limit a shape.
 */
#include "platform/gdi/fixtures/DibFixtures.h"

#include "platform/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 1-bit picture as text, one line per row: '#' black, '.' white.
std::string Picture(const TDib& dib) {
    std::string out;
    for (int32_t y = 0; y < dib.Height(); ++y) {
        for (int32_t x = 0; x < dib.Width(); ++x)
            out += ValueAt(dib, x, y) ? '.' : '#';
        out += '\n';
    }
    return out;
}

TDib WhiteMask(int32_t w, int32_t h) {
    TDib dib = MakeDib(w, h, pf1bit);
    // The bitmap starts all white, so every '#' in a picture comes from the shape drawn
    // afterwards.
    dib.Canvas().FillRect(dib.BoundsRect(), clWhite);
    dib.Canvas().Brush.Color = clBlack; // pen and brush black, as the masks draw
    return dib;
}

} // namespace

TEST(CanvasShapes, LinesLeaveOutTheirEndPoint) {
    TDib dib = WhiteMask(6, 4);
    TCanvas& c = dib.Canvas();
    c.MoveTo(0, 0);
    c.LineTo(4, 0); // horizontal
    c.MoveTo(5, 3);
    c.LineTo(5, 0); // vertical, upwards
    c.MoveTo(0, 3);
    c.LineTo(3, 0); // the rising 45-degree line: one diagonal step each
    // Each end point is left out. Row 0 stops at x = 3, the vertical line covers (5,3) to (5,1),
    // and the diagonal covers (0,3), (1,2) and (2,1); (3,0) is black only because the horizontal
    // line covers it.
    EXPECT_EQ(Picture(dib), "####..\n..#..#\n.#...#\n#....#\n");
    // The pen still moves to the last LineTo target, even though that pixel is not drawn.
    EXPECT_EQ(c.PenPos(), (TPoint{3, 0}));
}

TEST(CanvasShapes, ShallowLinesStepToTheNearestRow) {
    TDib dib = WhiteMask(8, 3);
    TCanvas& c = dib.Canvas();
    c.MoveTo(0, 0);
    c.LineTo(8, 2); // the minor step is floor((2 k m + n) / 2n): rows change at k = 2 and k = 6
    // With n = 8 and m = 2: k = 5 gives (20 + 8) / 16 = 1 and k = 6 gives (24 + 8) / 16 = 2. Pixel
    // x = 8 is the left-out end point and lies outside the 8-pixel width anyway.
    EXPECT_EQ(Picture(dib), "##......\n..####..\n......##\n");
}

TEST(CanvasShapes, LinesFarOutsideCostOnlyWhatIsInside) {
    TDib dib = WhiteMask(4, 4);
    TCanvas& c = dib.Canvas();
    c.MoveTo(-1000000000, 2);
    c.LineTo(1000000000, 2);
    c.MoveTo(2, 1000000000);
    c.LineTo(2, -1000000000);
    // Only the parts inside the bitmap show: all of row 2 and all of column 2.
    EXPECT_EQ(Picture(dib), "..#.\n..#.\n####\n..#.\n");
}

TEST(CanvasShapes, EllipsesFillPixelsWhoseCentresAreInside) {
    TDib dib = WhiteMask(7, 5);
    dib.Canvas().Ellipse({0, 0, 7, 5});
    // For the 7 x 5 ellipse (centre 3.5, 2.5), the corner pixel's centre (0.5, 0.5) gives 9/12.25
    // + 4/6.25 = 1.375 > 1, so it is out. Its neighbour (1.5, 0.5) gives 0.327 + 0.64 = 0.967, so
    // it is in.
    EXPECT_EQ(Picture(dib), ".#####.\n#######\n#######\n#######\n.#####.\n");
    TDib circle = WhiteMask(4, 4);
    circle.Canvas().Ellipse({0, 0, 4, 4});
    // For the circle of radius 2: corner (0.5, 0.5) gives 2.25/4 + 2.25/4 = 1.125, so it is out;
    // (1.5, 0.5) gives 0.0625 + 0.5625, so it is in.
    EXPECT_EQ(Picture(circle), ".##.\n####\n####\n.##.\n");
}

TEST(CanvasShapes, EllipseBorderTakesThePenAndTheInsideTheBrush) {
    TDib dib = MakeDib(6, 6, pf8bit, &GreyPalette());
    TCanvas& c = dib.Canvas();
    c.Pen.Color = PaletteIndex(1);
    c.Brush.Color = PaletteIndex(2);
    c.Ellipse({0, 0, 6, 6});
    std::string rows;
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x)
            rows += char('0' + ValueAt(dib, x, y));
        rows += '\n';
    }
    EXPECT_EQ(rows, "011110\n122221\n122221\n122221\n122221\n011110\n");
}

TEST(CanvasShapes, HugeEllipsesCoverTheBitmapWithoutWalkingTheirWholeSize) {
    TDib dib = WhiteMask(5, 3);
    dib.Canvas().Ellipse({-1000000000, -1000000000, 1000000000, 1000000000});
    // Every pixel centre lies far inside the ellipse, so all pixels are filled.
    EXPECT_EQ(Picture(dib), "#####\n#####\n#####\n");
}

TEST(CanvasShapes, PolygonsFillTheInsideAndOutlineTheEdges) {
    TDib dib = WhiteMask(7, 6);
    const TPoint triangle[] = {{0, 0}, {6, 0}, {0, 5}};
    TCanvas& c = dib.Canvas();
    // With a clear pen only the fill is drawn.
    c.Pen.Style = psClear;
    c.Polygon(triangle);
    // Row 0's centre line meets the slanted edge at x = 5.4: centres 0.5 .. 4.5 are inside.
    EXPECT_EQ(Picture(dib), "#####..\n####...\n###....\n##.....\n#......\n.......\n");
    // Nothing is cleared in between, so the solid pen's outline is drawn over the fill from the
    // first call; the top edge blackens all of row 0.
    c.Pen.Style = psSolid;
    c.Polygon(triangle);
    // The pen adds the three edges' lines: (6, 0), (5, 1), (4, 2), (3, 3), (2, 3), (1, 4).
    EXPECT_EQ(Picture(dib), "#######\n####.#.\n###.#..\n####...\n##.....\n#......\n");
}

TEST(CanvasShapes, ShapesStayInsideTheClip) {
    TDib dib = WhiteMask(6, 4);
    TCanvas& c = dib.Canvas();
    c.SetOriginOffset({1, 0});
    c.SetClipRect({0, 0, 4, 4});
    c.ExcludeClipRect({1, 1, 3, 3});
    c.Ellipse({-20, -20, 20, 20});
    // The offset moves drawing one pixel right, so the clip {0,0,4,4} covers device columns 1 to 4
    // and the excluded {1,1,3,3} covers columns 2 to 3 in rows 1 to 2. That leaves a ring.
    EXPECT_EQ(Picture(dib), ".####.\n.#..#.\n.#..#.\n.####.\n");
}
