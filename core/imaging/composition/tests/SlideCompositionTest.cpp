/*
 * Tests how one slide is composed, either into separate layers (background, photo at its start and
 * end stage, text, theme frame) or into a single flat picture. TTinyShow builds a one-slide 16:9
 * show with a background and a red photo written to a temporary folder. Each test then changes the
 * photo's effect string, the theme or the texts, and calls Compose, which runs PrepareSlideLayers.
 * It reads the results from the shared layers returned by SlideLayers(). InkColumns and
 * RedRunStarts locate pixels of a colour so that placement and scaling can be checked in exact
 * pixel positions.
 */
#include "core/imaging/composition/PlaceholderCard.h"
#include "core/imaging/composition/SlideLayers.h"
#include "core/imaging/composition/SlideObjectsDraw.h"
#include "core/imaging/composition/SlideView.h"

#include "ComposeFixtures.h"
#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/ScreenProportion.h"
#include "core/model/TextObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The composed pixel differs from the FillColor1 that TTinyShow writes (0x00FF0000): red and blue
// trade places and alpha becomes opaque. Tests comparing against this value therefore also check
// that conversion.
constexpr TColor32 KBackground = 0xFF0000FF; // stored as $00FF0000
constexpr TColor32 KPhoto = 0xFFFF0000;
constexpr TColor32 KFrame = 0xFF20C020;
constexpr TColor32 KText = 0xFF00FF00;

// The photo-effect string of one enabled filter of the static stage.
constexpr const char* KStaticFilter =
    "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
    "&#60;TGrayScaleEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;"
    "&#60;/TGrayScaleEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";

// Negative at the start of the slide, grey at its end.
constexpr const char* KStagedFilters =
    "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
    "&#60;TNegativeEffect&#62;&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;2&#60;/D&#62;"
    "&#60;/TNegativeEffect&#62;&#60;TGrayScaleEffect&#62;&#60;E&#62;-1&#60;/E&#62;"
    "&#60;D&#62;1&#60;/D&#62;&#60;/TGrayScaleEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";

// One filter, disabled.
constexpr const char* KDisabledFilter =
    "&#60;?xml version=\"1.0\" encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;"
    "&#60;TNegativeEffect&#62;&#60;E&#62;0&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;"
    "&#60;/TNegativeEffect&#62;&#60;/Effects&#62;&#60;/Settings&#62;";

// A show of one 16:9 slide: a blue background, a red 4:3 photo (fitted, it leaves 200 pixels
// of background left and right) and the texts a test adds.
class TTinyShow {
  public:
    // Photos wider than 1000 pixels are written as JPEG at quality 80, and smaller ones as PNG.
    // The background is added first and the image second, so they are objects 0 and 1.
    // DeleteObject(2) and the draw calls that pass index 1 depend on that order.
    explicit TTinyShow(int32_t photoWidth = 400, int32_t photoHeight = 300) {
        Show.SetScreenProportion(sp16_9);
        // Large photos as JPEG files, which are quicker to make.
        const TBitmap32 photo = Filled(photoWidth, photoHeight, KPhoto);
        PhotoPath = photoWidth > 1000 ? Folder.Write("photo.jpg", EncodeJpeg(photo, 80))
                                      : Folder.Write("photo.png", PngOf(photo));
        auto slide = std::make_unique<TSlide>(&Show);
        auto background = std::make_unique<TBackgroundObject>();
        // Written in the model's stored channel order; KBackground is what it becomes once
        // composed.
        background->FillColor1 = 0x00FF0000;
        slide->AddObject(std::move(background));
        auto image = std::make_unique<TImageObject>();
        image->FileName = PhotoPath;
        slide->AddObject(std::move(image));
        Show.AddSlide(std::move(slide), false);
        // Slide and Image point into Show, which owns them; they stay usable as long as this
        // TTinyShow does.
        Slide = Show.GetSlide(0);
        Image = Slide->ImageObject();
    }

