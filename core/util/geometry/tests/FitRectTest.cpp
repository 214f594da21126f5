#include "core/util/geometry/FitRect.h"

#include <gtest/gtest.h>

// Found by argument-dependent lookup, so it lives beside TRect in the global namespace.
static std::ostream& operator<<(std::ostream& out, const TRect& r) {
    return out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

TEST(FitRect, WideBoxInASquareRoundsHalvesToEven) {
    const TRect square = MakeRect(0, 0, 1000, 1000);
    EXPECT_EQ(FitRectAligned(square, 1600, 900, faCenter, faCenter), MakeRect(0, 219, 1000, 781));
    EXPECT_EQ(FitRectCentered(square, 1600, 900), MakeRect(-389, 0, 1389, 1000));

    const TFloatRect floatSquare = MakeFloatRect(0, 0, 1000, 1000);
    EXPECT_EQ(FitRectAlignedF(floatSquare, 1600, 900, faCenter, faCenter),
              MakeFloatRect(0, 218.75f, 1000, 781.25f));
    const TFloatRect covering = FitRectCenteredF(floatSquare, 1600, 900);
    EXPECT_FLOAT_EQ(covering.Width(), 16000.0f / 9);
    EXPECT_FLOAT_EQ(covering.Left, -3500.0f / 9);
    EXPECT_EQ(covering.Top, 0);
    EXPECT_EQ(covering.Bottom, 1000);
}

TEST(FitRect, AlignmentsPlaceTheFittedBox) {
    // A 200 x 100 area at (10, 20): a square box fits as 100 x 100, a tall one as 50 x 100;
    // a very wide box fits as 200 x 50.
    const TRect area = MakeRect(10, 20, 210, 120);
    struct Case {
        int width, height, hAlign, vAlign;
        TRect expected;
    };
    const Case cases[] = {
        {1, 1, faLeftTop, faCenter, MakeRect(10, 20, 110, 120)},
        {1, 1, faRightBottom, faCenter, MakeRect(110, 20, 210, 120)},
        {1, 1, faCenter, faCenter, MakeRect(60, 20, 160, 120)},
        {1, 1, 7, -3, MakeRect(60, 20, 160, 120)},
        {1, 2, faRightBottom, faLeftTop, MakeRect(160, 20, 210, 120)},
        {4, 1, faCenter, faLeftTop, MakeRect(10, 20, 210, 70)},
        {4, 1, faCenter, faRightBottom, MakeRect(10, 70, 210, 120)},
        {4, 1, faLeftTop, faCenter, MakeRect(10, 45, 210, 95)},
        {2, 1, faLeftTop, faLeftTop, area}, // same aspect: the area itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectAligned(area, c.width, c.height, c.hAlign, c.vAlign), c.expected)
            << c.width << "x" << c.height << " align " << c.hAlign << "," << c.vAlign;
}

TEST(FitRect, EqualAspectAndEmptyBoxesGiveTheRectangle) {
    const TRect area = MakeRect(-5, 3, 395, 303);
    const TFloatRect floatArea = MakeFloatRect(-5, 3, 395, 303);
    for (const auto& [width, height] : {std::pair{4, 3}, {0, 3}, {4, 0}, {-4, 3}}) {
        EXPECT_EQ(FitRectAligned(area, width, height, faLeftTop, faRightBottom), area);
        EXPECT_EQ(FitRectCentered(area, width, height), area);
        EXPECT_EQ(FitRectAlignedF(floatArea, float(width), float(height), faLeftTop, faRightBottom),
                  floatArea);
        EXPECT_EQ(FitRectCenteredF(floatArea, float(width), float(height)), floatArea);
    }
    EXPECT_EQ(FitRectAlignedF(floatArea, 0.5f, 0.75f, faLeftTop, faLeftTop), floatArea);
}

TEST(FitRect, TallBoxCoversAWideRectangleVertically) {
    // 300 x 100 covered by a 1:2 box: 300 x 600, centred, reaching 250 above and below.
    EXPECT_EQ(FitRectCentered(MakeRect(0, 0, 300, 100), 1, 2), MakeRect(0, -250, 300, 350));
    // 4 x 1 covered by a square: the offset -1.5 rounds to even.
    EXPECT_EQ(FitRectCentered(MakeRect(0, 0, 4, 1), 5, 5), MakeRect(0, -2, 4, 2));
}
