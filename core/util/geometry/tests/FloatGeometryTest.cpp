/*
 * Table and spot checks of the float geometry functions, with the expected values worked by hand
 * from the formulas; exact equality is used wherever the float arithmetic is exact.
 */
#include "core/util/geometry/FloatGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(FloatGeometry, FitSizeToBounds) {
    struct Case {
        TFloatSize bounds, size;
        int mode;
        TFloatSize expected;
    };
    // The two-step rows reach the second branch. 100 x 20 with 200 x 100 first gives 100 x 50,
    // which is too tall, then 40 x 20. 20 x 100 with 100 x 200 first gives 50 x 100, which is too
    // wide, then 20 x 40.
    const Case cases[] = {
        {{100, 100}, {200, 100}, 0, {100, 50}},  // wide: fit to the width
        {{100, 100}, {100, 400}, 0, {25, 100}},  // tall: fit to the height
        {{100, 20}, {200, 100}, 0, {40, 20}},    // fit to the width, then down to the height
        {{20, 100}, {100, 200}, 0, {20, 40}},    // fit to the height, then down to the width
        {{100, 100}, {200, 100}, 1, {200, 100}}, // cover: the width grows
        {{100, 100}, {100, 400}, 1, {100, 400}}, // cover: the height grows
        {{100, 100}, {0, 100}, 0, {100, 100}},   {{100, 100}, {200, 100}, 2, {100, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitSizeToBounds(c.bounds, c.size, c.mode), c.expected) << c.mode;
}

TEST(FloatGeometry, CalcFitScaleAndRects) {
    // x = 100 / 50 = 2 and y = 50 / 100 = 0.5; mode 1 takes the smaller for both and mode 2 the
    // larger.
    EXPECT_EQ(CalcFitScale({100, 50}, {50, 100}, 0), (TFloatPoint{2, 0.5f}));
    EXPECT_EQ(CalcFitScale({100, 50}, {50, 100}, 1), (TFloatPoint{0.5f, 0.5f}));
    EXPECT_EQ(CalcFitScale({100, 50}, {50, 100}, 2), (TFloatPoint{2, 2}));
    // A negative height takes the early (1, 1) return before any division.
    EXPECT_EQ(CalcFitScale({100, 50}, {50, -1}, 1), (TFloatPoint{1, 1}));
    const TFloatRect r{1, 2, 3, 4};
    EXPECT_EQ(ScaleFloatRect(r, 2, 10), (TFloatRect{2, 20, 6, 40}));
    // Multiplying and dividing by 2 and 10 is exact for these edges, so the round trip compares
    // equal.
    EXPECT_EQ(UnscaleFloatRect(ScaleFloatRect(r, 2, 10), 2, 10), r);
}

TEST(FloatGeometry, RotateAndAngles) {
    // The cosine of 90 degrees in double is a tiny nonzero number rather than 0, hence the
    // tolerance.
    const TFloatPoint p = RotateFloatPoint({1, 0}, 90);
    EXPECT_NEAR(p.X, 0, 1e-6);
    EXPECT_NEAR(p.Y, 1, 1e-6);
    EXPECT_FLOAT_EQ(AngleBetween({1, 0}, {0, 0}, {0, 1}), 270);
    EXPECT_FLOAT_EQ(AngleBetween({0, 1}, {0, 0}, {1, 0}), 90);
    // x1 = 2 and x2 = -2 with both y 0: the cosine -1 gives 180, and the cross product 0 keeps it.
    EXPECT_FLOAT_EQ(AngleBetween({5, 5}, {3, 5}, {1, 5}), 180);
    // Same direction: the cosine 1 gives 0.
    EXPECT_FLOAT_EQ(AngleBetween({2, 2}, {1, 1}, {3, 3}), 0);
    EXPECT_FLOAT_EQ(AngleBetween({1, 1}, {1, 1}, {3, 3}), 90); // zero-length ray
}

TEST(FloatGeometry, NormalizeAngleEndsForEveryInput) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    };
    // -360 gives -0 from fmod, which is not below 0. The signbit check below shows whether the
    // final + 0.0f turned it into +0. 1000.5 leaves 280.5 after two whole turns.
    const Case cases[] = {{-30, 330},
                          {720, 0},
                          {360, 0},
                          {0, 0},
                          {-360, 0},
                          {359.5f, 359.5f},
                          {-1e-10f, 0},
                          {1000.5f, 280.5f},
                          {inf, 0},
                          {-inf, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        const float r = NormalizeAngle(c.in);
        EXPECT_EQ(r, c.out) << c.in;
        EXPECT_FALSE(std::signbit(r)) << c.in;
    }
    // Values far beyond 360 still land in range because fmod is exact for every finite float.
    for (const float huge : {1e30f, -1e30f, 3.4e38f}) {
        const float r = NormalizeAngle(huge);
        EXPECT_TRUE(r >= 0 && r < 360) << huge;
    }
}

// a, b, c, d run counter-clockwise with y up, so the quad splits into triangles a b c and a c d.
// {2, 6} lies only in the second and {6, 2} only in the first.
TEST(FloatGeometry, PointInPolygonsExcludesEdges) {
    const TFloatPoint a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
    EXPECT_EQ(OrientationSign(a, b, c), 1);
    EXPECT_EQ(OrientationSign(a, c, b), -1);
    EXPECT_EQ(OrientationSign(a, b, {5, 0}), 0);
    EXPECT_TRUE(PointInTriangle(a, b, c, {6, 2}));
    EXPECT_TRUE(PointInTriangle(a, c, b, {6, 2})); // either winding
    EXPECT_FALSE(PointInTriangle(a, b, c, {2, 6}));
    EXPECT_FALSE(PointInTriangle(a, b, c, {5, 0})); // on an edge
    EXPECT_TRUE(PointInQuad(a, b, c, d, {2, 6}));
    EXPECT_TRUE(PointInQuad(a, b, c, d, {6, 2}));
    EXPECT_FALSE(PointInQuad(a, b, c, d, {10, 10})); // a corner
    EXPECT_FALSE(PointInQuad(a, b, c, d, {11, 5}));
}

// The value < low test comes first, so ClampInt(10, 5, 1) returns 10 before high is looked at.
TEST(FloatGeometry, ClampsTestTheLowerBoundFirst) {
    EXPECT_EQ(ClampInt(10, 5, 1), 10);
    EXPECT_EQ(ClampInt(0, 11, 10), 10);
    EXPECT_EQ(ClampInt(0, 7, 10), 7);
    EXPECT_EQ(ClampFloat(10, 5, 1), 10);
    EXPECT_EQ(ClampFloatPoint({-1, 2}, 0, 1), (TFloatPoint{0, 1}));
    EXPECT_EQ(ClampFloatRect({-1, 0.5f, 2, 1}, 0, 1), (TFloatRect{0, 0.5f, 1, 1}));
}