    // Adds a text 60 pixels high at top 100, in KText and without a shadow, so the text tests can
    // look for its ink in rows 100 to 200. The returned reference stays valid because the
    // unique_ptr is moved into the slide, and the object itself keeps its address.
    TTextObject& AddText(const std::string& text, TAlignH align) {
        auto object = std::make_unique<TTextObject>();
        object->Text = text;
        object->AlignHorz = align;
        object->Height = 60;
        object->Top = 100;
        object->Color2 = KText;
        object->Shadow = false;
        TTextObject& added = *object;
        Slide->AddObject(std::move(object));
        return added;
    }

    // The show's theme: a frame with an opaque border of 1/8 of each side.
    void SetTheme() {
        Show.Theme().FileName = "frame.png"; // the frame is given, not loaded
        Show.Theme().Bitmap = std::make_shared<TBitmap32>(Filled(16, 16, KFrame));
        // Fills the inside with zero, which is transparent. FrameLocation below must name the same
        // rectangle for the window to line up with the clear pixels.
        Show.Theme().Bitmap->FillRect({2, 2, 14, 14}, 0);
        // Blend mode lets the transparent window show whatever lies under the frame when it is
        // drawn.
        Show.Theme().Bitmap->SetDrawMode(dmBlend);
        Show.Theme().FrameLocation = MakeFloatRect(2, 2, 14, 14);
    }

    // Without resize the layers come out at the canvas size; with resize they come out at width x
    // height.
    void Compose(bool resize = false, int32_t width = 0, int32_t height = 0) {
        PrepareSlideLayers(Show, Slide, Show.CountSlides(), resize, width, height, nullptr);
    }

    TTestFolder Folder;
    TSlideShow Show;
    std::string PhotoPath;
    TSlide* Slide = nullptr;
    TImageObject* Image = nullptr;
};

TPoint SizeOf(const TBitmap32& b) {
    return {b.Width(), b.Height()};
}

// The columns where the bitmap's row band holds ink of the colour (alpha above half).
std::pair<int32_t, int32_t> InkColumns(const TBitmap32& b, TColor32 color, int32_t top,
                                       int32_t bottom) {
    // Starting first at INT32_MAX and last at -1 means a band without ink returns first > last and
    // second == -1. The tests use exactly those conditions to check that something was, or was
    // not, drawn.
    int32_t first = INT32_MAX, last = -1;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) > 128 && Near(b.Pixel(x, y), color, 40)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

// The width is 1600 for every proportion, and the height follows the ratio, for example 1600 * 9 /
// 16 = 900 for 16:9. Values outside the named proportions (6 and 255 here) get the 4:3 height of
// 1200.
TEST(SlideComposition, CanvasSizeOfEachProportion) {
    const struct {
        TScreenProportion Proportion;
        int32_t Height;
    } cases[] = {{sp4_3, 1200},
                 {sp5_4, 1280},
                 {sp16_9, 900},
                 {sp16_10, 1000},
                 {sp15_9, 960},
                 {sp15_10, 1068},
                 {TScreenProportion(6), 1200},
                 {TScreenProportion(255), 1200}};
    for (const auto& c : cases)
        EXPECT_EQ(SlideCanvasSize(c.Proportion), (TPoint{1600, c.Height})) << int(c.Proportion);
}

TEST(SlideComposition, ProportionClosestToTheScreen) {
    const struct {
        int32_t Width, Height;
        TScreenProportion Expected;
    } cases[] = {
        {1024, 768, sp4_3},
        {1280, 1024, sp5_4},
        {1920, 1080, sp16_9},
        {1440, 900, sp16_10},
        {1280, 768, sp15_9},
        {1152, 768, sp15_10},
        {2560, 1080, sp16_9}, // 2.370: 0.593 from 16:9,
                              // 0.704 from 15:9
        {1000, 100, sp4_3},   // more than 5.0 from every entry
        {0, 1080, sp4_3},     // no usable size
    };
    for (const auto& c : cases) {
        TScreenOf screen(c.Width, c.Height);
        EXPECT_EQ(DetectScreenProportion(), c.Expected) << c.Width << "x" << c.Height;
    }
    // The last TScreenOf has gone out of scope by this point, so no screen size is known and the
    // fallback applies.
    EXPECT_EQ(DetectScreenProportion(), sp4_3) << "no screen known";
}

