/*
 * Checks the packing of TColor32 as 0xAARRGGBB, its byte order in memory on the host, the
 * component accessors and the luminance of a pixel and of a row.
 */
#include "platform/gr32/Color32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Color32, ComponentsAndMemoryOrder) {
    const TColor32 c = Color32(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c, 0x44112233u);
    uint8_t bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x33); // B, G, R, A
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(RedComponent(c), 0x11);
    EXPECT_EQ(GreenComponent(c), 0x22);
    EXPECT_EQ(BlueComponent(c), 0x33);
    EXPECT_EQ(AlphaComponent(c), 0x44);
    EXPECT_EQ(SetAlpha(c, 0xFF), 0xFF112233u);
    EXPECT_EQ(Gray32(0x80, 0x10), 0x10808080u);
    EXPECT_EQ(Color32(1, 2, 3), 0xFF010203u);
}

TEST(Color32, Luminance) {
    struct TCase {
        TColor32 Colour;
        uint8_t Expect;
    };
    // The weights 61, 174 and 21 sum to 256, so white gives 255 and alpha plays no part:
    // 0x80808080 gives 128 * 256 >> 8 = 128.
    const TCase cases[] = {
        {0xFFFFFFFF, 255}, {0x00000000, 0},  {0xFFFF0000, 60},  // 255 * 61 >> 8
        {0xFF00FF00, 173}, {0xFF0000FF, 20}, {0x00C86432, 119}, // (200*61+100*174+50*21) >> 8
        {0x80808080, 128},
    };
    uint8_t row[std::size(cases)];
    TColor32 colours[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i)
        colours[i] = cases[i].Colour;
    // The row function must agree with the single-pixel one for every colour.
    LuminanceRow(row, colours, int32_t(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Luminance32(cases[i].Colour), cases[i].Expect) << std::hex << cases[i].Colour;
        EXPECT_EQ(row[i], cases[i].Expect);
    }
}
