/*
 * Checks the overlay layers from end to end: how TKdBitmapLayer turns, paints and clips, how
 * TVideoWaterMarksAndTexts carries its layer document through effect settings and pastes it onto
 * canvases of different sizes, and how text and picture layers read defaults and stray stored
 * values. Most tests build a document with LayersDocument, set it as XMLData, paste it onto a
 * CanvasView and inspect the layers made. They then save back with CopyLayersFrom and read single
 * saved fields with Field or Number. Picture layers load PNGs that PlainPng writes into a
 * TTestFolder, named by their full path in FileName.
 */
#include "core/imaging/overlays/ImageLayer.h"

#include "core/imaging/filters/tests/FilterFixtures.h"
#include "core/imaging/overlays/KdBitmapLayer.h"
#include "core/imaging/overlays/TextLayer.h"
#include "core/imaging/overlays/VideoWaterMarksAndTexts.h"
#include "platform/imageio/fixtures/PictureFixtures.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every document built here starts with this declaration, so the exact XMLData and AsString
// comparisons below expect it as their prefix.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// The body goes in as raw text, Count and LayerI elements alike, so malformed or oddly named
// elements reach the parser unchanged.
std::string LayersDocument(const std::string& body) {
    return kDeclaration + "<Layers>" + body + "</Layers>";
}

// A PNG of one opaque colour.
std::vector<uint8_t> PlainPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // Pixels stays empty here and is then filled with w * h identical red, green, blue byte
    // triples, three bytes per pixel.
    TPngSpec spec{w, h, 2, 8, {}, {}, {}, false};
    for (int i = 0; i < w * h; ++i)
        spec.Pixels.insert(spec.Pixels.end(), {r, g, b});
    return EncodePng(spec);
}

// PasteLayersTo places layers for the size of the view's bitmap, so SetSize is what fixes the
// canvas; a 0 x 0 call gives an empty canvas.
std::unique_ptr<TImgView32> CanvasView(int32_t w, int32_t h) {
    auto view = std::make_unique<TImgView32>(w, h);
    view->Bitmap().SetSize(w, h);
    return view;
}

// The text of one child of one layer of a layer document.
std::string Field(const std::string& xml, const std::string& layer, const std::string& tag) {
    // The load result is ignored, so unparsable text and an absent layer or field all end in the
    // fallback "<missing>", which lets a check tell an absent field from an empty one.
    TProjectFile file;
    (void)file.VerovaXML().LoadFromString(xml);
    return file.ReadString(file.GetElementXML(layer, nullptr), tag, "<missing>");
}

// std::stod throws on text that is not a number, "<missing>" included, so a field absent from the
// saved document fails the test instead of comparing as zero.
double Number(const std::string& xml, const std::string& layer, const std::string& tag) {
    return std::stod(Field(xml, layer, tag));
}

} // namespace

// A quarter turn must move pixels exactly, swap width and height on odd quarters and keep the
// location's centre (120, 60); -90 must act as 270 and 450 as 90.
TEST(KdBitmapLayer, QuarterTurnsMovePixelsExactlyAndKeepTheCentre) {
    struct TCase {
        int32_t Angle;
        // Where the source's top-left and top-right pixels end up in the turned 4 x 2 picture.
        TPoint TopLeftAt, TopRightAt;
        int32_t Width, Height;
    };
    const TCase cases[] = {
        {0, {0, 0}, {3, 0}, 4, 2},   {90, {0, 3}, {0, 0}, 2, 4},  {180, {3, 1}, {0, 1}, 4, 2},
        {270, {1, 0}, {1, 3}, 2, 4}, {-90, {1, 0}, {1, 3}, 2, 4}, {450, {0, 3}, {0, 0}, 2, 4},
    };
    for (const TCase& c : cases) {
        TKdBitmapLayer layer;
        // As the expectations read it, the top-left pixel of this fixture is Color32(0, 0, 0) and
        // the top-right Color32(3, 0, 0), so these two show where the corners went.
        layer.Bitmap().Assign(Coordinates(4, 2));
        layer.SetLocation({100, 50, 140, 70});
        layer.SetAngle(c.Angle);
        layer.Sx = 10;
        layer.Sy = 10;
        // The checks below read the bitmap and the location after RepaintBitmap, which is where
        // the angle and Sx, Sy take effect.
        layer.RepaintBitmap();
        SCOPED_TRACE(c.Angle);
        const TBitmap32& b = layer.Bitmap();
        ASSERT_EQ(b.Width(), c.Width);
        ASSERT_EQ(b.Height(), c.Height);
        EXPECT_EQ(b.Pixel(c.TopLeftAt.X, c.TopLeftAt.Y), Color32(0, 0, 0));
        EXPECT_EQ(b.Pixel(c.TopRightAt.X, c.TopRightAt.Y), Color32(3, 0, 0));
        EXPECT_EQ(b.DrawMode(), dmBlend);
        const TFloatRect at = layer.Location();
        // For 90 degrees the 2 x 4 bitmap times 10 gives a 20 x 40 location around (120, 60), that
        // is (110, 40, 130, 80).
        EXPECT_FLOAT_EQ((at.Left + at.Right) / 2, 120);
        EXPECT_FLOAT_EQ((at.Top + at.Bottom) / 2, 60);
        EXPECT_FLOAT_EQ(at.Width(), c.Width * 10.0f);
        EXPECT_FLOAT_EQ(at.Height(), c.Height * 10.0f);
    }
}

