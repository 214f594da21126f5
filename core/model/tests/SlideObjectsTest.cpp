/*
 * Exercises the slide-object classes through their XML form. The tests cover round trips, the
 * defaults used for absent children, how stored file paths are resolved or copied, image placement
 * geometry, enumeration fallbacks, equality rules and the effects chain's activity checks. TParsed
 * turns XML text into an element to load from. Written saves an object into a fresh "Obj" element
 * and serializes it, so results are compared as exact strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/model/BackgroundObject.h"
#include "core/model/DVDMenuObject.h"
#include "core/model/EffectsObject.h"
#include "core/model/ImageObject.h"
#include "core/model/ProjectXmlValues.h"
#include "core/model/SoundObject.h"
#include "core/model/TextObject.h"
#include "core/model/ThemeObject.h"
#include "core/model/VerovaXML.h"
#include "core/util/files/FileSystem.h"
#include "core/util/text/Strings.h"
#include "tests/TestSupport.h"

namespace {

// An element read from its text, e.g. "<Obj><Type>2</Type></Obj>".
class TParsed {
  public:
    // A load failure is recorded as a non-fatal expectation, so the test goes on with whatever the
    // root then is.
    explicit TParsed(const std::string& xml) { EXPECT_TRUE(FDoc.LoadFromString(xml)); }
    const TElementDocXML* operator->() const { return FDoc.Root(); }
    const TElementDocXML* Get() const { return FDoc.Root(); }

  private:
    // The document owns the parsed tree, so a pointer from Get is only usable while this TParsed
    // lives. A temporary TParsed(...).Get() passed as an argument lasts to the end of that full
    // expression.
    TVerovaXML FDoc;
};

// Defaults are no folder and project-file mode. A failed save is reported but still returns the
// partial text.
std::string Written(const TSlideObject& object, const std::string& folder = "",
                    TShowModeXML mode = smxFileProject) {
    TElementDocXML element("Obj");
    EXPECT_TRUE(object.SaveToXML(&element, folder, mode));
    std::string out;
    XmlWriteElement(out, element);
    return out;
}

// A photo-effect string as the effects chain stores it.
std::string EffectString(const std::string& filters) {
    // The effects chain holds a whole settings document as text. The angle brackets are turned
    // into the character references &#60; and &#62; so the document stays a plain string.
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Settings><Effects>" +
                            filters + "</Effects></Settings>";
    return ReplaceAll(ReplaceAll(doc, "<", "&#60;"), ">", "&#62;");
}

// Each object is written, read into a fresh default instance of the same class, and written again.
// The two texts must match exactly, so any field that is dropped or altered on reading shows up as
// a difference.
TEST(SlideObjects, EveryClassReadsBackWhatItWrites) {
    auto background = std::make_unique<TBackgroundObject>();
    background->FillStyle = fsPicture;
    background->FillColor1 = -16777216;
    background->FillColor2 = 255;
    background->GradientStyle = gsDiagonalRB;
    background->PictureName = "bg.jpg";
    background->PictureStyle = psTexture;

    auto image = std::make_unique<TImageObject>();
    image->SetLocation(-10, 20);
    image->Width = 640;
    image->Height = 480;
    image->Stretch = image->UserPosition = true;
    image->Angle = -90;
    image->FileName = "photos/a.jpg";
    image->EffectsObject().RotateEnabled = true;
    image->EffectsObject().PanZoomDynamic = esPostDynamic;
    // A nested escaped filter document checks that effect settings survive inside the image's
    // element.
    image->EffectsObject().EffectsValues =
        EffectString("<TNegativeEffect><E>-1</E><D>0</D></TNegativeEffect>");

    auto sound = std::make_unique<TSoundObject>(TSoundParams{"music/a.mp3", 180000, 1000, 170000});

    auto text = std::make_unique<TTextObject>();
    text->AutoText = true;
    text->Left = 100;
    // Line breaks and the characters <, > and & check escaping in both directions.
    text->Text = "Line 1\r\nLine <2> & more";
    text->FontName = "Liberation Sans";
    text->FontItalic = true;
    text->AlignHorz = aJustify;
    text->IndexGradient = 4;
    text->BkgndStyle = bgTexture;
    // This value is above INT32_MAX, so it tests that a colour with its top bit set round-trips.
    text->Color2 = 0x80123456;
    text->DrawContur = true;
    text->ConturWidth = 2.5f;
    text->Angle = 15;

    auto menu = std::make_unique<TDVDMenuObject>();
    menu->DurationMenu = 12;
    menu->BorderChapter = false;
    menu->MusicFileName = "menu.mp3";

    auto effects = std::make_unique<TEffectsObject>();
    effects->IsDefault = false;
    effects->ZoomValue = -3;
    effects->Duration = 250;

    // A const array of move-only rows is iterated only by reference. Each row pairs a configured
    // object with a factory for a default one.
    const struct {
        std::unique_ptr<TSlideObject> object;
        std::function<std::unique_ptr<TSlideObject>()> make;
    } cases[] = {
        {std::move(background), [] { return std::make_unique<TBackgroundObject>(); }},
        {std::move(image), [] { return std::make_unique<TImageObject>(); }},
        {std::move(sound), [] { return std::make_unique<TSoundObject>(); }},
        {std::move(text), [] { return std::make_unique<TTextObject>(); }},
        {std::make_unique<TThemeObject>(), [] { return std::make_unique<TThemeObject>(); }},
        {std::move(menu), [] { return std::make_unique<TDVDMenuObject>(); }},
        {std::move(effects), [] { return std::make_unique<TEffectsObject>(); }},
    };
    for (const auto& c : cases) {
        const std::string first = Written(*c.object);
        auto reread = c.make();
        // ASSERT stops the test here if loading fails, because the comparisons below would be
        // meaningless.
        ASSERT_TRUE(reread->LoadFromXML(TParsed(first).Get(), "", smxFileProject));
        EXPECT_EQ(reread->ObjectType(), c.object->ObjectType());
        EXPECT_EQ(Written(*reread), first);
    }
}

// A null element is refused in both directions. Even a refused load first resets the fields to
// their defaults: RotateValue goes from 99 back to 5.
TEST(SlideObjects, NullElementsAreRefused) {
    TImageObject image;
    TElementDocXML* none = nullptr;
    EXPECT_FALSE(image.LoadFromXML(nullptr, "", smxFileProject));
    EXPECT_FALSE(image.SaveToXML(none, "", smxFileProject));
    TEffectsObject effects;
    effects.RotateValue = 99;
    EXPECT_FALSE(effects.LoadFromXML(nullptr, "", smxFileProject));
    EXPECT_EQ(effects.RotateValue, 5) << "the defaults stay";
}

// A constructed image has -1 for its size, while loading an element without size children gives
// 130 by 130.
TEST(SlideObjects, ImageDefaultsAndAngle) {
    const TImageObject made;
    EXPECT_EQ(made.Width, -1);
    EXPECT_EQ(made.Height, -1);

    TImageObject read;
    read.LoadFromXML(TParsed("<Obj><Type>2</Type></Obj>").Get(), "", smxFileProject);
    EXPECT_EQ(read.Width, 130);
    EXPECT_EQ(read.Height, 130);
    EXPECT_TRUE(read.EffectsObject().IsDefault);

    // The results match a remainder by 360 that keeps the sign of the stored value. For example,
    // 450 gives 90, -450 gives -90, 720 gives 0, and 359 is unchanged.
    for (const auto& [stored, angle] :
         {std::pair{450, 90}, {-90, -90}, {720, 0}, {-450, -90}, {359, 359}}) {
        read.LoadFromXML(TParsed("<Obj><Angle>" + std::to_string(stored) + "</Angle></Obj>").Get(),
                         "", smxFileProject);
        EXPECT_EQ(read.Angle, angle) << stored;
    }
}

// If a file with the stored path's name exists in the project folder, that path is used instead.
// Write returns the full path of the file it creates.
TEST(SlideObjects, StoredPathsAreFoundBesideTheProject) {
    TTestFolder folder;
    const std::string picture = folder.Write("pic.jpg", "x");
    TImageObject image;
    image.LoadFromXML(TParsed("<Obj><FileName>c:\\old\\pic.jpg</FileName></Obj>").Get(),
                      folder.Path(), smxFileProject);
    EXPECT_EQ(image.FileName, picture);
    image.LoadFromXML(TParsed("<Obj><FileName>c:\\old\\gone.jpg</FileName></Obj>").Get(),
                      folder.Path(), smxFileProject);
    EXPECT_EQ(image.FileName, "c:\\old\\gone.jpg") << "an unresolved path stays as stored";
}

// In template mode, image and background pictures are copied into the target folder and written by
// bare file name, dropping the "photos/" subfolder. The text texture path is written unchanged.
TEST(SlideObjects, TemplateModeCopiesPicturesBesideTheTemplate) {
    TTestFolder source, target;
    TImageObject image;
    image.FileName = source.Write("photos/p.jpg", "picture");
    TBackgroundObject background;
    background.PictureName = source.Write("bg.png", "background");
    TTextObject text;
    // Only a path is set here; no texture file is created.
    text.TextureName = source.Path() + "texture.png";

    EXPECT_NE(Written(image, target.Path(), smxTemplate).find("<FileName>p.jpg</FileName>"),
              std::string::npos);
    EXPECT_NE(
        Written(background, target.Path(), smxTemplate).find("<PictureName>bg.png</PictureName>"),
        std::string::npos);
    EXPECT_NE(Written(text, target.Path(), smxTemplate).find("<TextureName>" + text.TextureName),
              std::string::npos)
        << "other paths are written as they are";
    EXPECT_TRUE(FileExists(target.Path() + "p.jpg"));
    EXPECT_TRUE(FileExists(target.Path() + "bg.png"));
    EXPECT_NE(Written(image, target.Path(), smxFileProject).find("<FileName>" + image.FileName),
              std::string::npos);
}

// The canvas is 1600x900 and the picture 800x600. Fitting uses the smaller scale, 900/600 = 1.5,
// which gives 1200x900 centred at x 200. Stretching uses the larger scale, 1600/800 = 2, which
// gives 1600x1200 centred at y -150. Rectangles are left, top, right, bottom.
TEST(SlideObjects, ImageLocation) {
    const TPoint canvas{1600, 900};
    const TPoint picture{800, 600};
    TImageObject image;
    EXPECT_EQ(image.GetLocation(canvas, picture), MakeRect(200, 0, 1400, 900))
        << "fitted inside, centred";
    image.Stretch = true;
    EXPECT_EQ(image.GetLocation(canvas, picture), MakeRect(0, -150, 1600, 1050))
        << "covering the canvas";
    image.UserPosition = true;
    image.SetLocation(100, 100);
    image.Width = 400;
    image.Height = 300;
    EXPECT_EQ(image.GetLocation(canvas, picture), MakeRect(100, 100, 500, 400))
        << "covering the user's place";
    // A 400x225 view is a quarter of the canvas, so the user rectangle 100,100,500,400 becomes
    // 25,25,125,100.
    EXPECT_EQ(image.GetLocation(canvas, {400, 225}, picture), MakeRect(25, 25, 125, 100));
    image.SetLocation(101, 100);
    // At half scale, 101 becomes 50.5 and 501 becomes 250.5, and both round down to the even 50
    // and 250.
    EXPECT_EQ(image.GetLocation(canvas, {800, 450}, picture), MakeRect(50, 50, 250, 200))
        << "50.5 and 250.5 round to even";
}

// A new sound has Duration -1. Reading only a Duration of 180000 leaves CutBegin at 0 and sets
// CutEnd to the duration. The second load has no Type child, so the type falls back to 0.
TEST(SlideObjects, SoundCutEndDefaultsToTheDuration) {
    TSoundObject sound;
    EXPECT_EQ(sound.Params.Duration, -1);
    sound.LoadFromXML(TParsed("<T><Type>3</Type><Duration>180000</Duration></T>").Get(), "",
                      smxFileProject);
    EXPECT_EQ(sound.Params.CutBegin, 0);
    EXPECT_EQ(sound.Params.CutEnd, 180000);
    sound.LoadFromXML(TParsed("<T><Duration>5</Duration></T>").Get(), "", smxFileProject);
    EXPECT_EQ(sound.ObjectType(), 0) << "the type is read back";
}

TEST(SlideObjects, TextColoursKeepTheirLow32Bits) {
    // The last stored value is 2^40 - 256. It has the same low 32 bits as the other two,
    // 0xFFFFFF00, and all three are written back in unsigned form.
    for (const char* stored : {"-256", "4294967040", "1099511627520"}) {
        TTextObject text;
        text.LoadFromXML(TParsed(std::string("<T><Color1>") + stored + "</Color1></T>").Get(), "",
                         smxFileProject);
        EXPECT_EQ(text.Color1, 0xFFFFFF00u) << stored;
        EXPECT_NE(Written(text).find("<Color1>4294967040</Color1>"), std::string::npos);
    }
}

// Loading resets every field to its reading default, so IndexGradient goes from 3 to 0. CnW
// accepts a comma as the separator and is written back with a point.
TEST(SlideObjects, TextReaderDefaultsAndClear) {
    TTextObject text;
    text.IndexGradient = 3;
    text.LoadFromXML(TParsed("<T><CnW>2,5</CnW></T>").Get(), "", smxFileProject);
    EXPECT_EQ(text.ObjectType(), 0);
    EXPECT_EQ(text.FontName, "Arial");
    EXPECT_EQ(text.Color2, 0xFF0000FFu);
    EXPECT_EQ(text.ColorContur, 0xFFFFFF00u);
    EXPECT_TRUE(text.Shadow);
    EXPECT_FLOAT_EQ(text.ConturWidth, 2.5f);
    EXPECT_EQ(text.IndexGradient, 0) << "read from its default";
    EXPECT_NE(Written(text).find("<CnW>2.5</CnW>"), std::string::npos);

    // Clear empties the text but leaves other fields, such as IndexGradient, as they were.
    text.IndexGradient = 3;
    text.Text = "x";
    text.Clear();
    EXPECT_EQ(text.Text, "");
    EXPECT_EQ(text.IndexGradient, 3) << "Clear keeps the gradient";
}

// An out-of-range value is stored raw and written back unchanged, but Value() gives a fallback.
// AlignH 9 reads as aLeft.
TEST(SlideObjects, OutOfRangeEnumerationsAreKeptAndActAsTheirFallback) {
    TTextObject text;
    text.LoadFromXML(TParsed("<T><AlignH>9</AlignH><Bkgnd>258</Bkgnd></T>").Get(), "",
                     smxFileProject);
    EXPECT_EQ(text.AlignHorz.Value(), aLeft);
    EXPECT_EQ(text.BkgndStyle.Value(), bgTexture) << "258 keeps its low byte, 2";
    EXPECT_NE(Written(text).find("<AlignH>9</AlignH>"), std::string::npos);

    // a has the unknown fill style 7 and b keeps the default style. They still compare equal when
    // FillColor1 matches.
    TBackgroundObject a, b;
    a.LoadFromXML(TParsed("<B><FillStyle>7</FillStyle><FillColor1>5</FillColor1></B>").Get(), "",
                  smxFileProject);
    b.FillColor1 = 5;
    EXPECT_EQ(a.FillStyle.Raw(), 7);
    EXPECT_TRUE(a.EqualsObj(b)) << "7 acts as one colour";
    EXPECT_NE(Written(a).find("<FillStyle>7</FillStyle>"), std::string::npos);
}

// Equality depends on the fill style. With one colour, only FillColor1 counts. With two colours,
// the gradient style counts but the picture fields do not. With a picture, the name
// (case-sensitive) and picture style count but the colours do not. Different fill styles are never
// equal.
TEST(SlideObjects, BackgroundReaderDefaultsAndEquality) {
    TBackgroundObject read;
    read.LoadFromXML(TParsed("<B></B>").Get(), "", smxFileProject);
    EXPECT_EQ(read.FillColor2, 0x808080);
    EXPECT_EQ(read.GradientStyle.Value(), gsButterfly);

    const auto make = [](TFillStyle style, int32_t c1, int32_t c2, TGradientStyle g,
                         const char* pic, TPictureStyle ps) {
        TBackgroundObject o;
        o.FillStyle = style;
        o.FillColor1 = c1;
        o.FillColor2 = c2;
        o.GradientStyle = g;
        o.PictureName = pic;
        o.PictureStyle = ps;
        return o;
    };
    const struct {
        TBackgroundObject a, b;
        bool equal;
    } cases[] = {
        {make(fsOneColor, 1, 2, gsCustom, "a", psStretch),
         make(fsOneColor, 1, 9, gsButterfly, "b", psTexture), true},
        {make(fsOneColor, 1, 2, gsCustom, "", psStretch),
         make(fsOneColor, 3, 2, gsCustom, "", psStretch), false},
        {make(fsTwoColor, 1, 2, gsCustom, "a", psStretch),
         make(fsTwoColor, 1, 2, gsCustom, "b", psTexture), true},
        {make(fsTwoColor, 1, 2, gsCustom, "", psStretch),
         make(fsTwoColor, 1, 2, gsDiagonalRB, "", psStretch), false},
        {make(fsPicture, 1, 2, gsCustom, "p.jpg", psTexture),
         make(fsPicture, 7, 8, gsButterfly, "p.jpg", psTexture), true},
        {make(fsPicture, 1, 2, gsCustom, "p.jpg", psTexture),
         make(fsPicture, 1, 2, gsCustom, "P.jpg", psTexture), false},
        {make(fsPicture, 1, 2, gsCustom, "p.jpg", psTexture),
         make(fsPicture, 1, 2, gsCustom, "p.jpg", psStretch), false},
        {make(fsOneColor, 1, 2, gsCustom, "", psStretch),
         make(fsTwoColor, 1, 2, gsCustom, "", psStretch), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.EqualsObj(c.b), c.equal) << &c - cases;
}

// Absent children take the menu's reading defaults, while the given music file name is kept as
// written.
TEST(SlideObjects, MenuDefaultsAndMusicFile) {
    TDVDMenuObject menu;
    menu.LoadFromXML(TParsed("<M><MusicFileName>intro.mp3</MusicFileName></M>").Get(), "",
                     smxFileProject);
    EXPECT_EQ(menu.DurationMenu, 30);
    EXPECT_EQ(menu.IndexSlideForChapter, 1);
    EXPECT_TRUE(menu.BorderChapter);
    EXPECT_EQ(menu.BorderChapterColor, 0xFFFFFF);
    EXPECT_EQ(menu.BorderChapterWidth, 10);
    EXPECT_EQ(menu.MusicFileName, "intro.mp3");
}

// Rotation counts only when enabled with a non-zero value. Pan and zoom count when enabled and any
// of their values is non-zero. Filters come from EffectsValues: an enabled filter makes the chain
// active. Stage 0 is static, so the chain is active but not in OpenGL mode. Stages 1 and 2 need
// OpenGL. Stage 7 is active without OpenGL. Only the first element of a class is read, and the tag
// names match in any case. Unknown classes and unparseable text add nothing.
TEST(EffectsObject, ActiveAndOpenGLModes) {
    const std::string grey0 =
        EffectString("<TGrayScaleEffect><E>-1</E><D>0</D></TGrayScaleEffect>");
    const struct {
        const char* name;
        bool rotate;
        int rotateValue;
        bool pan;
        int x, zoom;
        std::string effects;
        bool active, openGL;
    } cases[] = {
        {"rotation on, value 0", true, 0, false, 0, 10, "", false, false},
        {"rotation on", true, 5, false, 0, 10, "", true, true},
        {"rotation off", false, 5, false, 0, 10, "", false, false},
        {"pan on, zoom 10", false, 5, true, 0, 10, "", true, true},
        {"pan on, all 0", false, 5, true, 0, 0, "", false, false},
        {"pan on, x only", false, 5, true, 3, 0, "", true, true},
        {"static filter", false, 5, false, 0, 10, grey0, true, false},
        {"animated filter", false, 5, false, 0, 10,
         EffectString("<TBCSEffect><E>-1</E><D>2</D><B>10</B></TBCSEffect>"), true, true},
        {"letter case of the values", false, 5, false, 0, 10,
         EffectString("<THSLEffect><e>True</e><d>1</d></THSLEffect>"), true, true},
        {"disabled filter", false, 5, false, 0, 10,
         EffectString("<TNegativeEffect><E>0</E><D>1</D></TNegativeEffect>"), false, false},
        {"stage outside the enumeration", false, 5, false, 0, 10,
         EffectString("<TNegativeEffect><E>-1</E><D>7</D></TNegativeEffect>"), true, false},
        {"only the first element of a class counts", false, 5, false, 0, 10,
         EffectString("<TNegativeEffect><E>0</E></TNegativeEffect><TNegativeEffect><E>-1</E></"
                      "TNegativeEffect>"),
         false, false},
        {"unknown class", false, 5, false, 0, 10,
         EffectString("<TBlurEffect><E>-1</E><D>1</D></TBlurEffect>"), false, false},
        {"not a document", false, 5, false, 0, 10, "garbage", false, false},
    };
    for (const auto& c : cases) {
        // A fresh object for each row keeps one row's settings from leaking into the next.
        TEffectsObject e;
        e.RotateEnabled = c.rotate;
        e.RotateValue = c.rotateValue;
        e.PanZoomEnabled = c.pan;
        e.PanValueX = c.x;
        e.ZoomValue = c.zoom;
        e.EffectsValues = c.effects;
        EXPECT_EQ(e.IsActive(), c.active) << c.name;
        EXPECT_EQ(e.IsOpenGLMode(), c.openGL) << c.name;
    }
}

// Assign copies IsDefault too, but EqualsObj ignores it. EffectsValues is compared
// case-sensitively, and null is never equal. Assign(nullptr) resets to the defaults, with Duration
// 100, RotateDynamic esPreDynamic and IsDefault true.
TEST(EffectsObject, AssignAndEquality) {
    TEffectsObject a;
    a.IsDefault = false;
    a.RotateEnabled = true;
    a.EffectsValues = "x";
    TEffectsObject b;
    b.Assign(&a);
    EXPECT_FALSE(b.IsDefault) << "Assign copies IsDefault";
    b.IsDefault = true;
    EXPECT_TRUE(a.EqualsObj(&b)) << "IsDefault is not compared";
    b.EffectsValues = "X";
    EXPECT_FALSE(a.EqualsObj(&b));
    EXPECT_FALSE(a.EqualsObj(nullptr));
    b.Assign(nullptr);
    const TEffectsObject fresh;
    EXPECT_TRUE(b.EqualsObj(&fresh));
    EXPECT_TRUE(b.IsDefault);
    EXPECT_EQ(b.Duration, 100);
    EXPECT_EQ(b.RotateDynamic.Value(), esPreDynamic);
}

} // namespace
