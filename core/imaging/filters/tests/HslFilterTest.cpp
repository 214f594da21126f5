#include "FilterFixtures.h"

#include "core/imaging/filters/HslFilter.h"

#include <gtest/gtest.h>

TEST(HslFilter, Pixels) {
    struct TCase {
        TColor32 Pixel;
        int32_t Hue, Saturation, Lightness;
        TColor32 Expect;
    };
    const TCase cases[] = {
        // 0, 0, 0 is nearly the identity: the integer round trip loses a level here and there.
        {Color32(200, 100, 50), 0, 0, 0, Color32(200, 100, 50)},
        {Color32(100, 200, 50), 0, 0, 0, Color32(100, 199, 50)},
        {Color32(255, 0, 0), 0, 0, 0, Color32(254, 0, 0)},
        {Color32(0, 0, 0), 0, 0, 0, Color32(0, 0, 0)},
        {Color32(90, 90, 90, 3), 0, 0, 0, Color32(90, 90, 90, 3)},
        {Color32(255, 255, 255), 0, 0, 0, Color32(255, 255, 255)},
        // Saturation -255 makes every pixel grey: s + floor(s * -255 / 256) = 0.
        {Color32(200, 100, 50), 0, -255, 0, Color32(125, 125, 125)},
        {Color32(255, 0, 0), 0, -300, 0, Color32(127, 127, 127)},
        // Hue turns pure red round the circle; past the first sector the top channel is
        // m2 shr 8 = 64770 shr 8 = 253, the middle one mid(60) = 254.
        {Color32(255, 0, 0), 120, 0, 0, Color32(0, 253, 0)},
        {Color32(255, 0, 0), -120, 0, 0, Color32(0, 0, 253)},
        {Color32(255, 0, 0), 180, 0, 0, Color32(0, 254, 253)},
        {Color32(255, 0, 0), 999, 0, 0, Color32(0, 254, 253)}, // clamped to 180
        // Lightness through the table: -255 takes i - (255 i shr 8), 255 i + (255 (255 - i) shr 8).
        {Color32(90, 90, 90), 0, 0, -255, Color32(1, 1, 1)},
        {Color32(90, 90, 90), 0, 0, 255, Color32(254, 254, 254)},
        {Color32(0, 0, 0), 0, 0, 128, Color32(127, 127, 127)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Filtered(c.Pixel,
                           [&](TBitmap32& b) { HslBitmap(b, c.Hue, c.Saturation, c.Lightness); }),
                  c.Expect)
            << std::hex << c.Pixel << std::dec << " " << c.Hue << "/" << c.Saturation << "/"
            << c.Lightness;
}

TEST(HslFilter, ProgressiveSaturation) {
    EXPECT_EQ(HslParams(0, 255, 0).Saturation, 727);
    EXPECT_EQ(HslParams(0, 400, 0).Saturation, 727);
    EXPECT_EQ(HslParams(0, 25, 0).Saturation, 14); // Round(0.98^1.7 * 14.5)
    EXPECT_EQ(HslParams(0, -100, 0).Saturation, -100);
    EXPECT_EQ(HslParams(-500, 0, 0).Hue, -180);
}