// A disabled filter does not count as an effect, so the photo is painted straight into the
// background layer and every other layer stays empty. The 4:3 photo fitted into 1600 x 900 is 1200
// x 900 starting at x = 200, so column 100 still shows background.
TEST(SlideComposition, SlideWithoutEffectsIsOneFlatPicture) {
    TTinyShow tiny;
    tiny.Image->EffectsObject().EffectsValues = KDisabledFilter; // no enabled filter: not active
    tiny.Compose();
    const TSlideLayers& layers = SlideLayers();
    const TBitmap32& flat = layers[LayerBackground];
    ASSERT_EQ(SizeOf(flat), (TPoint{1600, 900}));
    EXPECT_EQ(flat.Pixel(100, 450), KBackground);
    EXPECT_EQ(flat.Pixel(800, 450), KPhoto) << "the photo is part of the background layer";
    EXPECT_EQ(AlphaComponent(flat.Pixel(0, 0)), 255);
    for (const int i : {LayerPhoto, LayerPhotoPre, LayerText, LayerFrame})
        EXPECT_TRUE(layers[i].Empty()) << "layer " << i;
}

// An enabled filter splits the slide into layers. The photo keeps its decoded size (400 x 300)
// instead of being fitted, the text layer covers the canvas, and the frame layer stays empty
// because no theme is set.
TEST(SlideComposition, SlideWithAStaticFilterIsComposedInLayers) {
    TTinyShow tiny;
    tiny.Image->EffectsObject().EffectsValues = KStaticFilter;
    tiny.Compose();
    const TSlideLayers& layers = SlideLayers();
    EXPECT_EQ(SizeOf(layers[LayerBackground]), (TPoint{1600, 900}));
    EXPECT_EQ(layers[LayerBackground].Pixel(800, 450), KBackground) << "the background alone";
    EXPECT_EQ(SizeOf(layers[LayerPhoto]), (TPoint{400, 300})) << "at its decoded size";
    EXPECT_EQ(SizeOf(layers[LayerPhotoPre]), (TPoint{400, 300}));
    EXPECT_EQ(SizeOf(layers[LayerText]), (TPoint{1600, 900}));
    EXPECT_EQ(layers[LayerText].Pixel(5, 5), 0x00FFFFFFu) << "no text: transparent white";
    EXPECT_TRUE(layers[LayerFrame].Empty());

    // A second picture on the slide takes both photo layers over.
    auto second = std::make_unique<TImageObject>();
    // The 30 x 20 picture is added after the first photo, and the expected sizes show that both
    // photo layers now come from it.
    second->FileName = tiny.Folder.Write("second.png", PngOf(Filled(30, 20, KPhoto)));
    second->EffectsObject().EffectsValues = KStaticFilter;
    tiny.Slide->AddObject(std::move(second));
    tiny.Compose();
    EXPECT_EQ(SizeOf(layers[LayerPhoto]), (TPoint{30, 20}));
    EXPECT_EQ(SizeOf(layers[LayerPhotoPre]), (TPoint{30, 20}));
    // Removes the added picture (index 2, after background 0 and photo 1), so the checks below see
    // only the original photo.
    tiny.Slide->DeleteObject(2);

    // Turning without an effect string has no end-stage picture.
    tiny.Image->EffectsObject().EffectsValues.clear();
    tiny.Image->EffectsObject().RotateEnabled = true;
    tiny.Compose();
    EXPECT_EQ(SizeOf(layers[LayerPhoto]), (TPoint{400, 300}));
    EXPECT_TRUE(layers[LayerPhotoPre].Empty());
}

