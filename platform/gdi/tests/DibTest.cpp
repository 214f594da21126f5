/*
 * Checks the TDib memory layout and the pixel codec. It covers row strides and bottom-up row
 * order, refused sizes and formats, which palette each format keeps, clone and move, how colours
 * round-trip through each format, how the screen format is set for a scope, and palettes changed
 * in place. Each test builds its own small DIBs with the fixtures and reads stored values back
 * with ValueAt.
 */
#include "platform/gdi/fixtures/DibFixtures.h"

#include "platform/gdi/ScreenDevice.h"

#include <gtest/gtest.h>

TEST(Dib, RowsArePaddedToFourBytesAndStoredBottomUp) {
    struct TCase {
        int32_t Width;
        TPixelFormat Format;
        int64_t Stride;
    };
    // A stride is the row's bits rounded up to whole 32-bit words, in bytes. 33 pixels at 1 bit
    // are 33 bits, so 2 words = 8 bytes; 3 pixels at 24 bits are 72 bits, so 3 words = 12; 5
    // pixels at 8 bits are 40 bits, so 8. Width 0 and pfDevice give 0.
    const TCase cases[] = {{1, pf1bit, 4},  {33, pf1bit, 8},  {7, pf4bit, 4},  {9, pf4bit, 8},
                           {5, pf8bit, 8},  {3, pf15bit, 8},  {2, pf16bit, 4}, {3, pf24bit, 12},
                           {1, pf24bit, 4}, {5, pf32bit, 20}, {0, pf32bit, 0}, {4, pfDevice, 0}};
    for (const TCase& c : cases)
        EXPECT_EQ((TDibInfo{c.Width, 1, c.Format}.Stride()), c.Stride)
            << c.Width << " " << int(c.Format);

    // 3 pixels at 24 bits give a stride of 12, and 4 rows give 48 bytes. The rows are stored
    // bottom-up, so the top row, Row(0), starts at 3 x 12 = 36.
    TDib dib = MakeDib(3, 4, pf24bit);
    ASSERT_EQ(dib.ByteSize(), 48u);
    EXPECT_EQ(dib.Row(3), dib.Bits()); // the block starts with the bottom row
    EXPECT_EQ(dib.Row(0), dib.Bits() + 36);
}

TEST(Dib, RefusedSizesLeaveItEmpty) {
    // The refused cases are negative sides, a side one past kMaxBitmapSide, both sides at the
    // limit, the largest int32 sides, and the pfDevice and pfCustom formats.
    const TDibInfo refused[] = {{-1, 2, pf8bit},
                                {2, -1, pf8bit},
                                {kMaxBitmapSide + 1, 1, pf1bit},
                                {kMaxBitmapSide, kMaxBitmapSide, pf8bit},
                                {INT32_MAX, INT32_MAX, pf32bit},
                                {4, 4, pfDevice},
                                {4, 4, pfCustom}};
    for (const TDibInfo& info : refused) {
        // Starting from a 2 x 2 DIB that is already set up shows that a refused Setup also leaves
        // the DIB empty, not just unchanged.
        TDib dib = MakeDib(2, 2, pf32bit);
        EXPECT_FALSE(dib.Setup(info));
        EXPECT_TRUE(dib.Empty());
        EXPECT_EQ(dib.Width(), 0);
        EXPECT_TRUE(dib.View().IsEmpty());
    }
}

TEST(Dib, PalettesFollowTheFormat) {
    // A 1-bit DIB takes the monochrome palette even when given the grey one. An 8-bit DIB takes
    // the palette it is given, or the system palette when given none.
    EXPECT_EQ(*MakeDib(8, 1, pf1bit, &GreyPalette()).Palette(), MonochromePalette());
    EXPECT_EQ(*MakeDib(8, 1, pf8bit, &GreyPalette()).Palette(), GreyPalette());
    EXPECT_EQ(*MakeDib(8, 1, pf8bit).Palette(), SystemPalette());
    EXPECT_EQ(MakeDib(8, 1, pf4bit, &GreyPalette()).Palette()->Count(), 16); // cut to 16 entries
    EXPECT_EQ(MakeDib(8, 1, pf24bit, &GreyPalette()).Palette(), nullptr);
}

TEST(Dib, CloneCopiesPixelsAndPaletteIndependently) {
    std::mt19937 rng(1);
    TDib a = RandomDib(5, 3, pf8bit, rng, &GreyPalette());
    // After the clone, filling b leaves a unchanged, so the two share no pixels. A moved-from DIB
    // is left empty.
    TDib b = a.Clone();
    EXPECT_EQ(Values(a), Values(b));
    EXPECT_EQ(*b.Palette(), GreyPalette());
    b.Canvas().FillRect(b.BoundsRect(), clBlack);
    EXPECT_NE(Values(a), Values(b));
    TDib moved = std::move(a);
    EXPECT_TRUE(a.Empty());
    EXPECT_EQ(moved.Width(), 5);
}

