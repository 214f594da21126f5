/*
 * Checks BuildDashedLine. The pattern runs on across corners and the closing edge, and cut points
 * fall on fixed-point values. An empty line, a non-positive length or too many dashes gives no
 * dashes.
 */
#include "design/graphics/paint/DashLine.h"

#include <gtest/gtest.h>

namespace {

TArrayOfFixedPoint Points(std::initializer_list<TPathPoint> points) {
    TArrayOfFixedPoint out;
    for (const TPathPoint& p : points)
        out.push_back(FixedPoint(p.X, p.Y));
    return out;
}

} // namespace

TEST(DashLine, PatternRunsOnAcrossCorners) {
    const struct {
        const char* Name;
        TArrayOfFixedPoint Line;
        double Dash, Gap;
        bool Closed;
        // A line ending on a dash's end or in a gap gets an empty last entry. In the closed square
        // each edge is one 6 + 4 period, so each dash starts on a corner and lists it twice, and
        // the restart at the end leaves a dash of one repeated point.
        TArrayOfArrayOfFixedPoint Expected;
    } cases[] = {
        {"straight, ending on a dash's end",
         Points({{0, 0}, {10, 0}}),
         4,
         2,
         false,
         {Points({{0, 0}, {4, 0}}), Points({{6, 0}, {10, 0}}), {}}},
        {"round a corner, ending in a gap",
         Points({{0, 0}, {3, 0}, {3, 10}}),
         5,
         2,
         false,
         {Points({{0, 0}, {3, 0}, {3, 2}}), Points({{3, 4}, {3, 9}}), {}}},
        {"shorter than one dash",
         Points({{0, 0}, {1, 0}, {1, 1}, {0.5, 1.5}}),
         10,
         1,
         false,
         {Points({{0, 0}, {1, 0}, {1, 1}, {0.5, 1.5}})}},
        {"closed: the closing edge carries the pattern on",
         Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
         6,
         4,
         true,
         {Points({{0, 0}, {6, 0}}), Points({{10, 0}, {10, 0}, {10, 6}}),
          Points({{10, 10}, {10, 10}, {4, 10}}), Points({{0, 10}, {0, 10}, {0, 4}}),
          Points({{0, 0}, {0, 0}})}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildDashedLine(c.Line, c.Dash, c.Gap, c.Closed), c.Expected) << c.Name;
}

TEST(DashLine, CutPointsAreRoundedToFixedSteps) {
    const TArrayOfArrayOfFixedPoint dashes = BuildDashedLine(Points({{0, 0}, {3, 4}}), 1, 1, false);
    ASSERT_GE(dashes.size(), 2u);
    // The line is 5 long, so a dash of 1 ends a fifth of the way along, at (0.6, 0.8), and the
    // next dash starts at two fifths, at (1.2, 1.6).
    EXPECT_EQ(dashes[0][1], FixedPoint(0.6, 0.8));
    EXPECT_EQ(dashes[1][0], FixedPoint(1.2, 1.6));
}

TEST(DashLine, NothingWithoutPointsLengthsOrRoom) {
    EXPECT_TRUE(BuildDashedLine({}, 4, 2, false).empty());
    EXPECT_TRUE(BuildDashedLine(Points({{0, 0}, {9, 0}}), 0, 2, false).empty());
    EXPECT_TRUE(BuildDashedLine(Points({{0, 0}, {9, 0}}), 4, -1, true).empty());
    // A pattern so fine that it would take millions of dashes draws none.
    EXPECT_TRUE(BuildDashedLine(Points({{0, 0}, {30000, 0}}), 1e-3, 1e-3, false).empty());
}