// The staged string puts a negative filter on the start stage and a grey filter on the end stage.
// The negative of opaque red FF,00,00 is 00,FF,FF, which gives the 0xFF00FFFF expected in
// LayerPhoto.
TEST(SlideComposition, PhotoLayersCarryTheFiltersOfTheirStages) {
    TTinyShow tiny;
    tiny.Image->EffectsObject().EffectsValues = KStagedFilters;
    tiny.Compose();
    const TSlideLayers& layers = SlideLayers();
    EXPECT_EQ(layers[LayerPhoto].Pixel(10, 10), 0xFF00FFFFu) << "the start: negative";
    const TColor32 end = layers[LayerPhotoPre].Pixel(10, 10);
    EXPECT_TRUE(RedComponent(end) == GreenComponent(end) &&
                GreenComponent(end) == BlueComponent(end))
        << "the end: grey, " << std::hex << end;
    // Composing rewrites the stored effect string with the full list of effects, including ones
    // the test never set. That is why the staged string is assigned again before the flat drawing
    // below.
    const std::string& stored = tiny.Image->EffectsObject().EffectsValues;
    EXPECT_NE(stored.find("TAutoLevelsEffect"), std::string::npos)
        << "written back in full: " << stored;

    tiny.Image->EffectsObject().EffectsValues = KStagedFilters;
    TBitmap32 flat;
    ASSERT_TRUE(DrawSlideFlat(flat, tiny.Show, tiny.Slide, 1600, 900, false, true));
    // At (800, 450) the fitted photo covers the canvas centre, so the flat picture is checked
    // against the start stage's colour.
    EXPECT_EQ(flat.Pixel(800, 450), 0xFF00FFFFu) << "the flat picture shows the start";

    // No enabled filter: active only by turning, and the string is emptied on the way.
    tiny.Image->EffectsObject().EffectsValues = KDisabledFilter;
    tiny.Image->EffectsObject().RotateEnabled = true;
    tiny.Compose();
    // Rotation alone keeps the slide layered, but the end stage has no enabled filter, so
    // LayerPhotoPre holds the photo's own red.
    EXPECT_EQ(layers[LayerPhotoPre].Pixel(10, 10), KPhoto);
    EXPECT_EQ(tiny.Image->EffectsObject().EffectsValues, "");
}

// The 16-pixel frame with a 2-pixel border, stretched to 1600 x 900, has a border about 200 pixels
// wide and 112 high. So (10, 10) lies on the frame and (800, 450) lies in its transparent window.
TEST(SlideComposition, ThemeFillsTheFrameLayerOnlyWhereTheSlideShowsIt) {
    TTinyShow tiny;
    tiny.SetTheme();
    tiny.Compose();
    const TSlideLayers& layers = SlideLayers();
    ASSERT_EQ(SizeOf(layers[LayerFrame]), (TPoint{1600, 900}));
    EXPECT_EQ(layers[LayerFrame].Pixel(10, 10), KFrame);
    EXPECT_EQ(layers[LayerFrame].Pixel(800, 450), 0u) << "the window is transparent";
    EXPECT_EQ(layers[LayerBackground].Pixel(10, 10), KBackground)
        << "the flat slide leaves the frame to its own layer";

    tiny.Slide->ThemeEnabled = false;
    tiny.Compose();
    // With the theme switched off for this slide, the frame layer is left empty even though the
    // show still has a theme.
    EXPECT_TRUE(layers[LayerFrame].Empty());
}

