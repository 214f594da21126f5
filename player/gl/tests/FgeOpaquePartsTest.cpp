#include "player/gl/FgeOpaqueParts.h"

#include <gtest/gtest.h>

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
    const std::vector<TFloatRect> parts = {{0.1f, 0.1f, 0.5f, 0.5f}, {0.4f, 0.4f, 0.8f, 0.6f},
                                           {0.9f, 0.9f, 1.0f, 1.0f}};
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
