/*
 * Tests the chrono, the screen-format and processor queries, and the bitmap set-up helpers, all
 * against a manual clock and a scoped screen device. TTEManualClock moves only when Advance is
 * called, so the elapsed times are exact. ScreenPixelFormat keeps a cached answer, so tests that
 * change the device call ScreenPixelFormat(true) to refresh it.
 */
#include "transitions/pixels/ScreenHelpers.h"
#include "platform/gdi/PixelCodec.h"
#include "platform/gdi/ScreenDevice.h"
#include "transitions/pixels/BitmapSetup.h"
#include "transitions/pixels/TEChrono.h"

#include <gtest/gtest.h>

TEST(TEChrono, PausesResumesAndResets) {
    TTEManualClock clock;
    TTEChrono chrono(clock);
    EXPECT_TRUE(chrono.IsReset());
    EXPECT_TRUE(chrono.HighRes());
    chrono.Start();
    clock.Advance(10);
    EXPECT_DOUBLE_EQ(chrono.Milliseconds(), 10);
    chrono.Start(); // running: neither the start time nor the passes change
    EXPECT_EQ(chrono.Passes(), 1);
    clock.Advance(5);
    chrono.Pause();
    clock.Advance(100);
    EXPECT_DOUBLE_EQ(chrono.Milliseconds(), 15); // paused: constant
    EXPECT_TRUE(chrono.Paused());
    chrono.Start();
    clock.Advance(2.5);
    EXPECT_DOUBLE_EQ(chrono.Milliseconds(), 17.5); // continues from the paused value
    // Passes counts the Start from stopped and the resume from pause, giving 2; the Start while
    // running added none.
    EXPECT_EQ(chrono.Passes(), 2);
    chrono.Reset();
    EXPECT_DOUBLE_EQ(chrono.Milliseconds(), 0);
    EXPECT_EQ(chrono.Passes(), 0);
    EXPECT_EQ(chrono.Resets(), 1);
    chrono.Reset(); // already reset: not counted
    EXPECT_EQ(chrono.Resets(), 1);
    // Restart counts from zero, so one advance of 1 reads 1.
    chrono.Restart();
    clock.Advance(1);
    EXPECT_DOUBLE_EQ(chrono.Milliseconds(), 1);
}

TEST(ScreenHelpers, ScreenFormatFollowsTheDisplay) {
    struct TCase {
        TPixelFormat Device;
        int32_t Bits;
        TPixelFormat Reported;
        bool Paletted;
    };
    // A 15-bit device reports 16 bits per pixel, and only the 8-bit case counts as paletted.
    const TCase cases[] = {{pf1bit, 1, pf1bit, false},    {pf4bit, 4, pf4bit, false},
                           {pf8bit, 8, pf8bit, true},     {pf15bit, 16, pf15bit, false},
                           {pf16bit, 16, pf16bit, false}, {pf24bit, 24, pf24bit, false},
                           {pf32bit, 32, pf32bit, false}};
    for (const TCase& c : cases) {
        TScreenDeviceScope scope(c.Device);
        EXPECT_EQ(ScreenBitsPerPixel(true), c.Bits);
        EXPECT_EQ(ScreenPixelFormat(true), c.Reported);
        EXPECT_EQ(ScreenIsPaletted(), c.Paletted);
        SetScreenDeviceFormat(pf32bit);
        EXPECT_EQ(ScreenPixelFormat(), c.Reported); // cached until refreshed
    }
    // Refreshes the cache after the last scope has closed, so later tests do not read this loop's
    // value.
    ScreenPixelFormat(true);
}

TEST(ScreenHelpers, ProcessorFlagsFollowTheFeatures) {
    {
        TScreenDeviceScope scope(
            pf32bit, TProcessorFeatures{.Mmx = true, .Sse = false, .AmdMmxExtensions = true});
        EXPECT_TRUE(MMXAvailable());
        EXPECT_TRUE(ExtendedMMXAvailable());
    }
    {
        TScreenDeviceScope scope(pf32bit, TProcessorFeatures{});
        EXPECT_FALSE(MMXAvailable());
        EXPECT_FALSE(ExtendedMMXAvailable());
    }
}

TEST(BitmapSetup, ScanLineSizeRoundsToTheAlignment) {
    // 3 pixels at 24 bits is 72 bits, or 9 bytes; a 32-bit alignment rounds this up to 12, while
    // an 8-bit alignment keeps 9.
    EXPECT_EQ(ScanLineSize(3, pf24bit, 32), 12);
    EXPECT_EQ(ScanLineSize(3, pf24bit, 8), 9);
    // 33 bits need 5 bytes, which round up to 8; a 15-bit pixel takes 16 bits, so 3 pixels take 6
    // bytes, which also round up to 8.
    EXPECT_EQ(ScanLineSize(33, pf1bit, 32), 8);
    EXPECT_EQ(ScanLineSize(3, pf15bit, 32), 8);
    // Formats without a fixed pixel size give 0.
    EXPECT_EQ(ScanLineSize(3, pfDevice, 32), 0);
    EXPECT_EQ(ScanLineSize(3, pfCustom, 32), 0);
    EXPECT_EQ(ScanLineSize(65536, pf32bit, 32), 262144); // no overflow on the way
}

TEST(BitmapSetup, AdjustAndFillSetFormatPaletteAndColour) {
    TScreenDeviceScope scope(pf16bit);
    // Refreshes the cache so that pfDevice resolves to pf16bit.
    ScreenPixelFormat(true);
    TDib dib;
    ASSERT_TRUE(AdjustBitmap(dib, nullptr, 5, pf8bit, 3));
    EXPECT_EQ(*dib.Palette(), ScreenSystemPalette());
    ASSERT_TRUE(AdjustBitmap(dib, nullptr, 5, pfDevice, 3));
    EXPECT_EQ(dib.Format(), pf16bit);       // the screen's format
    dib.Canvas().SetClipRect({0, 0, 1, 1}); // a new set-up forgets an old clip
    ASSERT_TRUE(FillBitmap(dib, 6, 2, pf24bit, nullptr, RGBColor(9, 8, 7)));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 6; ++x)
            ASSERT_EQ(GetDibPixel(dib, x, y), RGBColor(9, 8, 7));
    // A negative width makes the fill fail and leaves the bitmap empty.
    EXPECT_FALSE(FillBitmap(dib, -1, 2, pf24bit, nullptr, clWhite));
    EXPECT_TRUE(dib.Empty());
    ScreenPixelFormat(true);
}