// A 3000 x 2000 (3:2) photo resized to a height of 1080 is 3000 / 2000 * 1080 = 1620 wide. The
// photo layers take that size, while the background, text and frame layers take the full output
// size.
TEST(SlideComposition, LayersAreScaledToTheOutputSize) {
    TTinyShow tiny(3000, 2000);
    tiny.Image->EffectsObject().EffectsValues = KStaticFilter;
    tiny.SetTheme();
    tiny.AddText("Caption", aLeft);
    tiny.Compose(true, 1920, 1080);
    const TSlideLayers& layers = SlideLayers();
    EXPECT_EQ(SizeOf(layers[LayerBackground]), (TPoint{1920, 1080}));
    EXPECT_EQ(SizeOf(layers[LayerText]), (TPoint{1920, 1080}));
    EXPECT_EQ(SizeOf(layers[LayerFrame]), (TPoint{1920, 1080}));
    EXPECT_EQ(SizeOf(layers[LayerPhoto]), (TPoint{1620, 1080}));
    EXPECT_EQ(SizeOf(layers[LayerPhotoPre]), (TPoint{1620, 1080}));
}

// The blue pixel marks the photo's top-left corner so each turn can be traced. For 90 and 450 the
// 4 x 2 photo becomes 2 x 4 with the corner at (1, 0); for 180 it ends at (3, 1). In this test,
// -90, 360 and 45 leave the photo as it is.
TEST(SlideComposition, PhotoTurnsByItsAngle) {
    TTinyShow tiny;
    TTestFolder folder;
    TBitmap32 marked = Filled(4, 2, KPhoto);
    marked.Pixel(0, 0) = 0xFF0000FF; // the top-left corner
    tiny.Image->FileName = folder.Write("marked.png", PngOf(marked));
    const struct {
        int32_t Angle;
        TPoint Size;
        TPoint Corner; // where the marked corner ends up
    } cases[] = {
        {0, {4, 2}, {0, 0}},   {90, {2, 4}, {1, 0}},  {180, {4, 2}, {3, 1}}, {270, {2, 4}, {0, 3}},
        {450, {2, 4}, {1, 0}}, {-90, {4, 2}, {0, 0}}, {360, {4, 2}, {0, 0}}, {45, {4, 2}, {0, 0}},
    };
    // The reference is taken once; each DrawImageObject call refills the same shared layer, so the
    // reference reflects the latest turn.
    const TBitmap32& photo = SlideLayers()[LayerPhoto];
    for (const auto& c : cases) {
        tiny.Image->Angle = c.Angle;
        DrawImageObject(nullptr, &tiny.Show, *tiny.Slide, 1, false, nullptr, 0, 0);
        ASSERT_EQ(SizeOf(photo), c.Size) << c.Angle;
        EXPECT_EQ(photo.Pixel(c.Corner.X, c.Corner.Y), 0xFF0000FFu) << c.Angle;
    }
}

// A photo that cannot be opened is replaced by a 480 x 320 placeholder card whose corner pixel is
// opaque white.
TEST(SlideComposition, MissingPhotoBecomesTheCard) {
    TTinyShow tiny;
    tiny.Image->FileName = tiny.Folder.Path() + "gone.jpg";
    tiny.Image->EffectsObject().EffectsValues = KStaticFilter;
    tiny.Compose();
    const TBitmap32& card = SlideLayers()[LayerPhoto];
    ASSERT_EQ(SizeOf(card), (TPoint{480, 320}));
    EXPECT_EQ(card.Pixel(0, 0), 0xFFFFFFFFu);

    tiny.Image->EffectsObject().EffectsValues.clear();
    TBitmap32 flat;
    ASSERT_TRUE(DrawSlideFlat(flat, tiny.Show, tiny.Slide, 1600, 900, false, true));
    // The 3:2 card fitted into the 16:9 canvas: 1350 x 900 from x = 125.
    EXPECT_EQ(flat.Pixel(100, 450), KBackground);
    // The card spans x = 125 to 1475, so (130, 5) and (1470, 895) sit just inside its top-left and
    // bottom-right corners.
    EXPECT_EQ(flat.Pixel(130, 5), 0xFFFFFFFFu);
    EXPECT_EQ(flat.Pixel(1470, 895), 0xFFFFFFFFu);
}

