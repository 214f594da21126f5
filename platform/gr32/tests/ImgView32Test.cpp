/*
 * Checks that TImgView32 paints its bitmap and then its layers from lowest to highest, scaled from
 * the bitmap's size to the target rectangle and cut at the bitmap's edges, leaving the rest of the
 * target alone.
 */
#include "Fixtures.h"

#include "platform/gr32/ImgView32.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 2 opaque colour in blend mode, stretched over the given rectangle in bitmap coordinates.
TBitmapLayer& AddSolidLayer(TImgView32& view, TColor32 colour, const TFloatRect& at, int32_t tag) {
    TBitmapLayer& layer = view.AddLayer();
    layer.Bitmap() = Filled(2, 2, colour);
    layer.Bitmap().SetDrawMode(dmBlend);
    layer.SetLocation(at);
    layer.SetTag(tag);
    return layer;
}

} // namespace

TEST(ImgView32, PaintsBitmapThenLayersInOrderScaledAndCut) {
    // The view's own size plays no part in painting: PaintTo scales by the bitmap, 16 x 8 into 8 x
    // 4.
    TImgView32 view(300, 200);
    EXPECT_EQ(view.Width(), 300);
    ASSERT_TRUE(view.Bitmap().SetSize(16, 8));
    view.Bitmap().Clear(0xFF000000);
    AddSolidLayer(view, 0xFFFF0000, {2, 2, 6, 6}, 1);
    AddSolidLayer(view, 0xFF00FF00, {4, 4, 20, 12}, 2); // over the first, past the view's edge
    auto& inserted =
        view.InsertLayer(0, std::make_unique<TBitmapLayer>()); // lowest, empty: skipped
    inserted.SetTag(-1);
    ASSERT_EQ(view.LayerCount(), 3);
    EXPECT_EQ(view.Layer(0).Tag(), -1);
    EXPECT_EQ(view.Layer(2).Tag(), 2);

    // At half size into (10, 10, 18, 14) of a larger bitmap whose other pixels stay.
    TBitmap32 target = Filled(30, 20, 0xFF0000FF);
    view.PaintTo(target, {10, 10, 18, 14});
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            // Layer rectangles halve: {2, 2, 6, 6} covers view pixels 1 and 2, and {4, 4, 20, 12}
            // starts at 2 and is cut at 8 x 4.
            const int32_t vx = x - 10, vy = y - 10; // view pixel at half scale
            TColor32 expect = 0xFF0000FF;
            if (vx >= 0 && vx < 8 && vy >= 0 && vy < 4) {
                expect = 0xFF000000;
                if (vx >= 1 && vx < 3 && vy >= 1 && vy < 3)
                    expect = 0xFFFF0000;
                if (vx >= 2 && vy >= 2)
                    expect = 0xFF00FF00;
            }
            ASSERT_EQ(target.Pixel(x, y), expect) << x << "," << y;
        }
    // Painting leaves the target's clip rectangle at its bounds.
    EXPECT_EQ(target.ClipRect(), target.BoundsRect());
}

TEST(ImgView32, AnEmptyViewPaintsNothingAndClearingDropsLayers) {
    // The view's bitmap is never sized, and its layer is then not painted either.
    TImgView32 view;
    AddSolidLayer(view, 0xFFFFFFFF, {0, 0, 4, 4}, 0);
    TBitmap32 target = Filled(4, 4, 0xFF123456);
    view.PaintTo(target, target.BoundsRect());
    EXPECT_TRUE(SamePixels(target, Filled(4, 4, 0xFF123456)));
    view.ClearLayers();
    EXPECT_EQ(view.LayerCount(), 0);
}