TEST(KdBitmapLayer, FreeAngleTurnsIntoTheTurnedBoundsWithTransparentCorners) {
    TKdBitmapLayer layer;
    layer.Bitmap().Assign(Filled(40, 20, 0xFF2040C0));
    layer.SetLocation({0, 0, 40, 20});
    layer.SetAngle(30);
    layer.Sx = 2;
    layer.Sy = 0.5;
    layer.RepaintBitmap();
    // 40 cos 30 + 20 sin 30 = 44.64; 40 sin 30 + 20 cos 30 = 37.32.
    const TBitmap32& b = layer.Bitmap();
    ASSERT_EQ(b.Width(), 45);
    ASSERT_EQ(b.Height(), 37);
    // (22, 18) is near the middle of the 45 x 37 result, well inside the turned picture, so it
    // keeps the exact source pixel.
    EXPECT_EQ(b.Pixel(22, 18), 0xFF2040C0u);
    EXPECT_EQ(AlphaComponent(b.Pixel(0, 0)), 0);
    EXPECT_EQ(AlphaComponent(b.Pixel(44, 36)), 0);
    // The colour stays the picture's wherever it shows, also on the faded edges.
    for (int32_t y = 0; y < b.Height(); ++y) {
        for (int32_t x = 0; x < b.Width(); ++x) {
            if (AlphaComponent(b.Pixel(x, y)) > 0) {
                ASSERT_EQ(b.Pixel(x, y) & 0xFFFFFF, 0x2040C0u) << x << ", " << y;
            }
        }
    }
    // Counter-clockwise: the picture's top-right corner rises, so the top edge's right half
    // shows the picture and its left half does not.
    EXPECT_GT(AlphaComponent(b.Pixel(33, 1)), 0);
    EXPECT_EQ(AlphaComponent(b.Pixel(10, 1)), 0);
    const TFloatRect at = layer.Location();
    // The location uses the unrounded turned size times Sx, Sy: 44.64 x 2 = 89.28 wide and 37.32 x
    // 0.5 = 18.66 high, centred where the 40 x 20 location was.
    EXPECT_NEAR(at.Width(), 44.64 * 2, 0.01);
    EXPECT_NEAR(at.Height(), 37.32 * 0.5, 0.01);
    EXPECT_FLOAT_EQ((at.Left + at.Right) / 2, 20);
    EXPECT_FLOAT_EQ((at.Top + at.Bottom) / 2, 10);
}

// Unselected, Paint covers the location's pixels from Left up to but not including Right, and
// likewise for Top and Bottom: (7, 5) is inside, (8, 6) is not.
TEST(KdBitmapLayer, PaintDrawsTheBitmapAndWhenSelectedADashedFrameAndMarkers) {
    TKdBitmapLayer layer;
    layer.Bitmap().Assign(Filled(2, 2, 0xFF00FF00));
    layer.SetLocation({2, 2, 8, 6});
    TBitmap32 buffer = Filled(12, 10, 0xFF808080);
    layer.Paint(buffer);
    EXPECT_EQ(buffer.Pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(buffer.Pixel(7, 5), 0xFF00FF00u);
    EXPECT_EQ(buffer.Pixel(8, 6), 0xFF808080u);

    // Selecting adds a one-pixel dashed frame on the location's outermost pixels, drawn over the
    // bitmap; the interior (3, 3) still shows the bitmap.
    layer.SetSelected(true);
    buffer.Clear(0xFF808080);
    layer.Paint(buffer);
    // The dashes run clockwise from the top-left corner: two white, two black, one per pixel.
    const TPoint path[] = {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {7, 3}, {7, 4},
                           {7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}, {2, 5}, {2, 4}, {2, 3}};
    // The path lists the 16 border pixels of the 6 x 4 location clockwise; i % 4 < 2 expects white
    // at steps 0, 1, 4, 5 and so on, and black at 2, 3, 6, 7.
    for (size_t i = 0; i < std::size(path); ++i) {
        const TColor32 want = i % 4 < 2 ? 0xFFFFFFFF : 0xFF000000;
        EXPECT_EQ(buffer.Pixel(path[i].X, path[i].Y), want) << path[i].X << ", " << path[i].Y;
    }
    EXPECT_EQ(buffer.Pixel(3, 3), 0xFF00FF00u);

    // A marker is centred on each corner of the location.
    layer.Marker().Assign(Filled(3, 3, 0xFFFF0000));
    // Each marker is centred on a corner point, and those points are the location's edges with 8
    // and 6 included, so each 3 x 3 marker covers corner - 1 to corner + 1.
    layer.Paint(buffer);
    for (const TPoint corner : {TPoint{2, 2}, TPoint{8, 2}, TPoint{8, 6}, TPoint{2, 6}}) {
        EXPECT_EQ(buffer.Pixel(corner.X - 1, corner.Y - 1), 0xFFFF0000u);
        EXPECT_EQ(buffer.Pixel(corner.X + 1, corner.Y + 1), 0xFFFF0000u);
    }
}

// These frames are one pixel wide, one pixel high, or a single pixel, with no bitmap assigned.
// Every pixel inside the location must change and every pixel outside must stay grey.
TEST(KdBitmapLayer, ThinFramesStayInsideTheirLocation) {
    for (const TRect r : {TRect{2, 2, 3, 6}, TRect{2, 2, 8, 3}, TRect{2, 2, 3, 3}}) {
        TKdBitmapLayer layer;
        layer.SetLocation(
            MakeFloatRect(float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)));
        layer.SetSelected(true);
        TBitmap32 buffer = Filled(10, 10, 0xFF808080);
        layer.Paint(buffer);
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                EXPECT_EQ(buffer.Pixel(x, y) == 0xFF808080u, !inside) << x << ", " << y;
            }
        }
    }
}