// The card text has ten lines. The folder part of the path keeps its trailing separator (here a
// forward slash after backslashes) and the file name gets its own line. A bare file name leaves
// the folder line empty.
TEST(SlideComposition, FailedPhotoCardLines) {
    const std::vector<std::string> lines = FailedPhotoCardLines("C:\\Photos\\Trip/a.jpg");
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], "Не удалось открыть файл изображения.");
    EXPECT_EQ(lines[4], "C:\\Photos\\Trip/");
    EXPECT_EQ(lines[6], "a.jpg");
    EXPECT_EQ(lines[8], "Возможно он был переименован,");
    EXPECT_EQ(lines[9], "перемещен или удален.");
    EXPECT_EQ(FailedPhotoCardLines("a.jpg")[4], "");

    TBitmap32 card;
    // A blank first line and "WWWW" on a 200 x 100 card. The grey ink of the second line should be
    // centred (first + last near 200) and should not reach the top 30 rows, which shows the blank
    // line still takes its place.
    DrawPlaceholderCard(card, 200, 100, {" ", "WWWW"});
    ASSERT_EQ(SizeOf(card), (TPoint{200, 100}));
    EXPECT_EQ(card.DrawMode(), dmBlend);
    const auto [first, last] = InkColumns(card, 0xFF7F7F7F, 0, 100);
    ASSERT_LE(first, last) << "the second line is written";
    EXPECT_NEAR(first + last, 200, 3) << "centred";
    EXPECT_EQ(InkColumns(card, 0xFF7F7F7F, 0, 30).second, -1) << "below two line heights";
}

// Each alignment gets a fresh show because AddText adds to the slide. Left is set only for the
// justified case, where it is kept as given. Left and right alignment leave a margin of about 10
// pixels (ink from 10, or up to 1589). The centred case writes its computed left back into the
// object.
TEST(SlideComposition, TextsArePlacedByTheirAlignment) {
    const struct {
        TAlignH Align;
        int32_t Left;
    } cases[] = {{aLeft, 0}, {aRight, 0}, {aCenter, 0}, {aJustify, 300}};
    for (const auto& c : cases) {
        TTinyShow one;
        one.Image->EffectsObject().EffectsValues = KStaticFilter;
        TTextObject& text = one.AddText("Wide caption", c.Align);
        text.Left = c.Left;
        one.Compose();
        const auto [first, last] = InkColumns(SlideLayers()[LayerText], KText, 100, 200);
        ASSERT_LE(first, last) << int(c.Align);
        switch (c.Align) {
        case aLeft:
            EXPECT_NEAR(first, 10, 6);
            break;
        case aRight:
            EXPECT_NEAR(last, 1589, 6);
            break;
        case aCenter:
            EXPECT_NEAR(first + last, 1599, 4);
            EXPECT_NEAR(text.Left, first, 6) << "the centred left is written back";
            EXPECT_GT(text.Left, 0);
            break;
        case aJustify:
            EXPECT_NEAR(first, 300, 6);
            EXPECT_EQ(text.Left, 300);
            break;
        }
    }
}

// A text of 400 wide letters drawn at the largest height, starting above the canvas, is far larger
// than 1600 x 900. Its layer bitmap must still be clipped to the canvas, with its top at 0, while
// the object's Left records the full width as a large negative offset.
TEST(SlideComposition, OnlyThePartOfAHugeTextThatMeetsTheCanvasIsRendered) {
    TTinyShow tiny;
    TTextObject& text = tiny.AddText(std::string(400, 'W'), aCenter);
    text.Height = 100000; // drawn at the largest height a text may have
    text.Top = -200;
    TImgView32 view(1600, 900);
    PrepareSlideView(view, -1, tiny.Show, tiny.Slide);
    DrawTextObject(&view, *tiny.Slide, 1, nullptr, 2);
    // Index 1 is the layer the text was drawn into.
    ASSERT_EQ(view.LayerCount(), 2);
    const TBitmapLayer& layer = view.Layer(1);
    EXPECT_LE(layer.Bitmap().Width(), 1600);
    EXPECT_LE(layer.Bitmap().Height(), 900);
    EXPECT_EQ(layer.Location().Top, 0);
    EXPECT_LT(text.Left, -100000) << "the whole text is far wider than the canvas";
}

