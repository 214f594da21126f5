#include <gtest/gtest.h>

#include "design/graphics/FgeGraphic2.h"
#include "design/graphics/FgeGridAngle.h"
#include "design/graphics/FgeGridRect.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"

namespace {

// A page-like owner with a grid.
struct TGridPage {
    TFgeOwned<TFgeGraphic2> Page = FgeCreateOwned<TFgeGraphic2>();
    TFgeGridRect* Grid;
    TGridPage() {
        Page->SetLocation({0, 0, 950, 610});
        Grid = TFgeGridRect::Create(Page.get());
    }
    ~TGridPage() { FgeFree(Grid); }
};

} // namespace

TEST(FgeGridRect, ANewGridNeitherSnapsNorShows) {
    TGridPage p;
    EXPECT_FALSE(p.Grid->Enable());
    EXPECT_FALSE(p.Grid->Visible());
    EXPECT_EQ(p.Grid->Align(TFloatPoint{95, 203}), (TFloatPoint{95, 203}));
    TBitmap32 buffer = SizedBitmap(100, 100);
    p.Grid->Paint(buffer, pf_Corner);
    EXPECT_EQ(buffer.Pixel(0, 0), 0u);
}

TEST(FgeGridRect, PointsSnapWithinTheMagnet) {
    TGridPage p;
    p.Grid->SetCenter(false);
    p.Grid->SetEnable(true);
    EXPECT_EQ(p.Grid->Offset(), (TFloatPoint{0, 0}));
    const struct {
        TFloatPoint In, Out;
    } cases[] = {{{95, 203}, {100, 200}},
                 {{85, 150}, {85, 150}},
                 {{110, 90}, {100, 100}},
                 {{-7, 11}, {0, 11}}};
    for (const auto& c : cases)
        EXPECT_EQ(p.Grid->Align(c.In), c.Out) << c.In.X << "," << c.In.Y;
}

// The leftover of the client beyond whole steps is split evenly on both sides.
TEST(FgeGridRect, CentredGridSplitsTheLeftover) {
    TGridPage p;
    p.Grid->SetEnable(true);
    EXPECT_EQ(p.Grid->Offset(), (TFloatPoint{25, 5}));
    EXPECT_EQ(p.Grid->Align(TFloatPoint{27, 100}), (TFloatPoint{25, 105}));
    p.Grid->SetSize({300, 0.5f});
    EXPECT_EQ(p.Grid->Size(), (TFloatPoint{300, 1}));
    EXPECT_EQ(p.Grid->Offset(), (TFloatPoint{25, 0}));
}

TEST(FgeGridRect, ResizedRectanglesSnapTheirMovingEdges) {
    TGridPage p;
    p.Grid->SetCenter(false);
    p.Grid->SetEnable(true);
    // Bottom-right handle with the aspect kept: the bottom edge snaps, the width follows.
    const TFloatRect r = p.Grid->Align(TFloatRect{0, 0, 150, 95}, 9, true);
    EXPECT_EQ(r.Bottom, 100);
    EXPECT_NEAR((r.Right - r.Left) / (r.Bottom - r.Top), 150.0 / 95, 1e-4);
    // Without the aspect lock both moving edges snap; the anchored ones stay.
    EXPECT_EQ(p.Grid->Align(TFloatRect{3, 4, 195, 207}, 9, false), (TFloatRect{3, 4, 200, 200}));
    EXPECT_EQ(p.Grid->Align(TFloatRect{3, 4, 195, 207}, 1, false), (TFloatRect{0, 0, 195, 207}));
    // A snap never leaves the rectangle 10 units or less across.
    EXPECT_EQ(p.Grid->Align(TFloatRect{95, 0, 105, 50}, 4, false), (TFloatRect{95, 0, 105, 50}));
    // Moving keeps the size; left and top win.
    EXPECT_EQ(p.Grid->Align(TFloatRect{97, 196, 193, 296}, 5, false),
              (TFloatRect{100, 200, 196, 300}));
    EXPECT_EQ(p.Grid->Align(TFloatRect{1, 1, 50, 50}, 0, false), (TFloatRect{1, 1, 50, 50}));
}

TEST(FgeGridRect, SettingsAreClampedAndStoredWithoutTheDesignScale) {
    TGridPage p;
    p.Grid->SetTransparent(0.95f);
    EXPECT_EQ(p.Grid->Transparent(), 0.8f);
    p.Grid->SetMagnet(0);
    EXPECT_EQ(p.Grid->Magnet(), 1);
    p.Grid->SetSize({20000, 50});
    EXPECT_EQ(p.Grid->Size(), (TFloatPoint{10000, 50}));
    p.Grid->SetVisible(true);
    EXPECT_NOTES_ROUND_TRIP(*p.Grid);
}

TEST(FgeGridRect, PaintsDashedLinesOverTheClient) {
    TGridPage p;
    p.Page->SetLocation({0, 0, 300, 200});
    p.Grid->SetCenter(false);
    p.Grid->SetVisible(true);
    TBitmap32 buffer = SizedBitmap(300, 200, 0xFFFFFFFF);
    p.Grid->Paint(buffer, pf_Bitmap);
    EXPECT_EQ(buffer.Pixel(100, 1), 0xFFFFFFFFu); // only with the overlay flag
    p.Grid->Paint(buffer, pf_Corner);
    // Transparency 0.6: alpha 102 over white; three dark pixels, then three light ones.
    const TColor32 dark = buffer.Pixel(100, 1), light = buffer.Pixel(100, 4);
    EXPECT_EQ(dark, 0xFFB2B2B2u);
    EXPECT_EQ(light, 0xFFE5E5E5u);
    EXPECT_EQ(buffer.Pixel(200, 150), dark); // 150 = 25 runs of three: a dark run starts
    EXPECT_EQ(buffer.Pixel(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(buffer.Pixel(1, 100), dark); // the horizontal line at y = 100
}

TEST(FgeGridAngle, AnglesSnapToMultiplesOfTheStep) {
    auto grid = FgeCreateOwned<TFgeGridAngle>();
    const struct {
        float In, Out;
    } cases[] = {{87, 90}, {85, 85}, {95, 95}, {358, 360}, {2, 0}, {-3, 0}, {200, 200}, {178, 180}};
    for (const auto& c : cases)
        EXPECT_EQ(grid->Align(c.In), c.Out) << c.In;
    grid->SetStep(0);
    EXPECT_EQ(grid->Align(87), 87);
    // A step this fine finds its first multiple within reach at once, without walking them all.
    grid->SetStep(1e-6f);
    EXPECT_NEAR(grid->Align(87.3f), 82.3f, 1e-3);
    grid->SetStep(45);
    grid->SetNoise(30); // overlapping reaches: the first multiple wins
    EXPECT_EQ(grid->Align(20), 0);
    EXPECT_EQ(grid->Align(30), 45); // the reach is exclusive
    EXPECT_NOTES_ROUND_TRIP(*grid);
}
