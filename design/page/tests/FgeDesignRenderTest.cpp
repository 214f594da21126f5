// A page with one layer of each kind, printed: its pixels at probes, and the same picture from
// the design saved and loaded again.
#include "design/page/tests/FgeSampleDesign.h"

#include "tests/TestSupport.h"

namespace {

// Folder is declared before T, so it exists before the view is built and is destroyed after it;
// the constructor writes the quarters picture into it and builds the sample design from that file.
struct TSample {
    TTestFolder Folder;
    TFgeTestView T;
    TSample() { BuildSampleDesign(*T.View, WriteQuartersPicture(Folder.Path() + "quarters.png")); }
    TBitmap32 Print() const {
        TBitmap32 picture;
        T.Page().Print(picture);
        return picture;
    }
};

// The picture's pixel at a page point (the border is one unit wide).
TColor32 At(const TBitmap32& Picture, int X, int Y) {
    // The border adds one pixel on each side, so page point (20, 20) reads pixel (21, 21).
    return Picture.Pixel(X + 1, Y + 1);
}

void ExpectColorNear(TColor32 Actual, TColor32 Expected, int Tolerance, const char* What) {
    // Each of the four bytes is compared on its own, from the top byte down to the lowest, so a
    // tolerance of 2 allows 2 in every channel rather than 2 in the packed value.
    for (int shift : {24, 16, 8, 0})
        EXPECT_NEAR(int((Actual >> shift) & 0xFF), int((Expected >> shift) & 0xFF), Tolerance)
            << What << ": " << std::hex << Actual << " for " << Expected;
}

// A point of a turned layer's content, given as fractions of its unturned position.
TFloatPoint Turned(const TFgeLayer& Layer, float U, float V) {
    // Corner 0 is taken as the origin and corners 2 and 6 as the ends of the two edges that leave
    // it, so (0.15, 0.85) lies 15% along the first edge and 85% along the second, wherever the
    // turn has carried them.
    const TFgeGraphicCorner& c = Layer.CornerPosition();
    return {c[0].X + U * (c[2].X - c[0].X) + V * (c[6].X - c[0].X),
            c[0].Y + U * (c[2].Y - c[0].Y) + V * (c[6].Y - c[0].Y)};
}

TEST(FgeDesignRender, EveryLayerKindPrintsInZOrderWithItsTurnTransparencyAndEffects) {
    TSample s;
    const TBitmap32 picture = s.Print();
    ASSERT_EQ(picture.Width(), 302);
    ASSERT_EQ(picture.Height(), 202);
    // The probe's coordinates are cut to whole pixels before the border offset is added.
    const auto at = [&](float x, float y) { return At(picture, int(x), int(y)); };
    EXPECT_EQ(at(5, 100), 0xFFFFFFFFu) << "background";
    EXPECT_EQ(at(20, 20), 0xFFFF0000u) << "picture, top-left quarter";
    EXPECT_EQ(at(80, 30), 0xFF00FF00u) << "picture, top-right quarter";
    EXPECT_EQ(at(20, 60), 0xFF0000FFu) << "picture, bottom-left quarter";
    // The lowest byte is blue; on the white background it is 0xFF, so anything under 0xA0 there
    // means the shadow darkened it.
    EXPECT_LT(at(93, 40) & 0xFF, 0xA0u) << "the shadow, in the room right of the picture";
    // Green 0xFF at half transparency over blue 0xFF gives about 0x80 in each of the two channels,
    // hence 0xFF008080; the tolerance absorbs rounding.
    ExpectColorNear(at(45, 60), 0xFF008080, 2, "half the green over the picture's blue");
    ExpectColorNear(at(80, 150), 0xFF80FF80, 2, "half the green over the background");

    // The triangle is found by its place, second from the bottom in the page's layer list.
    const auto* triangle = static_cast<const TFgeLayer*>(s.T.Page().Layers()->Items(1));
    // Below the unturned triangle's base, inside the turned one.
    const TFloatPoint inside = Turned(*triangle, 0.15f, 0.85f);
    // Checks that the probe really falls in the area only the turn reaches, so the blue found
    // there comes from the turned shape.
    EXPECT_GT(inside.Y, 88);
    ExpectColorNear(at(inside.X, inside.Y), 0xFF0000FF, 16, "turned triangle");
    EXPECT_EQ(at(150, 95), 0xFFFFFFFFu) << "beside the turned triangle";

    // Counts pure black pixels in a 90 by 60 box (x 200 to 289, y 20 to 79); the threshold 90 * 60
    // / 5 = 1080 is a fifth of the box.
    int ink = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 200; x < 290; ++x)
            ink += at(float(x), float(y)) == 0xFF000000;
    EXPECT_GT(ink, 90 * 60 / 5) << "the text covers a good part of its rectangle";
    int lastLetter = 0;
    // The last eight columns, 282 to 289, hold 8 * 60 = 480 pixels; more than 240 black ones means
    // the letter's stem fills over half of that strip.
    for (int y = 20; y < 80; ++y)
        for (int x = 282; x < 290; ++x)
            lastLetter += at(float(x), float(y)) == 0xFF000000;
    EXPECT_GT(lastLetter, 6 * 40) << "the i's stem stands inside the rectangle's right edge";
    EXPECT_EQ(at(292, 50), 0xFFFFFFFFu) << "and nothing of the text beyond it";

