#include "FilterFixtures.h"

#include "core/imaging/filters/MaskFilters.h"

#include <gtest/gtest.h>

TEST(MaskFilters, MaskPixels) {
    struct TCase {
        TColor32 Pixel, Mask;
        bool KeepLower, Inverse;
        uint8_t Alpha;
    };
    const TCase cases[] = {
        {0x80102030, 0xFFFFFFFF, false, false, 255}, // white: opaque
        {0x80102030, 0xFF000000, false, false, 0},
        {0x80102030, 0xFF000000, false, true, 255},
        {0x80102030, 0xFFFFFFFF, true, false, 0x80}, // keep the lower alpha
        {0x80102030, Color32(200, 100, 50), true, false, 119},
        {0x80102030, Color32(200, 100, 50), true, true, 0x80}, // 136 is higher
        {0x80102030, Color32(200, 100, 50), false, true, 136},
    };
    for (const TCase& c : cases) {
        TBitmap32 b = Filled(1, 1, c.Pixel);
        ApplyMask(b, Filled(1, 1, c.Mask), c.KeepLower, c.Inverse);
        EXPECT_EQ(b.Pixel(0, 0), SetAlpha(c.Pixel, c.Alpha))
            << std::hex << c.Mask << std::dec << " " << c.KeepLower << c.Inverse;
    }
}

TEST(MaskFilters, OverlayPixels) {
    struct TCase {
        TColor32 Pixel, Overlay, Color;
        uint8_t Mode;
        TColor32 Expect;
    };
    const TCase cases[] = {
        // Vignette: transparent black with the opacity as alpha, mode 1.
        {0xFF8040C0, 0xFFFFFFFF, 0x80000000, 1, 0xFF8040C0}, // white keeps the photo
        {0xFF8040C0, 0xFF000000, 0x80000000, 1, 0xFF3F1F5F}, // black darkens by 128/256
        {0xFF8040C0, 0xFF000000, 0xFF000000, 1, 0xFF000000}, // full opacity: the colour
        // Old photo: opaque black, mode 0: black where the overlay is white.
        {0xFF8040C0, 0xFFFFFFFF, 0xFF000000, 0, 0xFF000000},
        {0xFF8040C0, 0xFF000000, 0xFF000000, 0, 0xFF8040C0},
        {0x208040C0, 0xFF808080, 0xFF000000, 0, 0x203F1F5F}, // weight 255 - 127, alpha stays
    };
    for (const TCase& c : cases) {
        TBitmap32 b = Filled(1, 1, c.Pixel);
        ApplyOverlay(b, Filled(1, 1, c.Overlay), c.Color, c.Mode);
        EXPECT_EQ(b.Pixel(0, 0), c.Expect) << std::hex << c.Overlay << " " << c.Color;
    }
}

TEST(MaskFilters, AreaStartsAtTheClipOrigin) {
    // A 3 x 2 mask over a 5 x 4 bitmap clipped to (1, 1, 4, 4): the mask's (i, j) meets the
    // bitmap's (1 + i, 1 + j); the clip's last row has no mask row and stays.
    TBitmap32 b = Filled(5, 4, 0xFF000000);
    b.SetClipRect({1, 1, 4, 4});
    TBitmap32 mask = Filled(3, 2, 0);
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 3; ++i)
            mask.Pixel(i, j) = Gray32(uint8_t(10 * (j * 3 + i + 1)));
    ApplyMask(b, mask, false, false);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            const bool paired = x >= 1 && x < 4 && y >= 1 && y < 3;
            const uint8_t alpha = paired ? uint8_t(10 * ((y - 1) * 3 + (x - 1) + 1)) : 255;
            EXPECT_EQ(AlphaComponent(b.Pixel(x, y)), alpha) << x << "," << y;
        }

    // A mask wider than the clip is cut by it.
    TBitmap32 small = Filled(4, 4, 0xFF000000);
    small.SetClipRect({2, 2, 4, 4});
    ApplyMask(small, Filled(8, 8, 0xFF000000), false, false);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(AlphaComponent(small.Pixel(x, y)), x >= 2 && y >= 2 ? 0 : 255);
}