// The locations are huge, far off or empty. Paint must return and leave the buffer's size alone;
// no pixel is checked.
TEST(KdBitmapLayer, FarOffLocationsPaintOnlyWhatMeetsTheBuffer) {
    const TFloatRect locations[] = {
        {-1e30f, -1e30f, 1e30f, 1e30f}, {-3e9f, 4, 3e9f, 8}, {5, 5, 5, 5}};
    for (const TFloatRect& at : locations) {
        TKdBitmapLayer layer;
        layer.Bitmap().Assign(Filled(2, 2, 0xFF00FF00));
        layer.SetLocation(at);
        layer.SetSelected(true);
        TBitmap32 buffer = Filled(16, 16, 0xFF808080);
        layer.Paint(buffer); // returns promptly, whatever the rectangle
        EXPECT_EQ(buffer.Width(), 16);
    }
}

// LoadFromXML keeps two levels below TVideoWaterMarksAndTexts, so Deep stays but loses Deeper, and
// sibling effects such as Blur are not taken; SaveToXML writes the same two levels back.
TEST(VideoWaterMarksAndTexts, EffectSettingsCarryTwoLevelsOfTheLayerDocument) {
    TProjectFile settings;
    ASSERT_TRUE(settings.VerovaXML().LoadFromString(
        kDeclaration + "<Settings><Effects><Blur><E>0</E></Blur><TVideoWaterMarksAndTexts>"
                       "<Count>1</Count><Layer0><Type>3</Type><Deep><Deeper>x</Deeper></Deep>"
                       "</Layer0></TVideoWaterMarksAndTexts></Effects></Settings>"));
    TVideoWaterMarksAndTexts overlays;
    overlays.LoadFromXML(settings, settings.GetElementXML("Effects", nullptr));
    EXPECT_EQ(overlays.XMLData, LayersDocument("<Count>1</Count><Layer0><Type>3</Type>"
                                               "<Deep></Deep></Layer0>"));
    EXPECT_TRUE(overlays.IsActive());

    TProjectFile saved;
    TElementDocXML* effects = saved.AddElementXML("Effects", nullptr);
    overlays.SaveToXML(saved, effects);
    EXPECT_EQ(saved.VerovaXML().AsString(),
              kDeclaration + "<Effects><TVideoWaterMarksAndTexts><Count>1</Count><Layer0>"
                             "<Type>3</Type><Deep></Deep></Layer0></TVideoWaterMarksAndTexts>"
                             "</Effects>");

    TVideoWaterMarksAndTexts copy;
    copy.CopyFrom(&overlays);
    EXPECT_EQ(copy.XMLData, overlays.XMLData);
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.XMLData, "");

    // Settings without overlays give none, and blanks are no overlays to save.
    overlays.LoadFromXML(settings, settings.GetElementXML("Effects", nullptr)->Elements()[0]);
    EXPECT_EQ(overlays.XMLData, "");
    EXPECT_FALSE(overlays.IsActive());
    // Blanks alone make IsActive false, and SaveToXML then adds nothing, which the root's empty
    // child list confirms.
    overlays.XMLData = " \r\n\t";
    EXPECT_FALSE(overlays.IsActive());
    TProjectFile untouched;
    TElementDocXML* root = untouched.AddElementXML("Effects", nullptr);
    overlays.SaveToXML(untouched, root);
    EXPECT_TRUE(root->Elements().empty());
}

