#include "player/gl/FgeOpaqueParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gr32/Bitmap32.h"

namespace {

bool Covers(const std::vector<TRect>& rects, int x, int y) {
    int hits = 0;
    for (const TRect& r : rects)
        hits += x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    EXPECT_LE(hits, 1) << "rectangles overlap at " << x << ", " << y;
    return hits == 1;
}

} // namespace

TEST(FgeOpaqueParts, ATransparentPictureHasNone) {
    TBitmap32 picture;
    EXPECT_TRUE(FindOpaqueParts(picture).empty());
    picture.SetSize(300, 200);
    picture.Clear(Color32(255, 255, 255, 0));
    EXPECT_TRUE(FindOpaqueParts(picture).empty());
}

TEST(FgeOpaqueParts, PartsCoverEveryPixelWithOpacityAndLittleElse) {
    // A frame's border and a caption: the middle stays out.
    TBitmap32 picture;
    picture.SetSize(640, 360);
    picture.FillRect({0, 0, 640, 20}, Color32(0, 0, 0, 255));
    picture.FillRect({0, 340, 640, 360}, Color32(0, 0, 0, 255));
    picture.FillRect({0, 0, 20, 360}, Color32(0, 0, 0, 128));
    picture.FillRect({620, 0, 640, 360}, Color32(0, 0, 0, 1));
    picture.FillRect({200, 290, 440, 320}, Color32(255, 255, 255, 255));
    const std::vector<TFloatRect> parts = FindOpaqueParts(picture);
    std::vector<TRect> pixels;
    for (const TFloatRect& p : parts)
        pixels.push_back({int(p.Left * 640 + 0.5f), int(p.Top * 360 + 0.5f),
                          int(p.Right * 640 + 0.5f), int(p.Bottom * 360 + 0.5f)});
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x)
            if (picture.Pixel(x, y) >> 24) {
                ASSERT_TRUE(Covers(pixels, x, y)) << x << ", " << y;
            }
    EXPECT_FALSE(Covers(pixels, 320, 180));
    EXPECT_FALSE(Covers(pixels, 100, 100));
    EXPECT_LE(parts.size(), 8u);
}

TEST(FgeOpaqueParts, WindowRectanglesAreWidenedDisjointAndCutToTheBounds) {
    // Two overlapping parts and one beyond the bounds, on a quad twice the picture's size.
    const std::vector<TFloatRect> parts = {
        {0.1f, 0.1f, 0.5f, 0.5f}, {0.4f, 0.4f, 0.8f, 0.6f}, {0.9f, 0.9f, 1.0f, 1.0f}};
    const TRect bounds{0, 0, 170, 170};
    const std::vector<TRect> rects =
        OpaqueWindowRects(parts, {10, 10, 210, 210}, 0.05f, 0.05f, bounds);
    for (int y = -5; y < 220; ++y)
        for (int x = -5; x < 220; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < 170 && y < 170;
            const bool nearPart = [&] {
                for (const TFloatRect& p : parts)
                    if (x >= 10 + (p.Left - 0.05f) * 200 && x < 10 + (p.Right + 0.05f) * 200 &&
                        y >= 10 + (p.Top - 0.05f) * 200 && y < 10 + (p.Bottom + 0.05f) * 200)
                        return true;
                return false;
            }();
            if (!inside) {
                EXPECT_FALSE(Covers(rects, x, y)) << x << ", " << y;
            } else if (nearPart) {
                EXPECT_TRUE(Covers(rects, x, y)) << x << ", " << y;
            }
        }
    EXPECT_FALSE(Covers(rects, 5, 150));
}

