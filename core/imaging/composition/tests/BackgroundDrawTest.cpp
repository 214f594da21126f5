/*
 * Tests that background objects draw into a bitmap of the asked size, checked by sampling pixels.
 * Stored colours convert to opaque 32-bit pixels, and one-colour, ramp and custom fills give their
 * expected colours. Picture backgrounds tile from the top-left corner or stretch to fill. An
 * unreadable picture gives black and an unknown fill style gives white. The Colours and Picture
 * helpers build each case's object.
 */
#include "core/imaging/composition/BackgroundDraw.h"

#include "ComposeFixtures.h"

#include <gtest/gtest.h>

namespace {

// gradient is the number a project stores, converted with FromStored, so cases name styles such as
// 0, 10 and 11 as they are stored.
TBackgroundObject Colours(TFillStyle style, int32_t first, int32_t last, int gradient) {
    TBackgroundObject b;
    b.FillStyle = style;
    b.FillColor1 = first;
    b.FillColor2 = last;
    b.GradientStyle = TBackgroundGradient::FromStored(gradient);
    return b;
}

TBackgroundObject Picture(const std::string& name, TPictureStyle style) {
    TBackgroundObject b;
    b.FillStyle = fsPicture;
    b.PictureName = name;
    b.PictureStyle = style;
    return b;
}

// One pixel to check in a drawn bitmap and the colour expected there.
struct TSample {
    int32_t X, Y;
    TColor32 Color;
};

} // namespace

TEST(BackgroundDraw, StoredColoursAreRedGreenBlueFromTheLowByte) {
    // The low byte is red, so 0x00804020 gives red 0x20, green 0x40 and blue 0x80, each with alpha
    // 0xFF.
    EXPECT_EQ(StoredColorToColor32(0x000000FF), 0xFFFF0000u);
    EXPECT_EQ(StoredColorToColor32(0x00804020), 0xFF204080u);
    EXPECT_EQ(StoredColorToColor32(int32_t(0x8000000F)), 0xFF0F0000u) << "the top byte is not read";
}

TEST(BackgroundDraw, ColourBackgrounds) {
    const struct {
        const char* Name;
        TBackgroundObject Background;
        std::vector<TSample> Samples;
    } cases[] = {
        {"one colour, whatever the style",
         Colours(fsOneColor, 0x000000FF, 0x00FF0000, 11),
         {{0, 0, 0xFFFF0000}, {399, 299, 0xFFFF0000}}},
        {"vertical ramp (style 11) from white to black",
         Colours(fsTwoColor, 0x00FFFFFF, 0, 11),
         {{200, 0, 0xFFFFFFFF}, {200, 299, 0xFF000000}, {0, 150, 0xFF808080}}},
        {"horizontal ramp (style 10)",
         Colours(fsTwoColor, 0x00FFFFFF, 0, 10),
         {{0, 150, 0xFFFFFFFF}, {399, 150, 0xFF000000}}},
        {"the custom style has no pattern: the first colour",
         Colours(fsTwoColor, 0x0000FF00, 0x00FF0000, 0),
         {{0, 0, 0xFF00FF00}, {399, 299, 0xFF00FF00}}},
    };
    // Each case draws a fresh 400 x 300 bitmap and compares samples with a tolerance of 4 per
    // channel, leaving room for ramp rounding such as mid-height grey near 0x80.
    for (const auto& c : cases) {
        TBitmap32 bitmap;
        DrawToBitmap(c.Background, bitmap, 400, 300);
        ASSERT_EQ(bitmap.Width(), 400) << c.Name;
        ASSERT_EQ(bitmap.Height(), 300) << c.Name;
        for (const TSample& s : c.Samples)
            EXPECT_TRUE(Near(bitmap.Pixel(s.X, s.Y), s.Color, 4))
                << c.Name << " at " << s.X << "," << s.Y << ": " << std::hex
                << bitmap.Pixel(s.X, s.Y);
    }
}

TEST(BackgroundDraw, PictureBackgrounds) {
    TTestFolder folder;
    // 300 x 200, grey, marked red at its top-left pixel, half transparent.
    TBitmap32 tile = Filled(300, 200, 0x80808080);
    tile.Pixel(0, 0) = 0xFFFF0000;
    const std::string tilePath = folder.Write("tile.png", PngOf(tile));
    TBitmap32 halves = Filled(2, 1, 0xFF0000FF);
    halves.Pixel(1, 0) = 0xFF00FF00;
    const std::string halvesPath = folder.Write("halves.png", PngOf(halves));

    TBitmap32 texture;
    DrawToBitmap(Picture(tilePath, psTexture), texture, 1600, 900);
    // Seven columns and six rows of tiles cover 1600 x 900 from the top-left corner.
    for (const TPoint at : {TPoint{0, 0}, TPoint{300, 0}, TPoint{1500, 800}, TPoint{0, 800}})
        EXPECT_EQ(texture.Pixel(at.X, at.Y), 0xFFFF0000u) << at.X << "," << at.Y;
    // (1599, 899) lies at (99, 99) of the tile drawn from (1500, 800). That pixel is grey 0x80 at
    // half alpha, which over black blends to 0x40.
    EXPECT_EQ(texture.Pixel(1599, 899), 0xFF404040u) << "grey over black, made opaque";

    TBitmap32 stretched;
    // The 2 x 1 picture is stretched to 100 x 50, so x = 10 samples its blue left pixel and x = 90
    // its green right one.
    DrawToBitmap(Picture(halvesPath, psStretch), stretched, 100, 50);
    EXPECT_EQ(stretched.Pixel(10, 25), 0xFF0000FFu);
    EXPECT_EQ(stretched.Pixel(90, 25), 0xFF00FF00u);

    TBitmap32 missing;
    DrawToBitmap(Picture(folder.Path() + "none.png", psStretch), missing, 20, 10);
    EXPECT_EQ(missing.Pixel(10, 5), 0xFF000000u) << "a picture that cannot be read: black";

    TBackgroundObject unknown;
    unknown.FillStyle = TFillStyleValue::FromStored(7);
    TBitmap32 white;
    DrawToBitmap(unknown, white, 20, 10);
    EXPECT_EQ(white.Pixel(10, 5), 0xFFFFFFFFu) << "an unknown fill style: white";
}