// Pastes one text layer and one picture layer at 800 x 600 and again at 1600 x 1200, saving each
// time. Relative fields must match between the two saves, while font height and pixel places
// double.
TEST(VideoWaterMarksAndTexts, LayersKeepTheirPlaceRelativeToTheCanvas) {
    TTestFolder folder;
    const std::string picture = folder.Write("logo.png", PlainPng(40, 30, 200, 0, 0));
    const std::string text =
        "<Layer0><Type>2</Type><L>0.5</L><T>0.6</T><R>0.9</R><B>0.7</B><Text>Hello\r\nworld"
        "</Text><FontH>0.05</FontH><FontStyle>1</FontStyle><CoreHAlign>2</CoreHAlign>"
        "<FillSolid>4294901760</FillSolid><Alpha>128</Alpha></Layer0>";
    const std::string image =
        "<Layer1><Type>3</Type><OldCanvasX>800</OldCanvasX><OldCanvasY>600</OldCanvasY>"
        "<W>0.05</W><H>0.05</H><L>0.1</L><T>0.1</T><R>0.35</R><B>0.35</B><FileName>" +
        picture +
        "</FileName><OldW>40</OldW><OldH>30</OldH><OldOriginalW>40</OldOriginalW>"
        "<OldOriginalH>30</OldOriginalH><MasterAlpha>200</MasterAlpha><Brightness>10"
        "</Brightness><CropR>1</CropR></Layer1>";
    TVideoWaterMarksAndTexts overlays;
    overlays.XMLData = LayersDocument("<Count>2</Count>" + text + image);

    auto small = CanvasView(800, 600);
    overlays.PasteLayersTo(*small);
    ASSERT_EQ(small->LayerCount(), 2);
    const auto& words = dynamic_cast<const TTextLayer&>(small->Layer(0));
    // FontH 0.05 of the canvas height gives 0.05 * 600 = 30 here and 0.05 * 1200 = 60 on the
    // larger canvas.
    EXPECT_EQ(words.Text().FontHeight(), 30);
    EXPECT_EQ(words.Text().CoreHAlign(), tahRight);
    EXPECT_EQ(words.Bitmap().MasterAlpha(), 128);
    // A new text keeps the right edge and top of its place.
    EXPECT_EQ(words.Location().Right, 720);
    EXPECT_EQ(words.Location().Top, 360);
    EXPECT_EQ(words.Location().Width(), words.Bitmap().Width());
    // L, T, R, B of 0.1, 0.1, 0.35, 0.35 on 800 x 600 give (80, 60, 280, 210), while the bitmap
    // stays the picture's own 40 pixels wide.
    EXPECT_EQ(small->Layer(1).Location(), MakeFloatRect(80, 60, 280, 210));
    EXPECT_EQ(small->Layer(1).Bitmap().Width(), 40);
    EXPECT_EQ(small->Layer(1).Bitmap().MasterAlpha(), 200);
    overlays.CopyLayersFrom(*small);
    const std::string atSmall = overlays.XMLData;
    EXPECT_EQ(Field(atSmall, "Count", ""), "<missing>"); // Count is a value, not an element
    // The pasted element had no gradient fields, yet the saved text layer carries
    // FillGradientCount 2: saving writes the layer's state, not only the fields that were read.
    EXPECT_EQ(Field(atSmall, "Layer0", "FillGradientCount"), "2");

    auto large = CanvasView(1600, 1200);
    overlays.PasteLayersTo(*large);
    ASSERT_EQ(large->LayerCount(), 2);
    EXPECT_EQ(dynamic_cast<const TTextLayer&>(large->Layer(0)).Text().FontHeight(), 60);
    // On 1600 x 1200 the same fractions give (160, 120, 560, 420), twice the small canvas's place.
    const TFloatRect at = large->Layer(1).Location();
    EXPECT_NEAR(at.Left, 160, 1e-3);
    EXPECT_NEAR(at.Top, 120, 1e-3);
    EXPECT_NEAR(at.Right, 560, 1e-3);
    EXPECT_NEAR(at.Bottom, 420, 1e-3);
    overlays.CopyLayersFrom(*large);
    const std::string atLarge = overlays.XMLData;

    // The picture's place and the text's anchor stay where they were on the canvas; the text's
    // other edges follow its measured size, which scales with the font up to a pixel.
    for (const auto& [layer, tag] : {std::pair{"Layer1", "L"},
                                     {"Layer1", "T"},
                                     {"Layer1", "R"},
                                     {"Layer1", "B"},
                                     {"Layer0", "R"},
                                     {"Layer0", "T"}})
        EXPECT_NEAR(Number(atLarge, layer, tag), Number(atSmall, layer, tag), 1e-7) << tag;
    // The text's free edges and size may differ by up to two pixels of the 800 canvas, because its
    // measured bitmap follows the font only to a pixel.
    for (const std::string tag : {"L", "B", "W", "H"})
        EXPECT_NEAR(Number(atLarge, "Layer0", tag), Number(atSmall, "Layer0", tag), 2.0 / 800)
            << tag;
    EXPECT_NEAR(Number(atSmall, "Layer1", "L"), 0.1, 1e-7);
    // The picture keeps its pixels, so its bitmap is half as large on the larger canvas.
    EXPECT_NEAR(Number(atLarge, "Layer1", "W"), 0.025, 1e-9);
    // OldCanvasX records the canvas of this save, and Sx 10 matches the 400-pixel-wide place over
    // the 40-pixel bitmap, 400 / 40.
    EXPECT_EQ(Field(atLarge, "Layer1", "OldCanvasX"), "1600");
    EXPECT_EQ(Field(atLarge, "Layer1", "Sx"), "10");
    for (const std::string tag : {"Type", "FileName", "MasterAlpha", "Brightness", "OldW", "CropR"})
        EXPECT_EQ(Field(atLarge, "Layer1", tag), Field(atSmall, "Layer1", tag)) << tag;
    for (const std::string tag : {"Type", "Text", "FontName", "FontH", "FontStyle", "CoreHAlign",
                                  "FillSolid", "Alpha", "CoreAngle", "ContureLength"})
        EXPECT_EQ(Field(atLarge, "Layer0", tag), Field(atSmall, "Layer0", tag)) << tag;
}