// InstallSlideComposition connects TSlideShow::DrawSlide to the composition code; the hooks are
// reset to null at the end so later tests run without them.
TEST(SlideComposition, FlatSlideThroughTheModel) {
    InstallSlideComposition();
    TTinyShow tiny;
    tiny.Show.ImageBorder = true;
    tiny.Show.ImageBorderWidth = 50;
    // Converted like KBackground, so the composed border pixel is 0xFFFFFF00.
    tiny.Show.ImageBorderColor = 0x0000FFFF; // yellow
    TBitmap32 flat;
    ASSERT_TRUE(tiny.Show.DrawSlide(flat, 0, 320, 180, true));
    ASSERT_EQ(SizeOf(flat), (TPoint{320, 180}));
    // On the 1600 x 900 canvas the photo fits into (50, 50)-(1550, 850): 1066.7 x 800 from
    // x = 266.7, its border 50 wider on each side; all scaled by 1/5.
    EXPECT_EQ(flat.Pixel(5, 90), KBackground);
    EXPECT_EQ(flat.Pixel(160, 90), KPhoto);
    // The border starts at y = 0 on the canvas and ends at y = 50, which is 0 to 10 after scaling
    // by 1/5, so row 2 lies inside it.
    EXPECT_EQ(flat.Pixel(160, 2), 0xFFFFFF00u) << "the image border";
    // The photo starts at 266.7 / 5 = 53.3 and its border at 216.7 / 5 = 43.3, so column 47 falls
    // on the border.
    EXPECT_EQ(flat.Pixel(47, 90), 0xFFFFFF00u);

    tiny.SetTheme();
    ASSERT_TRUE(tiny.Show.DrawSlide(flat, 0, 320, 180, true));
    EXPECT_EQ(flat.Pixel(5, 5), KFrame);
    EXPECT_EQ(flat.Pixel(160, 90), KPhoto);
    EXPECT_EQ(AlphaComponent(flat.Pixel(300, 170)), 255);

    TBitmap32 none;
    // Slide index 7 does not exist; DrawSlide still succeeds and fills the 8 x 6 bitmap with
    // opaque black.
    ASSERT_TRUE(tiny.Show.DrawSlide(none, 7, 8, 6, true));
    EXPECT_EQ(none.Pixel(4, 3), 0xFF000000u) << "no slide: opaque black";
    SetSlideDrawer(nullptr);
    SetThemeFrameLoader(nullptr);
}

