/*
 * Tests for the mosaic filter. DrawMosaicLattice clears grout in an all-set binary mask,
 * MosaicLabelCells numbers the tiles that remain and clears the mask, and the colour step paints
 * each tile with its mean colour. The tests check the vector helpers and the lattice geometry, how
 * out-of-range settings are clamped, how labels spread, and how uniform pictures come out. Two
 * routes must give identical pixels: MosaicCells painting directly, and the reference route
 * through TPixels buffers.
 */
#include "FilterFixtures.h"

#include "core/imaging/filters/Mosaic.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Copies each label row into a vector, so whole label grids can be compared with EXPECT_EQ and
// printed when a test fails.
std::vector<std::vector<int32_t>> LabelsOf(const TIndexMask& labels) {
    std::vector<std::vector<int32_t>> rows;
    for (int32_t y = 0; y < labels.Height(); ++y)
        rows.emplace_back(labels.Row(y), labels.Row(y) + labels.Width());
    return rows;
}

// True when no cell reads set; labelling must clear every tile cell, and the widest grout must
// leave none.
bool AllOff(const TBinaryMask& mask) {
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (int32_t x = 0; x < mask.Width(); ++x)
            if (mask.ReadCell(x, y))
                return false;
    return true;
}

// The mosaic painted the reference way: tile means through a supersampled TPixels buffer.
TBitmap32 ReferenceMosaic(const TBitmap32& picture, int32_t cells, int32_t angle, int32_t grout,
                          bool hexagonal, bool supersample) {
    // The mask starts with every cell set; the lattice draw clears the grout, leaving the tile
    // cells set for labelling.
    TBinaryMask mask;
    mask.ChangeResolution(picture.Width(), picture.Height(), true);
    DrawMosaicLattice(mask, cells, angle, grout, hexagonal);
    TIndexMask labels;
    // The count is the label counter, one more than the tiles: a mask with no tiles gives 1.
    const int32_t count = MosaicLabelCells(mask, labels);
    TPixels source, target;
    source.LoadBMP(picture.View(), 1);
    // Supersampling gives the target buffer a factor of 2 instead of 1.
    target.CreateEmpty(picture.Width(), picture.Height(), supersample ? 2 : 1, 255);
    MosaicCellColors(count, labels, source, target);
    // Cloning first gives the result the picture's size, so SaveBMP can write the buffer over it.
    TBitmap32 result = picture.Clone();
    target.SaveBMP(result.View());
    return result;
}

} // namespace

// VecSub takes the first point from the second: {10,1} - {3,4} = {7,-3}. VecRotateAbout and
// VecRotate turn in opposite senses for the same angle. At 45 degrees, 4 * cos 45 = 2.83 rounds to
// 3.
TEST(Mosaic, PointHelpers) {
    EXPECT_EQ(VecSub({3, 4}, {10, 1}), (TPoint{7, -3}));
    EXPECT_EQ(VecRotateAbout({10, 0}, {0, 0}, 90), (TPoint{0, 10}));
    EXPECT_EQ(VecRotateAbout({12, 2}, {2, 2}, 180), (TPoint{-8, 2}));
    EXPECT_EQ(VecRotateAbout({4, 0}, {0, 0}, 45), (TPoint{3, 3})); // 2.83 each
    EXPECT_EQ(VecRotate({10, 0}, 90), (TPoint{0, -10}));
}

// Each cell gets 1600 * 1200 / 1000 = 1920 pixels, so the square side is Round(sqrt 1920) =
// Round(43.8) = 44.
TEST(Mosaic, Lattices) {
    // 1000 cells on 1600 x 1200: a = 1920.
    const TSquareLattice square = SquareLattice(1600, 1200, 1000, 0, 4);
    EXPECT_EQ(square.Side, 44);
    EXPECT_EQ(square.Reach, 73);
    EXPECT_EQ(square.Grout, 4);
    EXPECT_EQ(square.Step1, (TPoint{44, 0}));
    EXPECT_EQ(square.Step2, (TPoint{0, 44}));

    // Turned by 45 degrees, the 44 side becomes steps of 44 * cos 45 = 31.1, which rounds to 31.
    const TSquareLattice turned = SquareLattice(1600, 1200, 1000, 45, 4);
    const std::array<TPoint, 4> corners = {TPoint{22, -9}, {53, 22}, {22, 53}, {-9, 22}};
    EXPECT_EQ(turned.Corner, corners);
    EXPECT_EQ(turned.Step1, (TPoint{31, 31}));
    EXPECT_EQ(turned.Step2, (TPoint{-31, 31}));

    // A hexagon of area 1920 has a radius of about 27.2, so the radius is 27. HalfRadius truncates
    // 27 / 2 to 13, HalfHeight rounds 27 * sqrt 3 / 2 = 23.4 to 23, and Step1.X = 27 + 13.
    const THexLattice hex = HexLattice(1600, 1200, 1000, 0, 4);
    EXPECT_EQ(hex.Radius, 27);
    EXPECT_EQ(hex.HalfRadius, 13);
    EXPECT_EQ(hex.HalfHeight, 23);
    EXPECT_EQ(hex.Reach, 84); // Round(sqrt 2 * 1600 / 27)
    const std::array<TPoint, 6> vertices = {TPoint{13, 0}, {40, 0},  {54, 23},
                                            {40, 46},      {13, 46}, {0, 23}};
    EXPECT_EQ(hex.Vertex, vertices);
    EXPECT_EQ(hex.Step1, (TPoint{40, -23}));
    EXPECT_EQ(hex.Step2, (TPoint{0, 46}));
    EXPECT_EQ(hex.Offset, (TPoint{-13, -23}));
}

