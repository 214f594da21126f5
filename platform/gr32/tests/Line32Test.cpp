#include "platform/gr32/Line32.h"
#include "platform/gr32/PathCanvas.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

double Area(const TPolygon& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TPathPoint& u = p[i];
        const TPathPoint& v = p[(i + 1) % p.size()];
        a += u.X * v.Y - v.X * u.Y;
    }
    return a / 2;
}

double DistanceToSegment(TPathPoint p, TPathPoint a, TPathPoint b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double t =
        std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

TLine32 Line(const TPolygon& points, TJoinStyle join, TEndStyle end) {
    TLine32 line;
    line.SetPoints(points);
    line.SetJoinStyle(join);
    line.SetEndStyle(end);
    return line;
}

} // namespace

TEST(Line32, EndsOfAnOpenLineReachAsTheirStyleSays) {
    const struct {
        TEndStyle End;
        double Left, Right;
    } cases[] = {{esButt, 0, 10}, {esSquared, -2, 12}, {esRounded, -2, 12}};
    for (const auto& c : cases) {
        const TPolygons outline = Line({{0, 5}, {10, 5}, {10, 5}}, jsBevelled, c.End).Outline(4);
        ASSERT_EQ(outline.size(), 1u);
        const TPathBox box = PolygonBounds(outline[0]);
        // Round ends are cut into lines within 0.1 pixels of the circle.
        EXPECT_NEAR(box.Left, c.Left, 0.1) << int(c.End);
        EXPECT_NEAR(box.Right, c.Right, 0.1) << int(c.End);
        EXPECT_NEAR(box.Top, 3, 1e-9);
        EXPECT_NEAR(box.Bottom, 7, 1e-9);
    }
    // A round end is a half disc: its area is that of the butt line and one disc.
    const double butt = std::abs(Area(Line({{0, 5}, {10, 5}}, jsBevelled, esButt).OuterEdge(4)));
    const double round =
        std::abs(Area(Line({{0, 5}, {10, 5}}, jsBevelled, esRounded).OuterEdge(4)));
    EXPECT_NEAR(butt, 40, 1e-9);
    EXPECT_NEAR(round, 40 + 4 * std::numbers::pi, 1);
}

TEST(Line32, ClosedLineHasAnOuterAndAnInnerEdgeWoundApart) {
    const TPolygon square = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const struct {
        TJoinStyle Join;
        double OuterArea;
    } cases[] = {{jsMitered, 24 * 24},
                 {jsBevelled, 24 * 24 - 4 * 2},
                 {jsRounded, 24 * 24 - 4 * (4 - std::numbers::pi)}};
    for (const auto& c : cases) {
        const TLine32 line = Line(square, c.Join, esClosed);
        const TPolygon outer = line.OuterEdge(4), inner = line.InnerEdge(4);
        EXPECT_NEAR(std::abs(Area(outer)), c.OuterArea, 0.5) << int(c.Join);
        EXPECT_NEAR(std::abs(Area(inner)), 16 * 16, 1e-9) << int(c.Join);
        EXPECT_LT(Area(outer) * Area(inner), 0) << int(c.Join);
        EXPECT_EQ(line.Outline(4).size(), 2u);
    }
    EXPECT_TRUE(Line(square, jsMitered, esButt).InnerEdge(4).empty());
    // The band fills the same under either rule.
    for (const TPolyFillMode mode : {pfAlternate, pfWinding}) {
        TBitmap32 b = Sized(40, 40);
        {
            TPathCanvas canvas(b);
            canvas.SetFillMode(mode);
            canvas.FillSolid(Line(square, jsMitered, esClosed).Outline(4), 0xFF000000);
        }
        EXPECT_EQ(b.Pixel(20, 20), 0u);
        EXPECT_EQ(b.Pixel(10, 20), 0xFF000000u);
        EXPECT_EQ(b.Pixel(8, 8), 0xFF000000u);
        EXPECT_EQ(b.Pixel(5, 20), 0u);
    }
}

TEST(Line32, MitresBeyondTheLimitAreBevelled) {
    // A turn of almost 180 degrees: its mitre would reach far beyond the points.
    const TPolygon sharp = {{0, 0}, {50, 0}, {0, 4}};
    const TPathBox mitred = PolygonBounds(Line(sharp, jsMitered, esButt).OuterEdge(2));
    EXPECT_LT(mitred.Right, 52);
    TLine32 unlimited = Line(sharp, jsMitered, esButt);
    unlimited.SetMiterLimit(1000);
    EXPECT_GT(PolygonBounds(unlimited.OuterEdge(2)).Right, 60);
}

// Every join style covers every point within half the width of the line, however it turns
// (sharp inner corners and short segments included), but where a bevel or a mitre beyond its
// limit cuts the outer corner; with round joins and ends the outline is exactly that reach, so a
// pixel clearly beyond it stays empty.
TEST(Line32, OutlineCoversTheReachOfTheLine) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(8, 56);
    for (int run = 0; run < 60; ++run) {
        TPolygon points;
        const int n = 2 + int(random() % 6);
        for (int i = 0; i < n; ++i)
            points.push_back({coordinate(random), coordinate(random)});
        const bool closed = run % 2 == 1;
        const double width = 2 + (random() % 10);
        const TJoinStyle join = TJoinStyle(run % 3);
        const TEndStyle end = closed ? esClosed : run % 4 == 0 ? esSquared : esRounded;
        const bool exact = join == jsRounded && (closed || end == esRounded);
        TBitmap32 b = Sized(64, 64);
        {
            TPathCanvas canvas(b);
            canvas.FillSolid(Line(points, join, end).Outline(width), 0xFF000000);
        }
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const TPathPoint c{x + 0.5, y + 0.5};
                double d = 1e9;
                const size_t segments = closed ? points.size() : points.size() - 1;
                for (size_t i = 0; i < segments; ++i)
                    d = std::min(d,
                                 DistanceToSegment(c, points[i], points[(i + 1) % points.size()]));
                double corner = 1e9;
                for (const TPathPoint& p : points)
                    corner = std::min(corner, std::hypot(c.X - p.X, c.Y - p.Y));
                const int a = AlphaComponent(b.Pixel(x, y));
                if (d < width / 2 - 0.75 && (join == jsRounded || corner > width / 2 + 1)) {
                    // (the rasteriser may leave a step where several edges meet a pixel)
                    ASSERT_GE(a, 250) << run << ": " << x << "," << y;
                } else if (exact && d > width / 2 + 0.75) {
                    ASSERT_LE(a, 5) << run << ": " << x << "," << y;
                }
            }
    }
}

TEST(Line32, TooFewPointsOrNoWidthHaveNoOutline) {
    EXPECT_TRUE(Line({{1, 1}, {1, 1}}, jsRounded, esRounded).Outline(4).empty());
    EXPECT_TRUE(Line({{1, 1}, {5, 1}}, jsRounded, esRounded).Outline(0).empty());
    EXPECT_TRUE(Line({}, jsRounded, esClosed).Outline(3).empty());
}
