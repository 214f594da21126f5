#include "core/imaging/KdBitmapLayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A w x h bitmap whose pixel (x, y) is opaque with red x and green y, so every pixel is unique.
TBitmap32 Numbered(int32_t w, int32_t h) {
    TBitmap32 b;
    b.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.Pixel(x, y) = Color32(uint8_t(x), uint8_t(y), 0);
    return b;
}

TBitmap32 Filled(int32_t w, int32_t h, TColor32 color) {
    TBitmap32 b;
    b.SetSize(w, h);
    b.Clear(color);
    return b;
}

} // namespace

TEST(KdBitmapLayer, QuarterTurnsMovePixelsExactlyAndKeepTheCentre) {
    struct TCase {
        int32_t Angle;
        // Where the source's top-left and top-right pixels end up in the turned 4 x 2 picture.
        TPoint TopLeftAt, TopRightAt;
        int32_t Width, Height;
    };
    const TCase cases[] = {
        {0, {0, 0}, {3, 0}, 4, 2},   {90, {0, 3}, {0, 0}, 2, 4},    {180, {3, 1}, {0, 1}, 4, 2},
        {270, {1, 0}, {1, 3}, 2, 4}, {-90, {1, 0}, {1, 3}, 2, 4},   {450, {0, 3}, {0, 0}, 2, 4},
    };
    for (const TCase& c : cases) {
        TKdBitmapLayer layer;
        layer.Bitmap().Assign(Numbered(4, 2));
        layer.SetLocation({100, 50, 140, 70});
        layer.SetAngle(c.Angle);
        layer.Sx = 10;
        layer.Sy = 10;
        layer.RepaintBitmap();
        SCOPED_TRACE(c.Angle);
        const TBitmap32& b = layer.Bitmap();
        ASSERT_EQ(b.Width(), c.Width);
        ASSERT_EQ(b.Height(), c.Height);
        EXPECT_EQ(b.Pixel(c.TopLeftAt.X, c.TopLeftAt.Y), Color32(0, 0, 0));
        EXPECT_EQ(b.Pixel(c.TopRightAt.X, c.TopRightAt.Y), Color32(3, 0, 0));
        EXPECT_EQ(b.DrawMode(), dmBlend);
        const TFloatRect at = layer.Location();
        EXPECT_FLOAT_EQ((at.Left + at.Right) / 2, 120);
        EXPECT_FLOAT_EQ((at.Top + at.Bottom) / 2, 60);
        EXPECT_FLOAT_EQ(at.Width(), c.Width * 10.0f);
        EXPECT_FLOAT_EQ(at.Height(), c.Height * 10.0f);
    }
}

TEST(KdBitmapLayer, FreeAngleTurnsIntoTheTurnedBoundsWithTransparentCorners) {
    TKdBitmapLayer layer;
    layer.Bitmap().Assign(Filled(40, 20, 0xFF2040C0));
    layer.SetLocation({0, 0, 40, 20});
    layer.SetAngle(30);
    layer.Sx = 2;
    layer.Sy = 0.5;
    layer.RepaintBitmap();
    // 40 cos 30 + 20 sin 30 = 44.64; 40 sin 30 + 20 cos 30 = 37.32.
    const TBitmap32& b = layer.Bitmap();
    ASSERT_EQ(b.Width(), 45);
    ASSERT_EQ(b.Height(), 37);
    EXPECT_EQ(b.Pixel(22, 18), 0xFF2040C0u);
    EXPECT_EQ(AlphaComponent(b.Pixel(0, 0)), 0);
    EXPECT_EQ(AlphaComponent(b.Pixel(44, 36)), 0);
    // The colour stays the picture's wherever it shows, also on the faded edges.
    for (int32_t y = 0; y < b.Height(); ++y) {
        for (int32_t x = 0; x < b.Width(); ++x) {
            if (AlphaComponent(b.Pixel(x, y)) > 0) {
                ASSERT_EQ(b.Pixel(x, y) & 0xFFFFFF, 0x2040C0u) << x << ", " << y;
            }
        }
    }
    // Counter-clockwise: the picture's top-right corner rises, so the top edge's right half
    // shows the picture and its left half does not.
    EXPECT_GT(AlphaComponent(b.Pixel(33, 1)), 0);
    EXPECT_EQ(AlphaComponent(b.Pixel(10, 1)), 0);
    const TFloatRect at = layer.Location();
    EXPECT_NEAR(at.Width(), 44.64 * 2, 0.01);
    EXPECT_NEAR(at.Height(), 37.32 * 0.5, 0.01);
    EXPECT_FLOAT_EQ((at.Left + at.Right) / 2, 20);
    EXPECT_FLOAT_EQ((at.Top + at.Bottom) / 2, 10);
}

TEST(KdBitmapLayer, PaintDrawsTheBitmapAndWhenSelectedADashedFrameAndMarkers) {
    TKdBitmapLayer layer;
    layer.Bitmap().Assign(Filled(2, 2, 0xFF00FF00));
    layer.SetLocation({2, 2, 8, 6});
    TBitmap32 buffer = Filled(12, 10, 0xFF808080);
    layer.Paint(buffer);
    EXPECT_EQ(buffer.Pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(buffer.Pixel(7, 5), 0xFF00FF00u);
    EXPECT_EQ(buffer.Pixel(8, 6), 0xFF808080u);

    layer.SetSelected(true);
    buffer.Clear(0xFF808080);
    layer.Paint(buffer);
    // The dashes run clockwise from the top-left corner: two white, two black, one per pixel.
    const TPoint path[] = {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {7, 3}, {7, 4},
                           {7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}, {2, 5}, {2, 4}, {2, 3}};
    for (size_t i = 0; i < std::size(path); ++i) {
        const TColor32 want = i % 4 < 2 ? 0xFFFFFFFF : 0xFF000000;
        EXPECT_EQ(buffer.Pixel(path[i].X, path[i].Y), want) << path[i].X << ", " << path[i].Y;
    }
    EXPECT_EQ(buffer.Pixel(3, 3), 0xFF00FF00u);

    // A marker is centred on each corner of the location.
    layer.Marker().Assign(Filled(3, 3, 0xFFFF0000));
    layer.Paint(buffer);
    for (const TPoint corner : {TPoint{2, 2}, TPoint{8, 2}, TPoint{8, 6}, TPoint{2, 6}}) {
        EXPECT_EQ(buffer.Pixel(corner.X - 1, corner.Y - 1), 0xFFFF0000u);
        EXPECT_EQ(buffer.Pixel(corner.X + 1, corner.Y + 1), 0xFFFF0000u);
    }
}

TEST(KdBitmapLayer, FarOffLocationsPaintOnlyWhatMeetsTheBuffer) {
    const TFloatRect locations[] = {{-1e30f, -1e30f, 1e30f, 1e30f},
                                    {-3e9f, 4, 3e9f, 8},
                                    {5, 5, 5, 5}};
    for (const TFloatRect& at : locations) {
        TKdBitmapLayer layer;
        layer.Bitmap().Assign(Filled(2, 2, 0xFF00FF00));
        layer.SetLocation(at);
        layer.SetSelected(true);
        TBitmap32 buffer = Filled(16, 16, 0xFF808080);
        layer.Paint(buffer); // returns promptly, whatever the rectangle
        EXPECT_EQ(buffer.Width(), 16);
    }
}