// The 40 x 40 picture has 1600 pixels, so 100 cells give a side of 4, and the largest grout is 2 *
// 4 + 2 = 10. The MosaicBitmap calls only check that extreme angles and settings run through;
// their pixels are not inspected.
TEST(Mosaic, SettingsOutOfRangeAreBroughtIn) {
    struct TCase {
        int32_t Cells, Grout;
        int32_t Side, Grouted;
    };
    const TCase cases[] = {
        {0, 4, 40, 4},         // no cells: one
        {-7, 4, 40, 4},        // likewise
        {INT_MAX, 4, 1, 4},    // tiles at least one pixel across
        {100, -3, 4, 0},       // no negative grout
        {100, INT_MAX, 4, 10}, // at most 2 * side + 2
    };
    for (const TCase& c : cases) {
        const TSquareLattice square = SquareLattice(40, 40, c.Cells, 0, c.Grout);
        EXPECT_EQ(square.Side, c.Side) << c.Cells;
        EXPECT_EQ(square.Grout, c.Grouted) << c.Grout;
        EXPECT_GE(HexLattice(40, 40, c.Cells, 0, c.Grout).Radius, 1);
        TBitmap32 b = NoiseBitmap(40, 40, 2);
        MosaicBitmap(b, c.Cells, INT_MIN, c.Grout, false, true);
        MosaicBitmap(b, c.Cells, INT_MAX, c.Grout, true, true);
    }
}

TEST(Mosaic, WidestGroutCoversEverything) {
    // What the grout limit relies on: at the limit no tile is left, at any angle.
    for (bool hexagonal : {false, true})
        for (int32_t angle : {0, 17, 30, 45, 60, 90, 137}) {
            TBinaryMask mask;
            mask.ChangeResolution(160, 120, true);
            DrawMosaicLattice(mask, 50, angle, INT_MAX, hexagonal);
            EXPECT_TRUE(AllOff(mask)) << hexagonal << " " << angle;
        }
}

// Tile labels start at 1 and grout stays 0; a set cell that growth cannot reach becomes a new seed
// with the next label.
TEST(Mosaic, LabelsGrowDownAndSideways) {
    struct TCase {
        std::vector<std::string> Cells;
        int32_t Count;
        std::vector<std::vector<int32_t>> Labels;
    };
    const TCase cases[] = {
        // A U is two tiles: growth never turns upwards.
        {{"#.#", "#.#", "###"}, 3, {{1, 0, 2}, {1, 0, 2}, {1, 1, 1}}},
        // Growth to the left follows the front's first cell.
        {{"..#", "###"}, 2, {{0, 0, 1}, {1, 1, 1}}},
        // The first cell of the mask is a seed too.
        {{"#.", ".#"}, 3, {{1, 0}, {0, 2}}},
        {{"..", ".."}, 1, {{0, 0}, {0, 0}}},
    };
    for (const TCase& c : cases) {
        TBinaryMask mask = MaskOf(c.Cells);
        TIndexMask labels;
        EXPECT_EQ(MosaicLabelCells(mask, labels), c.Count);
        EXPECT_EQ(LabelsOf(labels), c.Labels);
        EXPECT_TRUE(AllOff(mask));
    }
}