TEST(FgeOpaqueParts, SolidPartsHoldOnlyFullyOpaquePixels) {
    // A photo with a soft left edge and one pixel let through in its middle.
    TBitmap32 picture;
    picture.SetSize(320, 160);
    picture.Clear(Color32(10, 20, 30, 255));
    picture.FillRect({0, 0, 40, 160}, Color32(10, 20, 30, 200));
    picture.Pixel(200, 90) = Color32(10, 20, 30, 254);
    const std::vector<TFloatRect> parts = FindSolidParts(picture);
    std::vector<TRect> pixels;
    for (const TFloatRect& p : parts)
        pixels.push_back({int(p.Left * 320 + 0.5f), int(p.Top * 160 + 0.5f),
                          int(p.Right * 320 + 0.5f), int(p.Bottom * 160 + 0.5f)});
    int covered = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 320; ++x)
            if (Covers(pixels, x, y)) {
                ASSERT_EQ(picture.Pixel(x, y) >> 24, 255u) << x << ", " << y;
                ++covered;
            }
    // All but the soft edge's cells and the one cell around the pixel let through.
    EXPECT_EQ(covered, 320 * 160 - 64 * 160 - 32 * 32);
    picture.Clear(Color32(10, 20, 30, 254));
    EXPECT_TRUE(FindSolidParts(picture).empty());
}

TEST(FgeOpaqueParts, SubtractingLeavesExactlyThePixelsOfOneSetOutsideTheOther) {
    const std::vector<TRect> rects = {{0, 0, 50, 40}, {30, 20, 90, 70}, {100, 0, 110, 10}};
    const std::vector<TRect> minus = {{10, 10, 40, 30}, {60, 0, 120, 50}, {0, 60, 200, 61}};
    const std::vector<TRect> left = SubtractRects(rects, minus);
    for (int y = -2; y < 75; ++y)
        for (int x = -2; x < 125; ++x) {
            const auto in = [&](const std::vector<TRect>& list) {
                for (const TRect& r : list)
                    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
                        return true;
                return false;
            };
            EXPECT_EQ(Covers(left, x, y), in(rects) && !in(minus)) << x << ", " << y;
        }
}

TEST(FgeOpaqueParts, SolidWindowPixelsLieInsideTheTurnedPartAndFillMostOfIt) {
    // A 1200 x 800 quad centred at (600, 410), its solid part the picture less a tenth on each
    // side, narrowed by a twentieth more: inside 840 x 560, less a pixel on each side. Turned,
    // bands of 64 rows follow the slanted edges; the pixels they give up lie where the edges
    // cross a band.
    const std::vector<TFloatRect> parts = {{0.1f, 0.1f, 0.9f, 0.9f}};
    const TRect bounds{0, 0, 1200, 820};
    struct {
        float Angle;
        int AtLeast; // pixels of the 470,400 inside
    } const cases[] = {
        {0, 836 * 556}, {10, 400000}, {-33, 400000}, {90, 556 * 818}, {180, 836 * 556}};
    for (const auto& c : cases) {
        const TQuadPlace quad{{0, 10, 1200, 810}, c.Angle};
        const std::vector<TRect> rects = SolidWindowRects(parts, quad, 0.05f, 0.05f, bounds);
        const float radians = c.Angle * std::numbers::pi_v<float> / 180;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        int covered = 0;
        for (const TRect& r : rects) {
            ASSERT_EQ(IntersectRect(r, bounds), r);
            covered += r.Width() * r.Height();
            // The part is convex: a rectangle whose corners, turned back onto the quad, lie
            // inside it lies inside it whole.
            for (const auto& [x, y] : {std::pair{r.Left, r.Top},
                                       {r.Right, r.Top},
                                       {r.Left, r.Bottom},
                                       {r.Right, r.Bottom}}) {
                const float dx = float(x) - 600, dy = float(y) - 410;
                const float u = dx * cosine - dy * sine;
                const float v = dx * sine + dy * cosine;
                ASSERT_TRUE(std::fabs(u) <= 420 && std::fabs(v) <= 280)
                    << c.Angle << ": " << x << ", " << y;
            }
        }
        int unique = 0;
        for (const TRect& r : SubtractRects(rects, {}))
            unique += r.Width() * r.Height();
        EXPECT_EQ(unique, covered) << "rectangles overlap, turned " << c.Angle;
        EXPECT_GE(covered, c.AtLeast) << c.Angle;
    }
}