namespace {

// Where the red runs along a row (or a column) of the bitmap begin.
std::vector<int32_t> RedRunStarts(const TBitmap32& b, bool alongRow, int32_t at) {
    // Records the index where each red run begins. A pixel counts as red only when red is above
    // 160 and green below 100, so the grey tile body (128) never starts a run.
    std::vector<int32_t> starts;
    const int32_t length = alongRow ? b.Width() : b.Height();
    bool wasRed = false;
    for (int32_t i = 0; i < length; ++i) {
        const TColor32 c = alongRow ? b.Pixel(i, at) : b.Pixel(at, i);
        const bool red = RedComponent(c) > 160 && GreenComponent(c) < 100;
        if (red && !wasRed)
            starts.push_back(i);
        wasRed = red;
    }
    return starts;
}

// The tiles' red corners lie where the canvas puts them, scaled to the bitmap: every tile
// period on the canvas is period x scale on the bitmap.
void ExpectTilesAtCanvasPlaces(const TBitmap32& b, double scale, const std::string& where) {
    // The row at 20 * scale crosses the 40-high red corners and the column at 30 * scale crosses
    // the 60-wide ones. Tiles repeat every 300 canvas pixels across and 200 down. At width 960
    // (scale 0.6) that gives ceil(960 / 180) = 6 runs across, starting at 0, 180, 360, and so on.
    const struct {
        bool AlongRow;
        int32_t At; // a row (column) through the tiles' red corners
        double Period;
        int32_t Length;
    } axes[] = {{true, int32_t(20 * scale), 300, b.Width()},
                {false, int32_t(30 * scale), 200, b.Height()}};
    for (const auto& axis : axes) {
        const std::vector<int32_t> starts = RedRunStarts(b, axis.AlongRow, axis.At);
        const size_t expected = size_t(std::ceil(axis.Length / (axis.Period * scale)));
        EXPECT_EQ(starts.size(), expected) << where << (axis.AlongRow ? " across" : " down");
        for (size_t k = 0; k < starts.size(); ++k)
            EXPECT_NEAR(starts[k], double(k) * axis.Period * scale, 1.0)
                << where << (axis.AlongRow ? " across" : " down") << ", tile " << k;
    }
}

} // namespace

// The same tiled background is checked three ways at each width: in the flat background layer, in
// the picture returned by DrawSlide, and in the background layer of a layered slide. In every case
// the tiles must keep their canvas period scaled to the output, rather than repeating at the
// tile's pixel size.
TEST(SlideComposition, TiledBackgroundsKeepTheirCanvasSizeAtEveryOutputSize) {
    InstallSlideComposition();
    TTinyShow tiny;
    // A grey 300 x 200 tile with a red corner of 60 x 40.
    TBitmap32 tile = Filled(300, 200, 0xFF808080);
    tile.FillRect({0, 0, 60, 40}, 0xFFFF0000);
    auto* background = dynamic_cast<TBackgroundObject*>(
        tiny.Slide->GetObject(tiny.Slide->FindObject(sotBackground)));
    ASSERT_NE(background, nullptr);
    background->FillStyle = fsPicture;
    background->PictureStyle = psTexture;
    background->PictureName = tiny.Folder.Write("tile.png", PngOf(tile));
    // The photo at the canvas's bottom-right corner, out of the measured rows and columns.
    tiny.Image->UserPosition = true;
    // Places the 100 x 50 photo at the canvas's bottom-right corner, away from the row at 20 and
    // the column at 30 that are measured.
    tiny.Image->SetLocation(1500, 850);
    tiny.Image->Width = 100;
    tiny.Image->Height = 50;

    for (const int32_t width : {960, 1600, 2400}) {
        const double scale = width / 1600.0;
        // Keeps the output at 16:9, for example 960 x 540 or 2400 x 1350.
        const int32_t height = width * 9 / 16;
        const std::string size = std::to_string(width) + " wide";

        tiny.Image->EffectsObject().EffectsValues.clear();
        tiny.Compose(true, width, height);
        ASSERT_EQ(SizeOf(SlideLayers()[LayerBackground]), (TPoint{width, height}));
        ExpectTilesAtCanvasPlaces(SlideLayers()[LayerBackground], scale, "flat layer " + size);

        TBitmap32 flat;
        ASSERT_TRUE(tiny.Show.DrawSlide(flat, 0, width, height, true));
        ExpectTilesAtCanvasPlaces(flat, scale, "flat picture " + size);

        tiny.Image->EffectsObject().EffectsValues = KStaticFilter;
        tiny.Compose(true, width, height);
        ASSERT_EQ(SizeOf(SlideLayers()[LayerBackground]), (TPoint{width, height}));
        ExpectTilesAtCanvasPlaces(SlideLayers()[LayerBackground], scale, "layered " + size);
    }
    SetSlideDrawer(nullptr);
    SetThemeFrameLoader(nullptr);
}