// 400 * 300 / 30 gives tiles of about 4000 pixels, so well over 20 labels are expected.
TEST(Mosaic, EveryLatticeTileGetsOneLabel) {
    // The tiles are convex, so growing down and sideways from the top-most cell reaches all of a
    // tile: no two neighbouring tile cells carry different labels.
    TBinaryMask mask;
    mask.ChangeResolution(400, 300, true);
    DrawMosaicLattice(mask, 30, 45, 1, false);
    TIndexMask labels;
    const int32_t count = MosaicLabelCells(mask, labels);
    int32_t splits = 0;
    for (int32_t y = 0; y + 1 < 300; ++y)
        for (int32_t x = 0; x + 1 < 400; ++x) {
            const int32_t l = labels.ReadCell(x, y);
            if (l != 0 && labels.ReadCell(x + 1, y) != 0 && labels.ReadCell(x + 1, y) != l)
                ++splits;
            if (l != 0 && labels.ReadCell(x, y + 1) != 0 && labels.ReadCell(x, y + 1) != l)
                ++splits;
        }
    EXPECT_EQ(splits, 0);
    EXPECT_GT(count, 20);
}

// The input alpha is 90 but every output pixel must be opaque.
TEST(Mosaic, UniformPictureKeepsItsColourWithBlackGrout) {
    const TColor32 colour = Color32(200, 120, 40, 90);
    for (bool supersample : {false, true}) {
        TBitmap32 b = Filled(120, 90, colour);
        MosaicBitmap(b, 40, 0, 2, true, supersample);
        bool sawColour = false, sawBlack = false, sawSoft = false;
        for (int32_t y = 0; y < 90; ++y)
            for (TColor32 p : b.Row(y)) {
                ASSERT_EQ(AlphaComponent(p), 255);
                const uint32_t red = RedComponent(p);
                // n of the four pixels under the 2 x 2 mean are tile, 4 - n grout.
                const uint32_t n = red * 4 / 200;
                ASSERT_EQ(p,
                          Color32(uint8_t(n * 200 / 4), uint8_t(n * 120 / 4), uint8_t(n * 40 / 4)));
                // Without supersampling, each pixel is wholly tile or wholly grout.
                ASSERT_TRUE(supersample || n == 0 || n == 4);
                sawColour |= n == 4;
                sawBlack |= n == 0;
                sawSoft |= n == 1 || n == 2 || n == 3;
            }
        EXPECT_TRUE(sawColour && sawBlack);
        EXPECT_EQ(sawSoft, supersample);
    }
}

TEST(Mosaic, DirectPaintingEqualsTheBufferRoute) {
    // A fixed seed makes the 60 random settings the same on every run.
    std::mt19937 random(4);
    for (int round = 0; round < 60; ++round) {
        const int32_t width = 3 + int32_t(random() % 70), height = 2 + int32_t(random() % 50);
        const int32_t cells = 1 + int32_t(random() % 200);
        const int32_t angle = int32_t(random() % 360);
        const int32_t grout = int32_t(random() % 6);
        const bool hexagonal = random() & 1, supersample = random() & 1;
        const TBitmap32 picture = NoiseBitmap(width, height, random());
        TBitmap32 direct = picture.Clone();
        MosaicCells(direct.View(), cells, angle, grout, hexagonal, supersample);
        ASSERT_TRUE(SamePixels(
            direct, ReferenceMosaic(picture, cells, angle, grout, hexagonal, supersample)))
            << width << "x" << height << " cells " << cells << " angle " << angle << " grout "
            << grout << " hex " << hexagonal << " supersample " << supersample;
    }
}

// One pixel carries label 1 and the other label 0. Label 0 gives colour 0 even though it has a
// pixel. Label 1 gets its pixel's colour with alpha 0. Labels 2 to 4 have no pixels and stay 0
// without dividing.
TEST(Mosaic, LabelsWithoutPixelsGiveNoColour) {
    // The label counter is one more than the tiles; more labels than pixels must not divide by 0.
    TIndexMask labels;
    labels.ChangeResolution(2, 1, 1);
    labels.WriteCell(1, 0, 0);
    const TBitmap32 picture = Filled(2, 1, Color32(10, 20, 30));
    const std::vector<TColor32> colors = MosaicMeanColors(5, labels, picture.View());
    EXPECT_EQ(colors, (std::vector<TColor32>{0, Color32(10, 20, 30, 0), 0, 0, 0}));
}

// For these pictures, one pixel thick in at least one direction, supersampling must change nothing
// compared with plain painting.
TEST(Mosaic, TinyPicturesAreNotSoftened) {
    for (TPoint size : {TPoint{1, 1}, TPoint{2, 5}, TPoint{5, 1}}) {
        TBitmap32 b = Filled(size.X, size.Y, Color32(9, 8, 7));
        MosaicBitmap(b, 100, 0, 0, false, true);
        TBitmap32 plain = Filled(size.X, size.Y, Color32(9, 8, 7));
        MosaicBitmap(plain, 100, 0, 0, false, false);
        EXPECT_TRUE(SamePixels(b, plain)) << size.X << "x" << size.Y;
    }
}
