/*
 * Tests the conversion of doubles to 16.16 fixed point, where 1 becomes 65536, and how TPolygon32
 * builds its lines. Add appends to the current line and NewLine starts another one. An empty
 * polygon still holds one empty line, and Clear returns it to that state.
 */
#include "platform/gr32/Polygon32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Polygon32, FixedPointRoundsHalvesToEvenAndSaturates) {
    EXPECT_EQ(Fixed(1), 65536);
    EXPECT_EQ(Fixed(-2.5), -163840);
    // Both 0.5 and 1.5 units of 1/65536 lie exactly halfway, so they round to the even values 0
    // and 2.
    EXPECT_EQ(Fixed(0.5 / 65536), 0);
    EXPECT_EQ(Fixed(1.5 / 65536), 2);
    EXPECT_EQ(Fixed(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Fixed(-1e12), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Fixed(std::nan("")), 0);
    EXPECT_DOUBLE_EQ(FixedToFloat(Fixed(3.25)), 3.25);
}

TEST(Polygon32, BuildsLineByLine) {
    TPolygon32 p;
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Points().size(), 1u);
    p.Add(FixedPoint(1, 2));
    p.Add(FixedPoint(3, 2));
    p.NewLine();
    p.NewLine();
    p.AddPoints({FixedPoint(-1, 0), FixedPoint(0, 5)});
    EXPECT_FALSE(p.Empty());
    ASSERT_EQ(p.Points().size(), 3u);
    const TPolygons outlines = p.Outlines();
    ASSERT_EQ(outlines.size(), 2u); // the empty line is left out
    EXPECT_EQ(outlines[1][1], (TPathPoint{0, 5}));
    const TPathBox box = p.BoundingBox();
    EXPECT_EQ(box.Left, -1);
    EXPECT_EQ(box.Bottom, 5);
    p.Offset(FixedOne, -FixedOne / 2);
    EXPECT_EQ(p.Points()[0][0], FixedPoint(2, 1.5));
    // The point (2, 1.5), doubled and then shifted by 1 in x, becomes (5, 3).
    p.Transform({2, 0, 0, 2, 1, 0});
    EXPECT_EQ(p.Points()[0][0], FixedPoint(5, 3));
    p.Clear();
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Points().size(), 1u);
}
