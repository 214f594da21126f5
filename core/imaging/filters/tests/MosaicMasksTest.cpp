// The mosaic's building blocks: brush lines, the binary and index masks, the pixel buffer.

#include "FilterFixtures.h"

#include "core/imaging/filters/BinaryMask.h"
#include "core/imaging/filters/Pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>
#include <vector>

namespace {

// One string per row: '#' on, '.' off.
std::vector<std::string> Cells(const TBinaryMask& mask) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < mask.Height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < mask.Width(); ++x)
            row += mask.ReadCell(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(BrushLine, Lines) {
    struct TCase {
        int32_t X1, Y1, X2, Y2, Width;
        std::vector<std::string> Expect;
    };
    const TCase cases[] = {
        // Walked along x, y = Round(1 + (x - 1) * 2 / 5).
        {1, 1, 6, 3, 1, {"........", ".##.....", "...##...", ".....##.", "........"}},
        // y = x / 2: 0.5 rounds to 0, 1.5 to 2; width 0 is one cell too.
        {0, 0, 4, 2, 0, {"##......", "..#.....", "...##...", "........", "........"}},
        {4, 2, 0, 0, 1, {"##......", "..#.....", "...##...", "........", "........"}},
        // Width 2 covers [p, p + 1]: the end stamps reach one column past the end.
        {1, 1, 4, 1, 2, {"........", ".#####..", ".#####..", "........", "........"}},
        // Vertical, width 3: [x - 1, x + 1] from y - 1 to y + 1, clipped at the top.
        {3, 0, 3, 2, 3, {"..###...", "..###...", "..###...", "..###...", "........"}},
        // From the right: y = Round((x - 7) * 4 / -7).
        {7, 0, 0, 4, 1, {".......#", ".....##.", "...##...", ".##.....", "#......."}},
        // Steep: walked along y, x = Round(7 - y * 3 / 4); 5.5 rounds to 6.
        {7, 0, 4, 4, 1, {".......#", "......#.", "......#.", ".....#..", "....#..."}},
        // Far outside, or with absurd widths: nothing, or everything, without overflow.
        {-100, -100, -50, -40, 3, {"........", "........", "........", "........", "........"}},
        {0, 0, 0, 0, INT_MAX, {"########", "########", "########", "########", "########"}},
        {0, 0, 7, 4, INT_MIN, {"........", "........", "........", "........", "........"}},
        {INT_MIN, 0, INT_MAX, 4, 1, {"........", "........", "........", "........", "........"}},
    };
    for (const TCase& c : cases) {
        TBinaryMask mask;
        mask.ChangeResolution(8, 5, false);
        mask.DrawLine(c.X1, c.Y1, c.X2, c.Y2, c.Width, true);
        EXPECT_EQ(Cells(mask), c.Expect)
            << c.X1 << "," << c.Y1 << " - " << c.X2 << "," << c.Y2 << " width " << c.Width;
    }
}

TEST(BinaryMask, PicturesAndCopies) {
    TBitmap32 picture = Filled(3, 1, 0x12000000);
    picture.Pixel(0, 0) = Color32(127, 127, 128); // 382: on
    picture.Pixel(1, 0) = Color32(127, 127, 127); // 381: off
    picture.Pixel(2, 0) = 0x00FFFFFF;             // alpha does not count
    TBinaryMask mask;
    mask.LoadBMP(picture.View());
    EXPECT_EQ(Cells(mask), std::vector<std::string>{"#.#"});
    mask.InverseCell(1, 0);
    mask.WriteCellSafe(7, 0, false); // ignored
    TBitmap32 out = Filled(2, 2, 0x40000000);
    mask.SaveBMP(out.View());
    EXPECT_EQ(out.Pixel(1, 0), 0x40FFFFFFu);
    EXPECT_EQ(out.Pixel(1, 1), 0x40000000u); // beyond the mask

    const TBinaryMask source = MaskOf({"#..", ".#.", "..#"});
    TBinaryMask part;
    part.CopyRectFrom(source, {1, 1, 4, 3}); // sticks out on the right: off there
    EXPECT_EQ(Cells(part), (std::vector<std::string>{"#..", ".#."}));
    part.CopyRectFrom(source, {2, 2, 2, 5}); // no width: unchanged
    EXPECT_EQ(part.Width(), 3);

    TBinaryMask target = MaskOf({"....", "....", "...."});
    target.DrawOnPos(source, 2, -1); // clipped, not written outside
    EXPECT_EQ(Cells(target), (std::vector<std::string>{"...#", "....", "...."}));
}

TEST(Pixels, SupersampledWritesReadsAndDownsampling) {
    TPixels p;
    p.CreateEmpty(4, 3, 2, 255);
    EXPECT_EQ(p.AbsWidth(), 8);
    EXPECT_EQ(p.AbsHeight(), 6);
    // Every logical pixel (x, y) gets blue 10x + y; the write of the last column stops after its
    // first buffer pixel and the last row after its first buffer row.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            p.WritePixelAA(x, y, uint8_t(10 * x + y), 0, 0);
    EXPECT_EQ(p.ReadPixel(6, 0).B, 30);
    EXPECT_EQ(p.ReadPixel(7, 0).B, 255);
    EXPECT_EQ(p.ReadPixel(6, 1).B, 255);
    EXPECT_EQ(p.ReadPixel(2, 4).B, 12);
    EXPECT_EQ(p.ReadPixel(2, 5).B, 255);
    // ReadPixelAA (1, 0): logical (1, 0), (2, 0), (1, 1), (2, 1): (10 + 20 + 11 + 21) / 4.
    EXPECT_EQ(p.ReadPixelAA(1, 0).B, 15);
    p.WritePixelAA(-1, 0, 0, 0, 0); // ignored

    // Downsampled: X = min(x, 1), Y = min(y, 1).
    p.DownSample();
    EXPECT_EQ(p.AA(), 1);
    const uint8_t expect[3][4] = {{5, 15, 15, 15}, {6, 16, 16, 16}, {6, 16, 16, 16}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(p.ReadPixel(x, y).B, expect[y][x]) << x << "," << y;
}

TEST(Pixels, LoadSaveAndSafeWrites) {
    const TBitmap32 picture = NoiseBitmap(5, 4, 9);
    TPixels p;
    p.LoadBMP(picture.View(), 2); // upsampled: each pixel over its block
    EXPECT_EQ(p.ReadPixel(3, 5),
              (TBgr{BlueComponent(picture.Pixel(1, 2)), GreenComponent(picture.Pixel(1, 2)),
                    RedComponent(picture.Pixel(1, 2))}));
    p.LoadBMP(picture.View(), 1);
    TBitmap32 out = Filled(5, 4, 0x7F000000);
    p.SaveBMP(out.View());
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(out.Pixel(x, y), SetAlpha(picture.Pixel(x, y), 0x7F));

    const TBitmap32 grey = Filled(4, 4, Gray32(77));
    p.LoadBMP(grey.View(), 2);
    p.SaveBMP(out.View()); // a uniform picture survives the softening
    EXPECT_EQ(out.Pixel(3, 3), SetAlpha(Gray32(77), 0x7F));

    p.CreateEmpty(2, 2, 2, 0);
    p.WritePixelSafe(3, 0, 1, 1, 1); // beyond AbsWidth - AA
    p.WritePixelSafe(2, 2, 1, 1, 1);
    EXPECT_EQ(p.ReadPixel(3, 0), TBgr{});
    EXPECT_EQ(p.ReadPixel(2, 2), (TBgr{1, 1, 1}));
    p.WriteIntPixel(0, 0, -5, 300, 128);
    EXPECT_EQ(p.ReadPixel(0, 0), (TBgr{0, 255, 128}));
    EXPECT_THROW(p.CreateEmpty(1 << 20, 1, 2, 0), std::bad_alloc); // beyond the bitmap limit
    p.DrawLine(0, 0, 1, 0, 0, 9, 9, 9);
    EXPECT_EQ(p.ReadPixel(0, 1), (TBgr{9, 9, 9}));
    EXPECT_EQ(p.ReadPixel(2, 0), (TBgr{9, 9, 9}));
}