    ExpectColorNear(at(217, 150), 0xFFFF8000, 8, "the curve's middle");
    EXPECT_EQ(at(217, 135), 0xFFFFFFFFu) << "above the curve";
}

// A save into XML, a load into a fresh view, and a pixel-by-pixel comparison of the two printed
// pages.
TEST(FgeDesignRender, ADesignSavedAndLoadedPrintsTheSamePicture) {
    TSample s;
    const TBitmap32 before = s.Print();
    TFgeXml xml;
    ASSERT_TRUE(s.T.View->Save(xml, nullptr));
    TFgeTestView other;
    ASSERT_TRUE(other.View->Load(xml, nullptr));
    // The loaded view must hold the sample's single page before Items(0) is printed.
    ASSERT_EQ(other.View->Pages()->Count(), 1);
    TBitmap32 after;
    static_cast<TFgePage*>(other.View->Pages()->Items(0))->Print(after);
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    int differing = 0;
    for (int32_t y = 0; y < after.Height(); ++y)
        for (int32_t x = 0; x < after.Width(); ++x)
            differing += after.Pixel(x, y) != before.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}

} // namespace

namespace {

TEST(FgeDesignRender, AFlippedPictureIsMirroredAndTheFlipUndone) {
    TSample s;
    auto* picture = static_cast<TFgeLayerImage*>(s.T.Page().Layers()->Items(0));
    // Setting the flag to the value it already has must leave the history's note count unchanged.
    const int notes = s.T.History().Count();
    picture->SetFlipX(false);
    EXPECT_EQ(s.T.History().Count(), notes) << "no change, no note";
    picture->SetFlipX(true);
    picture->SetFlipY(true);
    const TBitmap32 flipped = s.Print();
    EXPECT_EQ(At(flipped, 20, 20), 0xFFFFFFFFu) << "white comes to the top-left";
    EXPECT_EQ(At(flipped, 80, 20), 0xFF0000FFu) << "blue to the top-right";
    // Two undos take back the vertical flip and then the horizontal one, so red is at the top-left
    // again; the single redo brings back only the horizontal flip, which puts the top-right
    // quarter's green there.
    s.T.History().Undo();
    s.T.History().Undo();
    EXPECT_EQ(At(s.Print(), 20, 20), 0xFFFF0000u);
    s.T.History().Redo();
    EXPECT_EQ(At(s.Print(), 20, 20), 0xFF00FF00u) << "mirrored left to right again: green";
}

} // namespace
