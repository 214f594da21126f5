#include "design/graphics/effects/EffectKernels.h"

#include <gtest/gtest.h>

namespace {

TBitmap32 Sized(int32_t w, int32_t h) {
    TBitmap32 b;
    EXPECT_TRUE(b.SetSize(w, h));
    return b;
}

// Opaque, every pixel different: x in red, y in green.
TBitmap32 Numbered(int32_t w, int32_t h) {
    TBitmap32 b = Sized(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.Pixel(x, y) = Color32(uint8_t(x), uint8_t(y), 7);
    return b;
}

} // namespace

TEST(EffectKernels, BandsRingTheRectangleWithTheirOwnWidths) {
    TBitmap32 b = Sized(20, 20);
    b.SetClipRect({0, 0, 1, 1}); // not consulted
    FgeDrawBands(b, {5, 5, 15, 15}, {1, 2, 3, 4}, 0xFFFF0000, 0);
    const struct {
        int32_t X, Y;
        bool Band;
    } probes[] = {{4, 5, true},   {3, 5, false},   {10, 3, true},  {10, 2, false},
                  {17, 10, true}, {18, 10, false}, {10, 18, true}, {10, 19, false},
                  {4, 3, true},   {17, 18, true},  {10, 10, false}};
    for (const auto& p : probes)
        EXPECT_EQ(b.Pixel(p.X, p.Y), p.Band ? 0xFFFF0000u : 0u) << p.X << "," << p.Y;
    EXPECT_EQ(b.ClipRect(), (TRect{0, 0, 1, 1}));
    // A transparency lets what is below show through.
    TBitmap32 w = Sized(4, 4);
    w.Clear(0xFFFFFFFF);
    FgeDrawBands(w, {1, 1, 3, 3}, {1, 1, 1, 1}, 0xFF000000, 128);
    EXPECT_EQ(w.Pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(w.Pixel(1, 1), 0xFFFFFFFFu);
}

TEST(EffectKernels, InsetFrameShrinksThePictureByFractionsOfItsSmallerSide) {
    TBitmap32 b = Sized(200, 100);
    b.Clear(0xFF00FF00);
    FgeDrawInsetFrame(b, {0.1f, 0.1f, 0.1f, 0.2f}, 0xFFFF0000, 0);
    EXPECT_EQ(b.Pixel(5, 50), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(189, 50), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(190, 50), 0xFFFF0000u);
    EXPECT_EQ(b.Pixel(100, 79), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(100, 80), 0xFFFF0000u);
}

TEST(EffectKernels, ReflectionRowsFadeAsTheyGoDown) {
    TBitmap32 b = Sized(10, 20);
    const TBitmap32 picture = Numbered(10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            b.Pixel(x, y) = picture.Pixel(x, y);
    FgeReflectRows(b, {0, 0, 10, 10}, 0, 1.5, 10, 0);
    // The last row is its own first reflected row, unchanged; nine rows follow below.
    EXPECT_EQ(b.Pixel(3, 9), picture.Pixel(3, 9));
    EXPECT_EQ(b.Pixel(3, 10), SetAlpha(picture.Pixel(3, 8), 255 - 38));
    EXPECT_EQ(b.Pixel(3, 14), SetAlpha(picture.Pixel(3, 4), 255 - 191));
    EXPECT_EQ(b.Pixel(3, 18), SetAlpha(picture.Pixel(3, 0), 0));
    EXPECT_EQ(b.Pixel(3, 19), 0u);
    // An offset leaves a gap, a start lowers every row, rows beyond the bitmap are skipped.
    TBitmap32 c = Sized(4, 8);
    c.FillRect({0, 0, 4, 4}, 0xFF112233);
    FgeReflectRows(c, {0, 0, 4, 4}, 0.2, 0, 4, 2);
    EXPECT_EQ(c.Pixel(0, 4), 0u);
    EXPECT_EQ(c.Pixel(0, 5), 0xCC112233u);
    EXPECT_EQ(c.Pixel(0, 7), 0xCC112233u);
}

TEST(EffectKernels, WholeReflectionKeepsThePictureSize) {
    TBitmap32 b = Sized(10, 20);
    b.Clear(0xFF0000FF);
    FgeReflectBitmap(b, 0, 1.5, 1, 0);
    ASSERT_EQ(b.Width(), 10);
    ASSERT_EQ(b.Height(), 20);
    // The picture and its reflection, 40 rows squeezed into 20: the picture in the top half,
    // the reflection's first row (work row 19) at full strength, row 23 lowered by 76, the last
    // row (work row 39, below the reflection) empty.
    EXPECT_EQ(b.Pixel(5, 2), 0xFF0000FFu);
    EXPECT_EQ(b.Pixel(5, 9), 0xFF0000FFu);
    EXPECT_EQ(AlphaComponent(b.Pixel(5, 11)), 255 - 76);
    EXPECT_EQ(AlphaComponent(b.Pixel(5, 19)), 0);
    TBitmap32 empty;
    FgeReflectBitmap(empty, 0, 1.5, 1, 0);
    EXPECT_TRUE(empty.Empty());
}

TEST(EffectKernels, EdgesExtendOutwardFromTheInnerRectangle) {
    TBitmap32 b = Numbered(10, 10);
    const TBitmap32 before = b.Clone();
    FgeExtendEdges(b, {0, 0, 10, 10}, {3, 4, 7, 8});
    auto at = [&](int32_t x, int32_t y) { return before.Pixel(x, y); };
    EXPECT_EQ(b.Pixel(0, 0), at(3, 4));
    EXPECT_EQ(b.Pixel(5, 0), at(5, 4));
    EXPECT_EQ(b.Pixel(9, 1), at(6, 4));
    EXPECT_EQ(b.Pixel(1, 5), at(3, 5));
    EXPECT_EQ(b.Pixel(8, 6), at(6, 6));
    EXPECT_EQ(b.Pixel(5, 5), at(5, 5));
    EXPECT_EQ(b.Pixel(0, 9), at(3, 7));
    EXPECT_EQ(b.Pixel(4, 9), at(4, 7));
    EXPECT_EQ(b.Pixel(9, 8), at(6, 7));
    // An inner rectangle that fills the outer one changes nothing; one outside the bitmap too.
    TBitmap32 c = Numbered(6, 6);
    FgeExtendEdges(c, {0, 0, 6, 6}, {0, 0, 6, 6});
    FgeExtendEdges(c, {0, 0, 6, 6}, {7, 7, 9, 9});
    EXPECT_EQ(c.Pixel(0, 0), Color32(0, 0, 7));
    EXPECT_EQ(c.Pixel(5, 5), Color32(5, 5, 7));
}
