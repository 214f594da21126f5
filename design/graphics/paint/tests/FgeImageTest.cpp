/*
 * Exercises the picture-backed paints: a plain image, a texture that tiles it and a picture with a
 * fit mode. All of them read PNG and JPEG files that a shared fixture writes into a temporary
 * folder. The tests cover crop-aware decoding at the drawn size, and the cache that holds pixels
 * only between BeginCache and EndCache. They also cover refusal of unreadable or non-regular
 * files, cropping or reshaping an owner to the picture's proportion, saving by extension, and undo
 * and note round trips of the settings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "design/graphics/FgeGraphic1.h"
#include "design/graphics/paint/FgePicture.h"
#include "design/graphics/paint/FgeTexture.h"
#include "design/graphics/paint/PictureFiles.h"
#include "design/graphics/tests/FgeGraphicsTestSupport.h"
#include "tests/TestSupport.h"

namespace {

struct TPictures {
    // Declared first on purpose: members initialise in declaration order, so the folder exists
    // before the three paths below call its Path.
    TTestFolder Folder;
    std::string Png = Folder.Path() + "quarters.png";
    std::string Jpeg = Folder.Path() + "big.jpg";
    std::string Wide = Folder.Path() + "wide.png";
    // Each file is a four-colour picture; the probes in the tests show red top-left, green
    // top-right, blue bottom-left and white bottom-right.
    TPictures() {
        WritePicture(Png, Quarters(40, 40));
        WritePicture(Jpeg, Quarters(400, 400));
        WritePicture(Wide, Quarters(400, 200));
    }
};

// True when each of the four 8-bit channels differs by at most 24, which absorbs JPEG loss; for
// example 0xFFF01010 counts as near 0xFFFF0000.
bool Near(TColor32 a, TColor32 b) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 24)
            return false;
    return true;
}

} // namespace

TEST(FgeImage, DecodesCroppedAtTheSizeItIsDrawn) {
    TPictures p;
    auto image = FgeCreateOwned<TFgeImage>();
    image->SetCrop({0.25f, 0.25f, 0.75f, 0.75f});
    ASSERT_TRUE(image->LoadImageEn(p.Png, true));
    EXPECT_EQ(image->FileName(), p.Png);
    // The crop keeps 0.25 to 0.75 of 40 pixels, source columns 10 to 30, so 20 remain; pixel 0,0
    // is source 10,10 in the red quarter and pixel 19,19 is source 29,29 in the white one.
    ASSERT_EQ(image->Bitmap().Width(), 20);
    EXPECT_EQ(image->Bitmap().Pixel(0, 0), 0xFFFF0000u); // the middle quarter of the quarters
    EXPECT_EQ(image->Bitmap().Pixel(19, 19), 0xFFFFFFFFu);
    // A JPEG for a 100 x 80 surface decodes at a quarter of its 400 x 400; with the crop the
    // request grows by half, to a half scale, and the middle is what remains.
    auto photo = FgeCreateOwned<TFgeImage>();
    photo->SetFileName(p.Jpeg);
    TBitmap32 surface = SizedBitmap(100, 80);
    photo->BeginCache(&surface, surface.BoundsRect());
    EXPECT_EQ(photo->Bitmap().Width(), 100);
    EXPECT_EQ(photo->Bitmap().Height(), 100);
    photo->EndCache();
    // EndCache drops the decoded pixels, so nothing stays held between draws.
    EXPECT_TRUE(photo->Bitmap().Empty());
    photo->SetCrop({0.25f, 0.25f, 0.75f, 0.75f});
    photo->BeginCache(&surface, surface.BoundsRect());
    EXPECT_EQ(photo->Bitmap().Width(), 100);
    // At half scale the 400 picture is 200 wide; the crop starts at 50, so pixel 10 is source 60,
    // inside the red quarter.
    EXPECT_TRUE(Near(photo->Bitmap().Pixel(10, 10), 0xFFFF0000));
    photo->EndCache();
}

TEST(FgeImage, UnreadableFilesLeaveNoPixels) {
    TPictures p;
    auto image = FgeCreateOwned<TFgeImage>();
    ASSERT_TRUE(image->LoadImageEn(p.Png, false));
    // The failed read empties the previous pixels instead of keeping the last good picture.
    EXPECT_FALSE(image->LoadImageEn(p.Folder.Path() + "missing.png", false));
    EXPECT_TRUE(image->Bitmap().Empty());
    EXPECT_EQ(image->FileName(), p.Png); // a failed read keeps the name
    const std::string pipe = p.Folder.Path() + "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe is refused rather than read, since a read from it might never end.
    EXPECT_FALSE(image->LoadImageEn(pipe, false));
    const std::string metafile = p.Folder.Path() + "drawing.wmf";
    WritePicture(p.Folder.Path() + "drawing.png", Quarters(4, 4));
    ASSERT_EQ(::rename((p.Folder.Path() + "drawing.png").c_str(), metafile.c_str()), 0);
    // The bytes are a valid PNG, yet the .wmf name makes the load fail, so here the name's
    // extension and not the content decides the outcome.
    EXPECT_FALSE(image->LoadImageEn(metafile, false));
    // The size query gives 0,0 for the pipe, while for the JPEG it reports the full 400 x 400
    // without any scaling.
    EXPECT_EQ(image->LoadImageEnSize(pipe), (TPoint{0, 0}));
    EXPECT_EQ(image->LoadImageEnSize(p.Jpeg), (TPoint{400, 400}));
}

TEST(FgeImage, ApplyToCropsOrShapesItsOwner) {
    TPictures p;
    auto owner = FgeCreateOwned<TFgeGraphic1>();
    TFgeImage* image = TFgeImage::Create(owner.get());
    image->SetFileName(p.Wide);
    image->SetAutoCrop(true);
    // With AutoCrop the picture is cropped to the owner: a 400 x 200 picture on a square owner
    // keeps the middle half of its width, 0.25 to 0.75.
    image->ApplyTo(owner.get());
    EXPECT_EQ(image->ImageSize(), (TPoint{400, 200}));
    EXPECT_EQ(image->Crop(), (TFloatRect{0.25f, 0, 0.75f, 1}));
    image->SetAutoCrop(false);
    // Without AutoCrop the owner is reshaped instead, to the picture's 2:1 proportion: 100 wide
    // and 50 high, placed at 25 to 75.
    image->ApplyTo(owner.get());
    EXPECT_EQ(owner->Location(), (TFloatRect{0, 25, 100, 75}));
    image->SetFileName(p.Png);
    // A new name resets the known size to zero until the picture is applied again.
    EXPECT_EQ(image->ImageSize(), (TPoint{0, 0}));
    FgeFree(image);
}

// Scale 0.5 on a 200 x 100 buffer with a square picture: 100 x 100 tiles from the corner on.
TEST(FgeImage, TextureTilesTheBuffer) {
    TPictures p;
    auto texture = FgeCreateOwned<TFgeTexture>();
    texture->SetFileName(p.Png);
    texture->SetScale(0.5f);
    TBitmap32 buffer = SizedBitmap(200, 100);
    texture->Draw(buffer);
    // Each 100 x 100 tile repeats the quarters, so x 125 falls into the second tile's red quarter
    // and 175,75 into its white one.
    EXPECT_EQ(buffer.Pixel(25, 25), 0xFFFF0000u);
    EXPECT_EQ(buffer.Pixel(75, 25), 0xFF00FF00u);
    EXPECT_EQ(buffer.Pixel(25, 75), 0xFF0000FFu);
    EXPECT_EQ(buffer.Pixel(125, 25), 0xFFFF0000u);
    EXPECT_EQ(buffer.Pixel(175, 75), 0xFFFFFFFFu);
    EXPECT_TRUE(texture->Bitmap().Empty()); // decoded only while drawing
    // A tile that rounds to nothing draws nothing.
    texture->SetScale(1e-6f);
    TBitmap32 none = SizedBitmap(20, 20);
    texture->Draw(none);
    // The untouched buffer keeps its zero fill.
    EXPECT_EQ(none.Pixel(10, 10), 0u);
}

TEST(FgeImage, PictureStretchesFitsOrCovers) {
    TPictures p;
    auto picture = FgeCreateOwned<TFgePicture>();
    picture->SetFileName(p.Png);
    // Each case sets a mode, draws into a fresh 200 x 100 buffer and probes one pixel: in
    // pm_Center the strip at x 10 stays empty while x 60 lands in the red quarter, and pm_Fit
    // covers x 10 from top to bottom.
    const struct {
        TFgePictureMode Mode;
        TPoint Probe;
        TColor32 Expected;
    } cases[] = {
        {pm_Stretch, {10, 10}, 0xFFFF0000}, {pm_Stretch, {190, 90}, 0xFFFFFFFF},
        {pm_Center, {10, 50}, 0},           {pm_Center, {60, 10}, 0xFFFF0000},
        {pm_Fit, {10, 10}, 0xFFFF0000},     {pm_Fit, {10, 99}, 0xFF0000FF},
    };
    for (const auto& c : cases) {
        picture->SetMode(c.Mode);
        TBitmap32 buffer = SizedBitmap(200, 100);
        picture->Draw(buffer);
        EXPECT_EQ(buffer.Pixel(c.Probe.X, c.Probe.Y), c.Expected) << int(c.Mode);
    }
    picture->SetMode(pm_Fit);
    // A cache begun with no surface decodes nothing, so Destination has no picture proportion to
    // keep and falls back to the whole buffer.
    picture->BeginCache(nullptr, {});
    picture->EndCache();
    EXPECT_EQ(picture->Destination({200, 100}), (TRect{0, 0, 200, 100})); // no pixels: stretch
}

TEST(FgeImage, SavesInTheFormatOfTheExtension) {
    TPictures p;
    auto image = FgeCreateOwned<TFgeImage>();
    ASSERT_TRUE(image->LoadImageEn(p.Wide, false));
    const std::string small = p.Folder.Path() + "out/small.png";
    // The size 100 sets the width and the height follows the 2:1 proportion, giving 100 x 50.
    ASSERT_TRUE(image->SaveImageEn(small, 100, nullptr));
    EXPECT_EQ(FgePictureFileSize(small), (TPoint{100, 50}));
    EXPECT_EQ(image->Bitmap().Width(), 400); // the own picture is put back
    TFgeOwned<TFgeImageParam> param = FgeCreateOwned<TFgeImageParam>();
    // The quality setting goes with the JPEG writer that the .jpg name selects.
    param->JPEG.Quality = 50;
    EXPECT_TRUE(image->SaveImageEn(p.Folder.Path() + "copy.jpg", param.get()));
    EXPECT_EQ(FgePictureFileSize(p.Folder.Path() + "copy.jpg"), (TPoint{400, 200}));
    // An unknown extension has no writer, and after Unload there are no pixels to write; both
    // saves report failure.
    EXPECT_FALSE(image->SaveImageEn(p.Folder.Path() + "copy.xyz", nullptr));
    image->Unload();
    EXPECT_FALSE(image->SaveImageEn(p.Folder.Path() + "empty.png", nullptr));
}

TEST(FgeImage, ChangesUndoAndNotesRoundTrip) {
    TFgeTestDesign design;
    auto picture = design.NewRoot<TFgePicture>();
    picture->SetCrop({0.1f, 0.2f, 2, 0.9f});
    // Crop edges are clamped to the 0 to 1 range, so the right edge of 2 is stored as 1.
    EXPECT_EQ(picture->Crop(), (TFloatRect{0.1f, 0.2f, 1, 0.9f}));
    picture->SetMode(pm_Fit);
    picture->SetFileName("/pictures/a.png");
    // The three recorded changes undo newest first: the name, then the mode, then the crop, each
    // back to its default.
    design.History.Undo();
    EXPECT_EQ(picture->FileName(), "");
    design.History.Undo();
    EXPECT_EQ(picture->Mode(), pm_Stretch);
    design.History.Undo();
    EXPECT_EQ(picture->Crop(), (TFloatRect{0, 0, 1, 1}));
    design.History.Redo();
    design.History.Redo();
    design.History.Redo();
    // Set after the redos so the round trip covers both flags at non-default values.
    picture->SetAutoCrop(true);
    picture->SetAutoProp(false);
    EXPECT_NOTES_ROUND_TRIP(*picture);
    auto texture = FgeCreateOwned<TFgeTexture>();
    texture->SetScale(0.25f);
    EXPECT_NOTES_ROUND_TRIP(*texture);
    // Assigning copies the name, the crop and the mode, not AutoProp.
    auto copy = FgeCreateOwned<TFgePicture>();
    copy->Assign(picture.get());
    EXPECT_EQ(copy->Mode(), pm_Fit);
    EXPECT_EQ(copy->FileName(), "/pictures/a.png");
    // The copy keeps its own default of true for AutoProp, even though the source holds false.
    EXPECT_TRUE(copy->AutoProp());
}