TEST(VideoWaterMarksAndTexts, LayersFollowTheElementsPresentWhateverTheCount) {
    // W 0 marks no stored bitmap size, as in the scaling test below. Without a FileName each layer
    // is the missing-picture square, so only its centre is checked.
    const std::string picture = "<Type>3</Type><W>0</W>";
    struct TCase {
        const char* Name;
        std::string Body;
        std::vector<float> Lefts; // the layers made, by their L (x 100 canvas)
    };
    auto layer = [&](const std::string& name, const std::string& left, const std::string& more) {
        return "<" + name + ">" + picture + "<L>" + left + "</L>" + more + "</" + name + ">";
    };
    const TCase cases[] = {
        {"count as written",
         "<Count>2</Count>" + layer("Layer0", "0.1", "") + layer("Layer1", "0.2", ""),
         {10, 20}},
        {"missing index skipped",
         "<Count>3</Count>" + layer("Layer0", "0.1", "") + layer("Layer2", "0.3", ""),
         {10, 30}},
        {"beyond count ignored",
         "<Count>1</Count>" + layer("Layer0", "0.1", "") + layer("Layer1", "0.2", ""),
         {10}},
        {"index order",
         "<Count>2</Count>" + layer("Layer1", "0.2", "") + layer("Layer0", "0.1", ""),
         {10, 20}},
        {"first of a name",
         "<Count>1</Count>" + layer("Layer0", "0.1", "") + layer("Layer0", "0.2", ""),
         {10}},
        {"other spellings",
         "<Count>2</Count>" + layer("Layer01", "0.1", "") + layer("layer1", "0.2", "") +
             layer("Layer+1", "0.3", ""),
         {}},
        {"unknown kinds",
         "<Count>3</Count><Layer0><Type>7</Type></Layer0><Layer1></Layer1>" +
             layer("Layer2", "0.3", ""),
         {30}},
        {"no count", layer("Layer0", "0.1", ""), {}},
        {"negative count", "<Count>-5</Count>" + layer("Layer0", "0.1", ""), {}},
        {"huge count", "<Count>9223372036854775807</Count>" + layer("Layer0", "0.1", ""), {10}},
        {"count beyond 64 bits",
         "<Count>99999999999999999999</Count>" + layer("Layer0", "0.1", ""),
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVideoWaterMarksAndTexts overlays;
        overlays.XMLData = LayersDocument(c.Body);
        auto view = CanvasView(100, 100);
        overlays.PasteLayersTo(*view);
        ASSERT_EQ(view->LayerCount(), int32_t(c.Lefts.size()));
        for (size_t i = 0; i < c.Lefts.size(); ++i) {
            // A missing picture is a 5 x 5 square centred on the stored location.
            const TFloatRect at = view->Layer(int32_t(i)).Location();
            // On the 100 x 100 canvas L 0.1 is 10 and R takes the reader's default 0.2, that is
            // 20, so the centre is (10 + 20) / 2 = 15; L 0.3 gives (30 + 20) / 2 = 25.
            EXPECT_FLOAT_EQ((at.Left + at.Right) / 2, (c.Lefts[i] + 20) / 2);
        }
    }
}

// With only Type given, every field takes the reader's default. The picture is missing, so the
// layer holds a 5 x 5 black square.
TEST(ImageLayer, ReaderDefaultsAndAMissingPicture) {
    TVideoWaterMarksAndTexts overlays;
    overlays.XMLData = LayersDocument("<Count>1</Count><Layer0><Type>3</Type></Layer0>");
    auto view = CanvasView(1000, 1000);
    overlays.PasteLayersTo(*view);
    ASSERT_EQ(view->LayerCount(), 1);
    const auto& layer = dynamic_cast<const TImageLayer&>(view->Layer(0));
    // W, H 0.1 give a 100 x 100 bitmap over the 100 x 100 location (0.1, 0.1, 0.2, 0.2): scale
    // 1, so the 5 x 5 black stand-in keeps its size, centred there.
    EXPECT_EQ(layer.Location(), MakeFloatRect(147.5f, 147.5f, 152.5f, 152.5f));
    EXPECT_EQ(layer.Bitmap().Width(), 5);
    EXPECT_EQ(layer.Bitmap().Pixel(2, 2), 0xFF000000u);
    EXPECT_EQ(layer.Bitmap().MasterAlpha(), 255);
    EXPECT_EQ(layer.FileName(), "");
    EXPECT_FALSE(layer.MaskEnabled || layer.ShadowEnabled || layer.BorderEnabled ||
                 layer.ContureEnabled || layer.IsClipart);
    EXPECT_EQ(layer.BorderSize, 5);
    EXPECT_EQ(layer.ContureColor, 0xFFFFFFFFu);
    EXPECT_EQ(layer.ContureSize, 1);
    EXPECT_TRUE(layer.AutoCrop);
    EXPECT_EQ(layer.Angle(), 0);
    EXPECT_EQ(layer.CropLocation(), MakeFloatRect(0, 0, 1, 1));
    EXPECT_EQ(layer.Brightness + layer.Contrast + layer.Saturation, 0);
    // OldW and OldOriginalW follow the 5 x 5 square that was actually loaded, not any stored size.
    EXPECT_EQ(layer.OldOriginalW, 5);
    EXPECT_EQ(layer.OldW, 5);
    EXPECT_DOUBLE_EQ(layer.Sx, 1.0);

    // The constructor differs from the reader only in the border width of the solid border.
    EXPECT_EQ(TImageLayer().ContureSize, 2);
}

namespace {

// Pastes one picture layer element (its children given) onto a canvas and returns the layer.
std::unique_ptr<TImgView32> PastePicture(const std::string& children, int32_t w, int32_t h) {
    // The document always holds Count 1 and Layer0 of Type 3, so PictureLayer can take layer 0.
    // The view is returned so that the layer it holds lives on after the call.
    TVideoWaterMarksAndTexts overlays;
    overlays.XMLData =
        LayersDocument("<Count>1</Count><Layer0><Type>3</Type>" + children + "</Layer0>");
    auto view = CanvasView(w, h);
    overlays.PasteLayersTo(*view);
    return view;
}

const TImageLayer& PictureLayer(TImgView32& view) {
    // A reference dynamic_cast throws std::bad_cast when layer 0 is not a TImageLayer, which fails
    // the test instead of reading the wrong type.
    return dynamic_cast<const TImageLayer&>(view.Layer(0));
}

} // namespace

TEST(ImageLayer, SizesStoredForAnotherCanvasAreScaledToThisOne) {
    TTestFolder folder;
    const std::string picture = folder.Write("p.png", PlainPng(40, 30, 0, 0, 255));
    // No stored bitmap size, so the stored scale stands: 0.5 on a canvas twice as wide is 0.25,
    // and the stored picture size 80 x 60 is 40 x 30 here, the picture's own size.
    auto view = PastePicture("<OldCanvasX>1600</OldCanvasX><OldCanvasY>1200</OldCanvasY><W>0</W>"
                             "<Sx>0.5</Sx><Sy>0.5</Sy><OldW>80</OldW><OldH>60</OldH><FileName>" +
                                 picture + "</FileName>",
                             800, 600);
    const TImageLayer& layer = PictureLayer(*view);
    // OldCanvasX 1600 against a canvas of 800 halves both stored values: Sx 0.5 becomes 0.25 and
    // OldW 80 becomes 40, and the location is 40 * 0.25 = 10 wide.
    EXPECT_DOUBLE_EQ(layer.Sx, 0.25);
    EXPECT_DOUBLE_EQ(layer.Sy, 0.25);
    EXPECT_EQ(layer.OldW, 40);
    EXPECT_FLOAT_EQ(layer.Location().Width(), 10);
}

// Only an unturned, non-clipart picture with AutoCrop on is cropped to the location's aspect. The
// place is 200 x 100, so the 40 x 40 picture keeps its full width and the middle 20 rows, crop (0,
// 0.25, 1, 0.75).
TEST(ImageLayer, AutoCropFollowsTheLocationOnlyForUnturnedPictures) {
    TTestFolder folder;
    const std::string picture = folder.Write("p.png", PlainPng(40, 40, 0, 255, 0));
    struct TCase {
        std::string Children;
        bool AutoCrop;
        TFloatRect Crop;
    };
    // The location (0.1, 0.1, 0.3, 0.2) of a square canvas is twice as wide as high.
    const TCase cases[] = {
        {"", true, {0, 0.25f, 1, 0.75f}},
        {"<Angle>30</Angle>", false, {0, 0, 1, 1}},
        {"<IsClipart>-1</IsClipart>", false, {0, 0, 1, 1}},
        {"<AutoCrop>0</AutoCrop>", false, {0, 0, 1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Children);
        auto view =
            PastePicture("<R>0.3</R><FileName>" + picture + "</FileName>" + c.Children, 1000, 1000);
        const TImageLayer& layer = PictureLayer(*view);
        EXPECT_EQ(layer.AutoCrop, c.AutoCrop);
        EXPECT_EQ(layer.CropLocation(), c.Crop);
        // The crop shows as the picture's aspect.
        EXPECT_EQ(layer.SourceBitmap().Width(), 40);
        EXPECT_EQ(layer.SourceBitmap().Height(), c.AutoCrop ? 20 : 40);
    }
}

TEST(ImageLayer, CropMaskAndBorderShapeTheBitmap) {
    TTestFolder folder;
    TPngSpec halves{40, 30, 2, 8, {}, {}, {}, false};
    // The left 20 columns are red and the right 20 black, so a crop shows which half it kept.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            halves.Pixels.insert(halves.Pixels.end(), {uint8_t(x < 20 ? 255 : 0), 0, 0});
    const std::string picture = folder.Write("halves.png", EncodePng(halves));
    const std::string black = folder.Write("black.png", PlainPng(4, 4, 0, 0, 0));
    const std::string common = "<AutoCrop>0</AutoCrop><FileName>" + picture + "</FileName>";

    // The left half, enlarged to fill the picture's height.
    auto cropped = PastePicture(common + "<CropR>0.5</CropR>", 800, 600);
    const TImageLayer& crop = PictureLayer(*cropped);
    // The crop is 20 x 30, the left half's own pixels, and (19, 29), its bottom-right pixel, is
    // still red.
    ASSERT_EQ(crop.Bitmap().Width(), 20);
    ASSERT_EQ(crop.Bitmap().Height(), 30);
    EXPECT_EQ(crop.Bitmap().Pixel(19, 29), 0xFFFF0000u);
    EXPECT_FALSE(crop.ChangeCrop);

    // A black mask takes the picture's alpha; a solid border of 10 % adds 4 pixels a side.
    auto finished = PastePicture(common + "<MaskEnabled>-1</MaskEnabled><MaskFileName>" + black +
                                     "</MaskFileName><ContureEnabled>-1</ContureEnabled>"
                                     "<ContureSize>10</ContureSize><ContureColor>4278255360"
                                     "</ContureColor>",
                                 800, 600);
    const TBitmap32& b = PictureLayer(*finished).Bitmap();
    // 10 % of the 40-pixel width is 4 pixels a side, giving 48 x 38; (0, 0) lies in the border and
    // (20, 20) in the masked picture.
    ASSERT_EQ(b.Width(), 48);
    ASSERT_EQ(b.Height(), 38);
    EXPECT_EQ(AlphaComponent(b.Pixel(20, 20)), 0);
    EXPECT_EQ(b.Pixel(0, 0), 0xFF00FF00u);
}

// Extreme, negative, NaN and out-of-range stored values on a normal canvas and on a 0 x 0 one. The
// layer must still be built: MasterAlpha is held at 255, ContureColor reads as 0xFFFFFFFF, the
// bitmap stays within 1 MiB, and saving writes numbers only.
TEST(ImageLayer, StrayStoredValuesAndEmptyCanvasesStayHarmless) {
    const std::string stray =
        "<OldCanvasX>0</OldCanvasX><OldCanvasY>-7</OldCanvasY><W>1e300</W><H>-1e300</H>"
        "<L>-1e300</L><T>1e300</T><R>1e300</R><B>nan</B><Sx>1e308</Sx><Sy>-1e308</Sy>"
        "<OldW>9223372036854775807</OldW><OldH>-9223372036854775807</OldH>"
        "<OldOriginalW>99999999999</OldOriginalW><Angle>2147483647</Angle>"
        "<MasterAlpha>100000</MasterAlpha><Brightness>-99999999999</Brightness>"
        "<CropL>1e300</CropL><CropR>-1e300</CropR><ContureColor>-1</ContureColor>";
    for (const TPoint canvas : {TPoint{800, 600}, TPoint{0, 0}}) {
        SCOPED_TRACE(canvas.X);
        TVideoWaterMarksAndTexts overlays;
        overlays.XMLData =
            LayersDocument("<Count>1</Count><Layer0><Type>3</Type>" + stray + "</Layer0>");
        auto view = CanvasView(canvas.X, canvas.Y);
        overlays.PasteLayersTo(*view);
        ASSERT_EQ(view->LayerCount(), 1);
        const TImageLayer& layer = PictureLayer(*view);
        EXPECT_EQ(layer.Bitmap().MasterAlpha(), 255);
        EXPECT_EQ(layer.ContureColor, 0xFFFFFFFFu);
        EXPECT_LE(layer.Bitmap().ByteSize(), size_t(1) << 20);

        // Saved back, the document holds numbers only.
        overlays.CopyLayersFrom(*view);
        // The allowed characters are digits, point, sign and the exponent mark E, so nan, inf or
        // any word in these fields fails the check.
        for (const std::string tag : {"W", "H", "L", "T", "R", "B", "Sx", "Sy"}) {
            const std::string text = Field(overlays.XMLData, "Layer0", tag);
            EXPECT_EQ(text.find_first_not_of("0123456789.-+E"), std::string::npos)
                << tag << " " << text;
        }
    }
}

TEST(VideoWaterMarksAndTexts, CreatedLayersMoveByTheOffsetAndDrawOntoAPicture) {
    TTestFolder folder;
    const std::string picture = folder.Write("p.png", PlainPng(10, 10, 0, 0, 255));
    TVideoWaterMarksAndTexts overlays;
    overlays.XMLData = LayersDocument(
        "<Count>1</Count><Layer0><Type>3</Type><W>0.1</W><H>0.1</H><L>0.1</L><T>0.1</T>"
        "<R>0.2</R><B>0.2</B><FileName>" +
        picture + "</FileName></Layer0>");
    // The stored place (10, 10, 20, 20) on 100 x 100, moved by (5, -5), becomes (15, 5, 25, 15).
    overlays.CreateLayers(100, 100, {5, -5});
    ASSERT_NE(overlays.Layers(), nullptr);
    ASSERT_EQ(overlays.Layers()->LayerCount(), 1);
    EXPECT_EQ(overlays.Layers()->Layer(0).Location(), MakeFloatRect(15, 5, 25, 15));

    TBitmap32 photo = Filled(40, 40, 0xFF808080);
    overlays.DrawLayersTo(photo);
    // DrawLayersTo fills exactly the moved square: columns 15 to 24 and rows 5 to 14 turn blue,
    // and the pixels just past either side stay grey.
    EXPECT_EQ(photo.Pixel(15, 5), 0xFF0000FFu);
    EXPECT_EQ(photo.Pixel(24, 14), 0xFF0000FFu);
    EXPECT_EQ(photo.Pixel(25, 15), 0xFF808080u);
    EXPECT_EQ(photo.Pixel(14, 5), 0xFF808080u);
}

// Text layers read with only Type, or with out-of-range align and fill values, take the reader's
// defaults. A default-constructed TTextLayer has different ones.
TEST(TextLayer, ReaderDefaultsDifferFromANewLayer) {
    TVideoWaterMarksAndTexts overlays;
    overlays.XMLData = LayersDocument("<Count>2</Count><Layer0><Type>2</Type></Layer0><Layer1>"
                                      "<Type>2</Type><CoreHAlign>9</CoreHAlign><CoreVAlign>-1"
                                      "</CoreVAlign><FillMode>3</FillMode></Layer1>");
    auto view = CanvasView(1000, 2000);
    overlays.PasteLayersTo(*view);
    ASSERT_EQ(view->LayerCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& layer = dynamic_cast<const TTextLayer&>(view->Layer(i));
        const TGR32_Text& text = layer.Text();
        EXPECT_EQ(layer.OriginalText, "");
        EXPECT_EQ(text.FontName(), "Arial");
        EXPECT_EQ(text.FontHeight(), 10); // 0.005 of the canvas height
        EXPECT_EQ(text.FontStyle(), 0);
        EXPECT_EQ(text.CoreHAlign(), tahCenter); // also for a stored value out of range
        EXPECT_EQ(text.CoreVAlign(), tavCenter);
        EXPECT_EQ(text.FillMode(), tfmSolid);
        EXPECT_FALSE(text.ShadowEnable() || text.ContureEnable());
        EXPECT_EQ(text.FillSolid(), 0xFF000000u);
        EXPECT_EQ(text.FillGradient().Color1(), 0xFFFFFFFFu);
        EXPECT_EQ(text.FillGradient().Color2(), 0xFF7F7F7Fu);
        EXPECT_EQ(text.FillTextureName(), "");
        EXPECT_EQ(text.ContureLength(), 1);
        EXPECT_EQ(text.ContureColor(), 0xFF000000u);
        EXPECT_EQ(text.CoreAngle(), 0);
        EXPECT_EQ(layer.Bitmap().MasterAlpha(), 255);
        // The reader's default place has R 0.2 of width 1000 and T 0.1 of height 2000, both 200.
        EXPECT_EQ(layer.Location().Right, 200);
        EXPECT_EQ(layer.Location().Top, 200);
    }

    const TTextLayer fresh;
    EXPECT_EQ(fresh.Text().CoreHAlign(), tahLeft);
    EXPECT_EQ(fresh.Text().FontHeight(), 72);
    EXPECT_EQ(fresh.Text().FillSolid(), 0xFFFFFFFFu);
    EXPECT_EQ(fresh.Text().ContureLength(), 3);
    EXPECT_EQ(fresh.Bitmap().DrawMode(), dmBlend);
}

// RepaintText sizes the bitmap to the text and keeps the right edge and top, as (300 - w, 100,
// 300, 100 + h) shows. With CoreAngle 90 it swaps width and height and keeps the centre instead.
TEST(TextLayer, RepaintKeepsTheCentreAndTurnsTheBitmap) {
    TTextLayer layer;
    layer.OriginalText = "Overlay";
    layer.Text().SetFontHeight(40);
    layer.Text().SetFillSolid(0xFF00FF00);
    layer.SetLocation({100, 100, 300, 150});
    layer.RepaintText();
    const int32_t w = layer.Bitmap().Width(), h = layer.Bitmap().Height();
    ASSERT_GT(w, h);
    EXPECT_EQ(layer.Location(), MakeFloatRect(300.0f - w, 100, 300, 100.0f + h));
    bool inked = false;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            inked = inked || layer.Bitmap().Pixel(x, y) == 0xFF00FF00u;
    EXPECT_TRUE(inked);

    const TFloatRect before = layer.Location();
    layer.Text().SetCoreAngle(90);
    layer.RepaintText();
    EXPECT_EQ(layer.Bitmap().Width(), h);
    EXPECT_EQ(layer.Bitmap().Height(), w);
    EXPECT_FLOAT_EQ(layer.Location().Left + layer.Location().Right, before.Left + before.Right);
    EXPECT_FLOAT_EQ(layer.Location().Top + layer.Location().Bottom, before.Top + before.Bottom);

    // A location twice as high asks for a font twice as high.
    layer.AdaptiveText(MakeFloatRect(0, 0, 1, 2.0f * layer.Bitmap().Height()));
    // Asking for twice the current bitmap height doubles the font height from 40 to 80.
    EXPECT_EQ(layer.Text().FontHeight(), 80);

    TTextLayer copy;
    // The copy takes OriginalText and the text settings, but its bitmap stays empty until
    // repainted; copying from a picture layer leaves everything as it was.
    copy.CopyFrom(layer, true);
    EXPECT_EQ(copy.OriginalText, "Overlay");
    EXPECT_EQ(copy.Text().CoreAngle(), 90);
    EXPECT_TRUE(copy.Bitmap().Empty());
    copy.CopyFrom(TImageLayer(), false); // another kind of layer gives nothing
    EXPECT_EQ(copy.OriginalText, "Overlay");
}

// Three text layers hold stray values. A negative Alpha gives MasterAlpha 0, FontH 1e300 on 600 is
// held at 2999 pixels, huge angles and outlines keep each bitmap within 64 MiB, and the layers
// still save.
TEST(TextLayer, StrayStoredValuesStayHarmless) {
    TVideoWaterMarksAndTexts overlays;
    overlays.XMLData = LayersDocument(
        "<Count>3</Count><Layer0><Type>2</Type><Text>x</Text><FontH>-5</FontH><CoreAngle>1e300"
        "</CoreAngle><FontStyle>999</FontStyle><Alpha>-3</Alpha><L>1e300</L><R>-1e300</R>"
        "</Layer0><Layer1><Type>2</Type><Text>x</Text><FontH>1e300</FontH><ContureEnable>-1"
        "</ContureEnable><ContureLength>1e30</ContureLength></Layer1><Layer2><Type>2</Type>"
        "<Text>x</Text><CoreAngle>-1e300</CoreAngle><FontH>0.1</FontH></Layer2>");
    auto view = CanvasView(800, 600);
    overlays.PasteLayersTo(*view);
    ASSERT_EQ(view->LayerCount(), 3);
    EXPECT_EQ(view->Layer(0).Bitmap().MasterAlpha(), 0);
    EXPECT_EQ(dynamic_cast<const TTextLayer&>(view->Layer(1)).Text().FontHeight(), 2999);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_LE(view->Layer(i).Bitmap().ByteSize(), size_t(64) << 20) << i;
    overlays.CopyLayersFrom(*view);
    // Saving after the stray values still writes each layer's Type, so the text layer can be
    // pasted again.
    EXPECT_EQ(Field(overlays.XMLData, "Layer0", "Type"), "2");
}