TEST(PixelCodec, ColoursRoundTripInEveryFormat) {
    struct TCase {
        TPixelFormat Format;
        TColor In;
        TPixelValue Stored;
        TColor Out;
    };
    // In 15-bit, (255, 8, 7) keeps the top 5 bits of each channel: red 31 << 10 = 0x7C00, green 1
    // << 5 = 0x20, blue 0. Read back, 1 becomes 8 and the lost low bits of 7 give 0. In 16-bit,
    // (8, 4, 255) stores 1 << 11, 1 << 5 and 31, which is 0x083F, while (7, 3, 0) loses everything
    // and reads back black.
    const TCase cases[] = {
        {pf1bit, clWhite, 1, clWhite},
        {pf1bit, RGBColor(200, 200, 0), 1, clWhite}, // nearer white
        {pf1bit, RGBColor(128, 127, 127), 0, clBlack},
        {pf8bit, PaletteIndex(7), 7, SystemPalette().ColorOf(7)},
        {pf8bit, RGBColor(51, 102, 153), 6 * 6 + 2 * 6 + 3, RGBColor(51, 102, 153)},
        {pf15bit, RGBColor(255, 8, 7), 0x7C20, RGBColor(255, 8, 0)},
        {pf15bit, clWhite, 0x7FFF, clWhite},
        {pf16bit, RGBColor(8, 4, 255), 0x083F, RGBColor(8, 4, 255)},
        {pf16bit, RGBColor(7, 3, 0), 0x0000, clBlack},
        {pf24bit, RGBColor(1, 2, 3), 0x010203, RGBColor(1, 2, 3)},
        {pf32bit, RGBColor(1, 2, 3), 0x010203, RGBColor(1, 2, 3)},
    };
    for (const TCase& c : cases) {
        TDib dib = MakeDib(3, 2, c.Format);
        SetDibPixel(dib.View(), 2, 1, c.In);
        EXPECT_EQ(ValueAt(dib, 2, 1), c.Stored) << int(c.Format) << " " << std::hex << c.In;
        EXPECT_EQ(GetDibPixel(dib, 2, 1), c.Out) << int(c.Format) << " " << std::hex << c.In;
        // In the 1-bit and 4-bit formats several pixels share a byte. The neighbour's 0 shows a
        // write changes only its own bits.
        EXPECT_EQ(ValueAt(dib, 1, 1), 0u); // the neighbours untouched
    }
}

TEST(ScreenDevice, FormatAndFeaturesAreInjectedAndRestored) {
    const TPixelFormat before = ScreenDeviceFormat();
    const TProcessorFeatures detected = ProcessorFeatures();
    {
        // For the scope's lifetime the screen format and the processor features are replaced. They
        // are restored when it ends, as checked after the block.
        TScreenDeviceScope scope(pf16bit, TProcessorFeatures{});
        EXPECT_EQ(ScreenDeviceFormat(), pf16bit);
        EXPECT_EQ(ProcessorFeatures(), TProcessorFeatures{});
        // Screen-compatible DIBs take the format set for the scope.
        EXPECT_EQ(CreateScreenCompatibleDib(4, 4).Format(), pf16bit);
        SetScreenDeviceFormat(pfCustom); // not a stored format: ignored
        EXPECT_EQ(ScreenDeviceFormat(), pf16bit);
    }
    EXPECT_EQ(ScreenDeviceFormat(), before);
    EXPECT_EQ(ProcessorFeatures(), detected);
}

TEST(PixelCodec, APaletteChangedInPlaceIsSeenByTheNextConversion) {
    TDib dib = MakeDib(2, 1, pf8bit, &GreyPalette());
    const TColor32 red[2] = {Color32(255, 0, 0), Color32(255, 0, 0)};
    WriteColors(dib.View(), 0, 0, 2, red);
    EXPECT_EQ(ValueAt(dib, 1, 0), TPixelValue(GreyPalette().NearestIndex(RGBColor(255, 0, 0))));
    // The DIB keeps its palette object, and only its entries change. The second write must match
    // the new entries, so a conversion made with the grey entries fails this check.
    dib.SetPalette(SystemPalette()); // the same palette object, new entries
    WriteColors(dib.View(), 0, 0, 2, red);
    EXPECT_EQ(ValueAt(dib, 1, 0), TPixelValue(SystemPalette().NearestIndex(RGBColor(255, 0, 0))));
    TDib grey = MakeDib(2, 1, pf8bit, &GreyPalette());
    grey.Canvas().BitBlt(0, 0, 2, 1, dib, 0, 0); // through colours: red becomes its nearest grey
    EXPECT_EQ(ValueAt(grey, 0, 0), TPixelValue(GreyPalette().NearestIndex(RGBColor(255, 0, 0))));
}
