/*
 * Tests reading and writing slide-show projects from text, streams and files. A hand-written
 * golden project is loaded, checked value by value, saved, compared with an expected text and
 * loaded again. Other tests feed malformed, extreme or out-of-range projects and check three
 * things: a format error leaves the show as it was, numbers are clamped or round-trip, and stored
 * paths are kept. Saving through symbolic links must keep the file's mode and leave no temporary
 * file. A scripted progress dialog records the bar and can cancel or re-enter a load, and a child
 * process checks that a termination signal stops a load.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "core/model/BackgroundObject.h"
#include "core/model/ImageObject.h"
#include "core/model/ProgressDialog.h"
#include "core/model/ProjectXmlValues.h"
#include "core/model/SlideShow.h"
#include "core/model/TextObject.h"
#include "core/model/VerovaXML.h"
#include "core/util/basics/Random.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/language/MessageBox.h"
#include "core/util/process/TerminationSignals.h"
#include "core/util/text/Strings.h"
#include "tests/HostileProjects.h"
#include "tests/TestSupport.h"

namespace {

// Written by hand, as other tools write projects: line breaks between elements, words for
// Booleans, a "," in a float, out-of-range values and missing elements.
constexpr const char* KGoldenInput = R"(<?xml version="1.0" encoding="UTF-16"?>
<LumivoProject>
<Settings>
<RandomSlides>-1</RandomSlides><StretchMode>True</StretchMode><AutoMode>0</AutoMode><ShowPlayer>1</ShowPlayer>
<CursorMode>2500</CursorMode><EventEndShow>7</EventEndShow><DefaultEffectInterval>800</DefaultEffectInterval>
<FullScreen>false</FullScreen><WindowWidth>70000</WindowWidth><WindowHeight>480</WindowHeight>
<ScreenProportion>2</ScreenProportion><BorderWidth>5</BorderWidth>
<WindowTitle>Trip &lt;2013&gt; &amp; more</WindowTitle><IconName>icon.ico</IconName>
<ImageBorder>-1</ImageBorder><ImageBorderColor>255</ImageBorderColor><ImageBorderWidth>3</ImageBorderWidth>
<FillStyle>1</FillStyle><FillColor1>-16777216</FillColor1><GradientStyle>5</GradientStyle>
<PictureStyle>1</PictureStyle><PictureName></PictureName>
<RepeatMusic>-1</RepeatMusic><FaderEnabled>-1</FaderEnabled><FaderIn>1500</FaderIn>
<Effects><Type>8</Type><Def>0</Def><Eff>{EFF}</Eff><RotE>-1</RotE><Rot>15</Rot><RotD>2</RotD></Effects>
<Password>pw</Password><AutoText>-1</AutoText><AutoTextPos>3</AutoTextPos><ThemeAll>0</ThemeAll>
<ThemeRectL>10</ThemeRectL><ThemeRectT>20</ThemeRectT><ThemeRectR>30</ThemeRectR><ThemeRectB>40</ThemeRectB>
<ThemeName></ThemeName>
<AutoTextObject><Type>4</Type><L>5</L><H>60</H><Text>[&SlideNum]</Text></AutoTextObject>
</Settings>
<MusicTrack><Type>3</Type><Duration>180000</Duration><CutBegin>1000</CutBegin><CutEnd>170000</CutEnd><FileName>music/a.mp3</FileName></MusicTrack>
<MusicTrack><Type>3</Type><Duration>90000</Duration><FileName>b.mp3</FileName></MusicTrack>
<Slide><Name>Beach</Name><TimeInterval>5000</TimeInterval><CountObjects>2</CountObjects>
<Object0><Type>1</Type><FillStyle>2</FillStyle><PictureStyle>1</PictureStyle><PictureName>bg.jpg</PictureName></Object0>
<Object1><Type>2</Type><Stretch>-1</Stretch><Angle>450</Angle><Left>10</Left><Top>20</Top><Width>800</Width><Height>600</Height>
<FileName>Photos/Beach.jpg</FileName><Effs><Type>8</Type><Def>0</Def><PanE>-1</PanE><Zoom>20</Zoom><PanD>2</PanD></Effs></Object1>
<Index>7</Index></Slide>
<Slide><Name>Cut</Name><Enabled>0</Enabled><TimeInterval>-1</TimeInterval><EffectInterval>1500</EffectInterval>
<EffectMask>-1</EffectMask><2Passes>-1</2Passes><Effect>45</Effect>
<CountObjects>1</CountObjects><Object0><Type>2</Type><FileName>x.jpg</FileName></Object0></Slide>
<Slide><Name>Text</Name><MaskFileName>C:\old\mask.jpg</MaskFileName><EffectMask>12</EffectMask><Effect>46</Effect>
<CountObjects>3</CountObjects>
<Object1><Type>4</Type><L>100</L><T>400</T><W>800</W><H>200</H><Text>Line 1
Line 2</Text><Bold>True</Bold><AlignH>2</AlignH><Color1>-256</Color1><CnW>2,5</CnW><Angle>-30</Angle></Object1>
<Object2><Type>3</Type><Duration>5</Duration></Object2>
</Slide>
</LumivoProject>
)";

// The show's photo-effect string: one static filter.
constexpr const char* KEff =
    "&#60;?xml version=\"1.0\" "
    "encoding=\"UTF-16\"?&#62;&#60;Settings&#62;&#60;Effects&#62;&#60;TGrayScaleEffect&#62;"
    "&#60;E&#62;-1&#60;/E&#62;&#60;D&#62;0&#60;/D&#62;&#60;/TGrayScaleEffect&#62;&#60;/"
    "Effects&#62;&#60;/Settings&#62;";

// What saving the golden project gives, one line per element group; the lines are joined
// without breaks.
constexpr const char* KGoldenOutput =
    R"(<?xml version="1.0" encoding="UTF-16"?><LumivoProject><Settings>
<RandomSlides>-1</RandomSlides><StretchMode>-1</StretchMode><AutoMode>0</AutoMode><ShowPlayer>-1</ShowPlayer>
<CursorMode>2500</CursorMode><EventEndShow>7</EventEndShow><DefaultInterval>4000</DefaultInterval>
<DefaultEffectInterval>800</DefaultEffectInterval><FullScreen>0</FullScreen><WindowWidth>4464</WindowWidth>
<WindowHeight>480</WindowHeight><ScreenProportion>2</ScreenProportion><BorderWidth>5</BorderWidth>
<BorderHeight>0</BorderHeight><WindowTitle>Trip &lt;2013&gt; &amp; more</WindowTitle><IconName>icon.ico</IconName>
<ImageBorder>0</ImageBorder><ImageBorderColor>16777215</ImageBorderColor><ImageBorderWidth>0</ImageBorderWidth>
<FillStyle>1</FillStyle><FillColor1>-16777216</FillColor1><FillColor2>8421504</FillColor2>
<GradientStyle>5</GradientStyle><PictureName></PictureName><PictureStyle>1</PictureStyle>
<RandomMusic>0</RandomMusic><RepeatMusic>-1</RepeatMusic><BeginPlayMusic>0</BeginPlayMusic>
<FaderEnabled>-1</FaderEnabled><FaderIn>1500</FaderIn><FaderOut>3000</FaderOut><OpenGLResampler>1</OpenGLResampler>
<Effects>{SHOWEFFS}</Effects>
<Password>pw</Password><ThemeName></ThemeName><ThemeNameMask>.mask</ThemeNameMask>
<ThemeRectL>10</ThemeRectL><ThemeRectT>20</ThemeRectT><ThemeRectR>30</ThemeRectR><ThemeRectB>40</ThemeRectB>
<ThemeAll>0</ThemeAll><AutoText>-1</AutoText><AutoTextPos>3</AutoTextPos>
<AutoTextObject><Type>4</Type><L>5</L><T>0</T><W>0</W><H>60</H><Text>[&SlideNum]</Text><FontName>Arial</FontName>
<Bold>0</Bold><Italic>0</Italic><Underline>0</Underline><AlignH>0</AlignH><Bkgnd>0</Bkgnd><Color1>4294967040</Color1>
<Color2>4278190335</Color2><Contur>0</Contur><CnW>1</CnW><CnColor>4294967040</CnColor><Shadow>-1</Shadow>
<Angle>0</Angle><AT>0</AT><GradIndex>0</GradIndex><TextureName></TextureName></AutoTextObject>
</Settings>
<MusicTrack><Type>3</Type><Duration>180000</Duration><CutBegin>1000</CutBegin><CutEnd>170000</CutEnd>
<FileName>music/a.mp3</FileName></MusicTrack>
<MusicTrack><Type>3</Type><Duration>90000</Duration><CutBegin>0</CutBegin><CutEnd>90000</CutEnd>
<FileName>b.mp3</FileName></MusicTrack>
<Slide><Name>Beach</Name><Enabled>-1</Enabled><MaskFileName></MaskFileName><TimeInterval>5000</TimeInterval>
<EffectInterval>-1</EffectInterval><EffectMask>-1</EffectMask><2Passes>0</2Passes><Effect>9</Effect>
<CountObjects>2</CountObjects>
<Object0><Type>1</Type><FillStyle>2</FillStyle><FillColor1>0</FillColor1><FillColor2>8421504</FillColor2>
<GradientStyle>23</GradientStyle><PictureStyle>1</PictureStyle><PictureName>bg.jpg</PictureName></Object0>
<Object1><Type>2</Type><Stretch>-1</Stretch><UserPosition>0</UserPosition><Angle>90</Angle><Left>10</Left>
<Top>20</Top><Width>800</Width><Height>600</Height><FileName>Photos/Beach.jpg</FileName>
<Effs><Type>8</Type><Def>0</Def><Fun>0</Fun><Eff></Eff><Dur>100</Dur><RotE>0</RotE><Rot>5</Rot><RotD>1</RotD>
<PanE>-1</PanE><PanX>0</PanX><PanY>0</PanY><Zoom>20</Zoom><PanD>2</PanD></Effs></Object1>
<Index>0</Index></Slide>
<Slide><Name>Cut</Name><Enabled>0</Enabled><MaskFileName></MaskFileName><TimeInterval>-1</TimeInterval>
<EffectInterval>300</EffectInterval><EffectMask>-1</EffectMask><2Passes>-1</2Passes><Effect>45</Effect>
<CountObjects>1</CountObjects>
<Object0><Type>2</Type><Stretch>0</Stretch><UserPosition>0</UserPosition><Angle>0</Angle><Left>0</Left><Top>0</Top>
<Width>130</Width><Height>130</Height><FileName>x.jpg</FileName><Effs>{SHOWEFFS}</Effs></Object0>
<Index>1</Index></Slide>
<Slide><Name>Text</Name><Enabled>-1</Enabled><MaskFileName>{MASKS}12.jpg</MaskFileName><TimeInterval>-1</TimeInterval>
<EffectInterval>-1</EffectInterval><EffectMask>12</EffectMask><2Passes>0</2Passes><Effect>46</Effect>
<CountObjects>2</CountObjects>
<Object0><Type>4</Type><L>100</L><T>400</T><W>800</W><H>200</H><Text>Line 1{CRLF}Line 2</Text><FontName>Arial</FontName>
<Bold>-1</Bold><Italic>0</Italic><Underline>0</Underline><AlignH>2</AlignH><Bkgnd>0</Bkgnd><Color1>4294967040</Color1>
<Color2>4278190335</Color2><Contur>0</Contur><CnW>2.5</CnW><CnColor>4294967040</CnColor><Shadow>-1</Shadow>
<Angle>-30</Angle><AT>0</AT><GradIndex>0</GradIndex><TextureName></TextureName></Object0>
<Object1><Type>2</Type><Stretch>0</Stretch><UserPosition>0</UserPosition><Angle>0</Angle><Left>0</Left><Top>0</Top>
<Width>-1</Width><Height>-1</Height><FileName></FileName><Effs>{SHOWEFFS}</Effs></Object1>
<Index>2</Index></Slide>
</LumivoProject>)";

// The show's effect settings as every picture marked default takes them.
constexpr const char* KShowEffs =
    "<Type>8</Type><Def>0</Def><Fun>0</Fun><Eff>{EFF}</Eff><Dur>100</Dur><RotE>-1</RotE>"
    "<Rot>15</Rot><RotD>2</RotD><PanE>0</PanE><PanX>0</PanX><PanY>0</PanY><Zoom>10</Zoom>"
    "<PanD>1</PanD>";

// The input keeps its "\n" breaks here; LoadGolden turns them into CRLF before writing the file,
// so the caption's line break is read as "\r\n".
std::string GoldenInput() {
    return ReplaceAll(KGoldenInput, "{EFF}", KEff);
}

// Order matters: the display breaks go first, and {SHOWEFFS} is expanded before {EFF} because
// KShowEffs itself contains {EFF}. {CRLF} comes last, so its "\r\n" is not stripped by the first
// step.
std::string GoldenOutput() {
    std::string text = ReplaceAll(KGoldenOutput, "\n", "");
    text = ReplaceAll(text, "{SHOWEFFS}", KShowEffs);
    text = ReplaceAll(text, "{EFF}", KEff);
    // The expected mask path depends on the folder the test program runs from, so it cannot be a
    // constant.
    text = ReplaceAll(text, "{MASKS}", GetProgramFolder() + "Resources/Masks/");
    return ReplaceAll(text, "{CRLF}", "\r\n");
}

// Loads the golden project from a file with a fixed seed.
void LoadGolden(TSlideShow& show, const TTestFolder& folder) {
    // The name has two dots, so the expected project name "Trip.2013" shows that only the last
    // extension is dropped. The text is written as UTF-16 little-endian; passing true gives
    // big-endian, as the encoding test uses it.
    const std::string file =
        folder.Write("Trip.2013.xml", Utf16Bytes(ReplaceAll(GoldenInput(), "\n", "\r\n"), false));
    // The first slide's transition is drawn at random, so the golden expectations (effect 9 on
    // save) hold only for this seed.
    GlobalRandom().SetSeed(1);
    // Preset to a non-empty value so the assertion proves that a successful load clears the error
    // rather than leaving it untouched.
    std::string error = "unset";
    show.LoadFromFile(file, error);
    ASSERT_EQ(error, "");
}

TEST(ProjectXml, GoldenProjectLoads) {
    TTestFolder folder;
    TSlideShow show;
    LoadGolden(show, folder);

    EXPECT_EQ(show.FileProject(), folder.Path() + "Trip.2013.xml");
    EXPECT_EQ(show.ProjectName(), "Trip.2013");
    EXPECT_FALSE(show.Modified);
    EXPECT_TRUE(show.IsStretchMode());
    EXPECT_EQ(show.EventEndShow.Value(), eesExit) << "7 is kept but acts as exit";
    EXPECT_EQ(show.EventEndShow.Raw(), 7);
    EXPECT_EQ(show.WindowWidth, 4464) << "the low 16 bits of 70000";
    EXPECT_EQ(show.ScreenProportion().Value(), sp16_9);
    // The reader turns &lt; and &gt; into characters but keeps "&amp;" as five characters; the
    // golden output shows the same text again, so load and save agree.
    EXPECT_EQ(show.WindowTitle, "Trip <2013> &amp; more");
    // The stored border switch, colour and width (-1, 255, 3) are not what the show holds; the
    // golden output also writes 0, 16777215 and 0.
    EXPECT_FALSE(show.ImageBorder);
    EXPECT_EQ(show.ImageBorderColor, 0xFFFFFF);
    EXPECT_EQ(show.DefaultInterval, 4000) << "the reader's default, not a new project's";
    EXPECT_EQ(show.FaderOut, 3000);
    // No resampler element is stored; the value held is rtDraft, which the golden output writes as
    // 1.
    EXPECT_EQ(show.OpenGLResampler.Value(), rtDraft);
    EXPECT_TRUE(show.EffectsObject().IsActive());
    EXPECT_EQ(show.AutoTextPosition, 3);
    EXPECT_EQ(show.AutoText().Height, 60);
    EXPECT_EQ(show.Theme().FrameLocation, MakeFloatRect(10, 20, 30, 40));
    EXPECT_FALSE(show.Theme().AllEffectsUsed);

    // The second track stores no cut points; its saved text gives CutBegin 0 and CutEnd equal to
    // its Duration of 90000.
    ASSERT_EQ(show.CountTracks(), 2);
    EXPECT_EQ(show.GetTrack(1)->Params.CutEnd, 90000);

    ASSERT_EQ(show.CountSlides(), 3);
    const TSlide& beach = *show.GetSlide(0);
    EXPECT_EQ(beach.EffectIndex(), 9) << "drawn: the third number of seed 1";
    // The stored angle of 450 is held as 450 - 360 = 90.
    EXPECT_EQ(beach.ImageObject()->Angle, 90);
    // The picture carries its own Effs with Def 0, so it does not take the show's effect settings.
    EXPECT_FALSE(beach.ImageObject()->EffectsObject().IsDefault);
    const TSlide& cut = *show.GetSlide(1);
    // The stored EffectInterval of 1500 is held as 300, and the golden output writes 300 as well.
    EXPECT_EQ(cut.EffectDelay, 300);
    // The slide's stored <Enabled>0</Enabled> is read into ThemeEnabled.
    EXPECT_FALSE(cut.ThemeEnabled);
    EXPECT_EQ(cut.ImageObject()->EffectsObject().RotateValue, 15) << "took the show's settings";
    const TSlide& text = *show.GetSlide(2);
    // The stored mask name is kept in memory, but the saved text writes the program's mask folder
    // plus "12.jpg", taken from EffectMask.
    EXPECT_EQ(text.MaskFileName(), "C:\\old\\mask.jpg");
    // The slide claims three objects, but Object0 is missing and Object2 has type 3. The two
    // objects held are the caption and an image object with an empty name, as the saved text and
    // the empty third entry of ImageFiles show.
    EXPECT_EQ(text.GetCountObjects(), 2);
    // Returns the caption's index, 0, after it moved down from Object1.
    EXPECT_EQ(text.FingObjText("Line 1\r\nLine 2"), 0);
    // One entry per slide, in slide order and lower-cased; a slide whose picture has no file gives
    // an empty entry.
    EXPECT_EQ(show.ImageFiles(), (std::vector<std::string>{"photos/beach.jpg", "x.jpg", ""}));
    EXPECT_TRUE(show.IsOpenGLMode());
}

TEST(ProjectXml, GoldenProjectSavesToTheExpectedText) {
    TTestFolder folder;
    TSlideShow show;
    LoadGolden(show, folder);
    EXPECT_EQ(show.SaveToText("", smxFileProject), GoldenOutput());

    // Saving to a file writes the same text as SaveToText, encoded as UTF-16 little-endian with a
    // trailing CRLF.
    const std::string file = folder.Path() + "saved.xml";
    ASSERT_TRUE(show.SaveToFile(file));
    auto bytes = ReadWholeFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, Utf16Bytes(GoldenOutput() + "\r\n", false));

    TSlideShow again; // saving and reloading keeps everything
    std::string error;
    again.LoadFromFile(file, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(again.SaveToText("", smxFileProject), GoldenOutput());
}

TEST(ProjectXml, FormatErrorsLeaveTheProjectAsItWas) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
    // Each case must throw EProjectFormatError. The cases cover text before the declaration (a
    // UTF-8 byte-order mark or a space), no root, a wrong or differently cased root name, a root
    // with no children, and values that do not convert.
    const struct {
        const char* name;
        std::string text;
        std::string detail; // for a value that does not convert: the element and the value
    } cases[] = {
        {"byte-order mark before <?xml",
         "\xEF\xBB\xBF" + head + "<LumivoProject><Settings></Settings></LumivoProject>"},
        {"space before <?xml", " " + head + "<LumivoProject><Settings></Settings></LumivoProject>"},
        {"empty text", ""},
        {"no element", head},
        {"wrong root", head + "<Project><Settings></Settings></Project>"},
        {"root in other letters", head + "<lumivoproject><Settings></Settings></lumivoproject>"},
        {"root without children", head + "<LumivoProject></LumivoProject>"},
        {"bad Boolean",
         head + "<LumivoProject><Settings><AutoMode>yes</AutoMode></Settings></LumivoProject>",
         "<AutoMode> holds \"yes\", which is not a Boolean (-1, 0, True or False)"},
        {"empty integer",
         head + "<LumivoProject><Settings><CursorMode></CursorMode></Settings></LumivoProject>",
         "<CursorMode> holds \"\", which is not a whole number"},
        {"bad value after good slides",
         head + "<LumivoProject><Slide><Name>ok</Name></Slide><Slide><CountObjects>1</"
                "CountObjects><Object0>"
                "<Type>4</Type><CnW>1.5.1</CnW></Object0></Slide></LumivoProject>",
         "<CnW> holds \"1.5.1\", which is not a number"},
        {"bad track",
         head + "<LumivoProject><MusicTrack><Type>3</Type><Duration>-</Duration></MusicTrack>"
                "</LumivoProject>",
         "<Duration> holds \"-\", which is not a whole number"},
        // The message stays one line of a readable length, whatever the value holds.
        {"long value over lines",
         head + "<LumivoProject><Slide><TimeInterval>5000\r\n\t\x01" + std::string(100, '9') +
             "</TimeInterval></Slide></LumivoProject>",
         "<TimeInterval> holds \"5000\\r\\n\\t\\x01" + std::string(32, '9') +
             "...\", which is not a whole number"},
    };
    // A golden project is loaded first, so a failed load has real content to keep; the same show
    // then takes every bad case in turn.
    TTestFolder folder;
    TSlideShow show;
    LoadGolden(show, folder);
    // Snapshot compared after every case, so a partly applied load would show even if only one
    // field changed.
    const std::string before = show.SaveToText("", smxFileProject);
    for (const auto& c : cases) {
        try {
            show.LoadFromText(c.text, "", smxFileProject);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EProjectFormatError& error) {
            // Detail is empty for structural errors. For the long value it shows the first 40
            // characters of the value (4 digits, 3 escaped controls, 1 escaped \x01 and 32 nines),
            // then "...".
            EXPECT_EQ(error.Detail(), c.detail) << c.name;
            // The message is the fixed format sentence, followed by a space and the detail only
            // when there is one.
            EXPECT_EQ(error.what(), "Файл проекта имеет неверный формат." +
                                        (c.detail.empty() ? "" : " " + c.detail))
                << c.name;
        }
        EXPECT_EQ(show.SaveToText("", smxFileProject), before) << c.name;
        EXPECT_EQ(show.FileProject(), folder.Path() + "Trip.2013.xml") << c.name;
        // A failed load must not leave the kept slides pointing at a show the reader discarded.
        EXPECT_EQ(show.GetSlide(0)->Parent(), &show);
    }
}

TEST(ProjectXml, ReaderRules) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject>";
    TSlideShow show;
    // These are the reader's values for absent elements. Some differ from a new show's
    // (ImageBorderWidth 0 here, 10 in a new show; a theme rectangle of zeros here, 0,0,1,1 there).
    show.LoadFromText(head + "<Settings></Settings></LumivoProject>", "", smxFileProject);
    EXPECT_EQ(show.CountSlides(), 0);
    EXPECT_EQ(show.DefaultInterval, 4000);
    EXPECT_EQ(show.DefaultEffectInterval, 1000);
    EXPECT_EQ(show.CursorMode, 3000);
    EXPECT_EQ(show.GradientStyle.Value(), gsCustom);
    EXPECT_EQ(show.ImageBorderWidth, 0);
    EXPECT_TRUE(show.Theme().AllEffectsUsed);
    EXPECT_EQ(show.Theme().FrameLocation, MakeFloatRect(0, 0, 0, 0));

    // No Settings element is needed. The track without a Type and the one of type 4 are dropped,
    // and the unknown top-level element is ignored without an error.
    show.LoadFromText(
        head +
            "<MusicTrack><Duration>5</Duration></MusicTrack><MusicTrack><Type>4</Type></MusicTrack>"
            "<MusicTrack><Type>3</Type></MusicTrack><Unknown>-</Unknown></LumivoProject>",
        "", smxFileProject);
    EXPECT_EQ(show.CountTracks(), 1) << "tracks whose type is not 3 are dropped";

    // The second Settings element replaces the first: CursorMode 7 comes from it, and the
    // DefaultInterval of 10 from the first falls back to 4000.
    show.LoadFromText(head + "<Settings><DefaultInterval>10</DefaultInterval></Settings>"
                             "<Settings><CursorMode>7</CursorMode></Settings></LumivoProject>",
                      "", smxFileProject);
    EXPECT_EQ(show.CursorMode, 7);
    EXPECT_EQ(show.DefaultInterval, 4000) << "a later Settings element is read whole";
}

TEST(ProjectXml, LoadingWithoutAFolderKeepsTheStoredPaths) {
    // The programs load with no folder; the folder they run in holds files of the same names.
    TTestFolder working;
    // The working folder holds files with the same names as the stored paths' last parts. A loader
    // that looked those names up there would change the paths; the checks below show it does not.
    for (const char* name : {"a.png", "bg.jpg", "song.mp3", "paper.jpg", "icon.ico"})
        working.Write(name, "x");
    // For this scope the working folder is `working`, so the bare "show.xml" below resolves there.
    const TWorkingFolder inside(working.Path());
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject><Settings>"
        "<IconName>C:\\Show\\icon.ico</IconName><PictureName>C:\\Show\\bg.jpg</PictureName>"
        "</Settings><MusicTrack><Type>3</Type><FileName>D:\\Music\\song.mp3</FileName>"
        "</MusicTrack><Slide><CountObjects>2</CountObjects>"
        "<Object0><Type>2</Type><FileName>C:\\Users\\me\\a.png</FileName></Object0>"
        "<Object1><Type>4</Type><TextureName>C:\\Show\\paper.jpg</TextureName></Object1>"
        "</Slide></LumivoProject>";
    TSlideShow show;
    show.LoadFromText(text, "", smxFileProject);

    EXPECT_EQ(show.IconName, "C:\\Show\\icon.ico");
    EXPECT_EQ(show.PictureName, "C:\\Show\\bg.jpg");
    ASSERT_EQ(show.CountTracks(), 1);
    EXPECT_EQ(show.GetTrack(0)->Params.FileName, "D:\\Music\\song.mp3");
    ASSERT_EQ(show.CountSlides(), 1);
    EXPECT_EQ(show.GetSlide(0)->ImageObject()->FileName, "C:\\Users\\me\\a.png");
    ASSERT_NE(show.GetSlide(0)->TextAt(1), nullptr);
    EXPECT_EQ(show.GetSlide(0)->TextAt(1)->TextureName, "C:\\Show\\paper.jpg");
    // The renderer finds the picture in the show's archive under this name.
    EXPECT_EQ(show.ImageFiles(), (std::vector<std::string>{"c:\\users\\me\\a.png"}));
    // The saved text keeps the full stored path and does not write the bare name.
    EXPECT_EQ(show.SaveToText("", smxFileProject).find(">a.png<"), std::string::npos);

    // A project in the working folder, named without a folder, is loaded with that folder.
    working.Write("show.xml", Utf16Bytes(text, false));
    std::string error;
    // A name with no folder still gives the project a folder ("./"), and the stored picture path
    // becomes the file of the same name in it.
    show.LoadFromFile("show.xml", error);
    ASSERT_EQ(error, "");
    // With a folder to look in, the stored Windows path becomes the same name in that folder,
    // unlike the folder-less load above.
    EXPECT_EQ(show.GetSlide(0)->ImageObject()->FileName, "./a.png");
}

TEST(ProjectXml, ExtremeNumbersSaveAsTextThatLoadsAndComputeWithinRange) {
    const std::string max32 = "2147483647", min32 = "-2147483648";
    const std::string max64 = "9223372036854775807", min64 = "-9223372036854775808";
    const auto element = [](const std::string& name, const std::string& value) {
        return "<" + name + ">" + value + "</" + name + ">";
    };
    // An image object with user positioning switched on and its place and size set to the given
    // values.
    const auto image = [&](const std::string& left, const std::string& size) {
        return element("Type", "2") + element("UserPosition", "-1") + element("Left", left) +
               element("Top", left) + element("Width", size) + element("Height", size);
    };
    // Cut points at both 64-bit ends; two such tracks make the music length far beyond any
    // interval.
    const std::string track = element(
        "MusicTrack", element("Type", "3") + element("CutBegin", min64) + element("CutEnd", max64));
    // Coordinates use both 32-bit ends, and ThemeRectB even the 64-bit maximum. The two CnW values
    // are the largest finite float written two ways, which must load, unlike the values tested
    // further down.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject>" +
        element("Settings",
                element("ScreenProportion", "2") + element("AutoText", "-1") +
                    element("AutoTextPos", "3") + element("ThemeRectL", min32) +
                    element("ThemeRectT", max32) + element("ThemeRectR", max32) +
                    element("ThemeRectB", max64) +
                    element("AutoTextObject", element("Type", "4") + element("H", min32) +
                                                  element("CnW", "3.4028234663852886E38"))) +
        track + track +
        element("Slide", element("CountObjects", "2") + element("Object0", image(max32, max32)) +
                             element("Object1", element("Type", "4") + element("T", max32) +
                                                    element("W", min32) + element("H", max32) +
                                                    element("CnW", "-3.4028235E38"))) +
        element("Slide", element("CountObjects", "1") + element("Object0", image(min32, max32))) +
        "</LumivoProject>";

    // What loads saves as text that loads again, to the same text.
    TSlideShow show;
    // The first load may clamp values, so the round trip compares the second save with the first
    // rather than with the input.
    show.LoadFromText(text, "", smxFileProject);
    const std::string saved = show.SaveToText("", smxFileProject);
    TSlideShow again;
    again.LoadFromText(saved, "", smxFileProject);
    EXPECT_EQ(again.SaveToText("", smxFileProject), saved);

    // Places computed from the extremes stay ordered rectangles, at every output size.
    for (int i = 0; i < show.CountSlides(); ++i) {
        const TImageObject& picture = *show.GetSlide(i)->ImageObject();
        // Outputs up to 8192 wide exceed the 1600-wide frame, so scaling 2147483647 upward leaves
        // the 32-bit range. The checks require the result to stay an ordered rectangle, not a
        // wrapped one.
        for (const TPoint target : {TPoint{960, 540}, TPoint{1600, 900}, TPoint{8192, 4608}}) {
            const TRect at = picture.GetLocation({1600, 900}, target, {4000, 3000});
            EXPECT_LE(at.Left, at.Right) << i << " at " << target.X;
            EXPECT_LE(at.Top, at.Bottom) << i << " at " << target.X;
        }
    }
    // Rescaled positions keep their sign at the ends of the range.
    show.UpdateAutoText(-1, true);
    // The project was read at proportion 2 (16:9, as the golden test shows), so switching to 5:4
    // rescales every position; the ends must stay at the ends with their sign.
    show.SetScreenProportion(sp5_4);
    const TTextObject& caption = *show.GetSlide(0)->TextAt(1);
    EXPECT_EQ(caption.Top, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(caption.Width, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(show.GetSlide(0)->ImageObject()->Width, std::numeric_limits<int32_t>::max());
    // Music longer than any interval gives the longest interval.
    show.SyncMusic();
    EXPECT_EQ(show.DefaultInterval, KMaxTimeInterval);
    EXPECT_EQ(show.DefaultEffectInterval, KMaxTimeInterval);

    // A contour width no float holds is a read error, as any number out of range is.
    for (const char* width : {"1e39", "-1E39", "3.5e38"}) {
        const std::string hostile =
            "<?xml?><LumivoProject><Slide><CountObjects>1</CountObjects><Object0><Type>4</Type>"
            "<CnW>" +
            std::string(width) + "</CnW></Object0></Slide></LumivoProject>";
        EXPECT_THROW(show.LoadFromText(hostile, "", smxFileProject), EProjectFormatError) << width;
    }
}

// Display and transition times are held where the project is read to what the show's clock adds
// up within 32 bits; a time within that range reads and saves as it was stored.
TEST(ProjectXml, TimesBeyondWhatTheShowsClockHoldsReadAsTheNearestEnd) {
    const struct {
        const char* Stored;
        int32_t Read;
    } cases[] = {
        {"-1", -1},
        {"0", 0},
        {"-5", -5},
        {"999999999", 999999999},
        {"1000000000", KMaxTimeInterval},
        {"-1000000000", -KMaxTimeInterval},
        {"1000000001", KMaxTimeInterval},
        {"2147483647", KMaxTimeInterval},
        {"-2147483648", -KMaxTimeInterval},
        {"4294972296", KMaxTimeInterval}, // its low 32 bits are 5000
        {"-9223372036854775808", -KMaxTimeInterval},
    };
    const char* const names[] = {"TimeInterval", "EffectInterval", "DefaultInterval",
                                 "DefaultEffectInterval"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        // The hostile-project builder makes a project with at least one slide, since slide 0 is
        // read below. The same stored time goes into all four time elements.
        THostileProject project{"", {}};
        for (const char* name : names)
            project.Values[name] = c.Stored;
        TSlideShow show;
        show.LoadFromText(project.Text(), "", smxFileProject);
        EXPECT_EQ(show.DefaultInterval, c.Read);
        EXPECT_EQ(show.DefaultEffectInterval, c.Read);
        EXPECT_EQ(show.GetSlide(0)->TimeDelay, c.Read);
        EXPECT_EQ(show.GetSlide(0)->EffectDelay, c.Read);
        const std::string saved = show.SaveToText("", smxFileProject);
        for (const char* name : names) {
            // The clamped value is what gets saved, so the project reads the same the next time.
            const std::string element = fmt::format("<{0}>{1}</{0}>", name, c.Read);
            EXPECT_NE(saved.find(element), std::string::npos) << element;
        }
    }
    // Every hostile project reads with its times in range, and saves as text that reads again
    // to the same text.
    for (const THostileProject& project : HostileProjects()) {
        SCOPED_TRACE(project.Name);
        TSlideShow show;
        show.LoadFromText(project.Text(), "", smxFileProject);
        std::vector<int32_t> times = {show.DefaultInterval, show.DefaultEffectInterval};
        for (int i = 0; i < show.CountSlides(); ++i)
            times.insert(times.end(), {show.GetSlide(i)->TimeDelay, show.GetSlide(i)->EffectDelay});
        for (const int32_t time : times)
            EXPECT_LE(std::abs(int64_t{time}), KMaxTimeInterval);
        const std::string saved = show.SaveToText("", smxFileProject);
        TSlideShow again;
        again.LoadFromText(saved, "", smxFileProject);
        EXPECT_EQ(again.SaveToText("", smxFileProject), saved);
    }
}

TEST(ProjectXml, SlidesBeforeTheSettingsMissTheTheme) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject>";
    const std::string slide =
        "<Slide><Effect>3</Effect><CountObjects>1</CountObjects><Object0><Type>2</Type>"
        "</Object0></Slide>";
    const std::string settings =
        "<Settings><ThemeName>frame.png</ThemeName><Effects><RotE>-1</RotE></Effects>"
        "</Settings>";
    // Slides are built as they are read, so the slide before Settings sees neither the theme nor
    // the show's rotation, and the slide after sees both.
    TSlideShow show;
    // The second slide's transition is drawn at random; the seed makes the result repeatable.
    GlobalRandom().SetSeed(20);
    show.LoadFromText(head + slide + settings + slide + "</LumivoProject>", "", smxFileProject);
    ASSERT_EQ(show.CountSlides(), 2);
    EXPECT_EQ(show.ThemeName(), "frame.png");
    EXPECT_EQ(show.GetSlide(0)->EffectIndex(), 3);
    EXPECT_FALSE(show.GetSlide(0)->ImageObject()->EffectsObject().RotateEnabled);
    EXPECT_NE(show.GetSlide(1)->EffectIndex(), 3) << "3 is not a theme transition";
    EXPECT_TRUE(show.GetSlide(1)->ImageObject()->EffectsObject().RotateEnabled);
}

TEST(ProjectXml, NewShowWritesItsDefaults) {
    // A new show's defaults differ from the reader's absent-element values checked in ReaderRules.
    const std::string text = TSlideShow().SaveToText("", smxFileProject);
    for (const char* part :
         {"<ThemeName></ThemeName><ThemeNameMask>.mask</ThemeNameMask>",
          "<ThemeRectL>0</ThemeRectL><ThemeRectT>0</ThemeRectT><ThemeRectR>1</ThemeRectR>"
          "<ThemeRectB>1</ThemeRectB>",
          "<ImageBorderWidth>10</ImageBorderWidth>"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(ProjectXml, ThemeMaskName) {
    TSlideShow show;
    // Only the last extension is replaced by ".mask" ("a.b.jpeg" gives "a.b.mask"). A dot in a
    // folder name does not count, so "frames.d/gold" gets ".mask" appended.
    for (const auto& [theme, mask] : {std::pair{"c:\\frames\\gold.png", "c:\\frames\\gold.mask"},
                                      {"frames.d/gold", "frames.d/gold.mask"},
                                      {"a.b.jpeg", "a.b.mask"}}) {
        show.SetThemeName(theme);
        // The "<" after the mask name makes the search match the whole element value, not a prefix
        // of it.
        EXPECT_NE(
            show.SaveToText("", smxFileProject).find(std::string("<ThemeNameMask>") + mask + "<"),
            std::string::npos)
            << theme;
    }
}

TEST(ProjectXml, StreamsAndFilesInEveryEncoding) {
    // All three cases declare UTF-16, so the encoding must be taken from the bytes, not from the
    // declaration.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumivoProject><Settings>"
                             "<WindowTitle>Поездка</WindowTitle></Settings></LumivoProject>";
    std::vector<uint8_t> utf8 = Bytes("\xEF\xBB\xBF" + text);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"UTF-16LE", Utf16Bytes(text, false)},
                 {"UTF-16BE", Utf16Bytes(text, true)},
                 {"UTF-8", utf8}};
    for (const auto& c : cases) {
        TMemoryStream stream;
        // Four bytes precede the project and the stream is left at 4, so loading must start at the
        // stream's current position, not at its beginning.
        ASSERT_TRUE(stream.WriteExact("skip", 4));
        ASSERT_TRUE(stream.WriteExact(c.bytes.data(), c.bytes.size()));
        stream.Seek(4);
        TSlideShow show;
        show.LoadFromStream(stream, "", smxFileProject);
        EXPECT_EQ(show.WindowTitle, "Поездка") << c.name;
    }

    TSlideShow show;
    show.WindowTitle = "Поездка";
    TMemoryStream out;
    ASSERT_TRUE(show.SaveToStream(out, "", smxFileProject));
    // A stream save gives the same bytes as a file save: UTF-16 little-endian with a trailing
    // CRLF.
    EXPECT_EQ(out.Bytes(), Utf16Bytes(show.SaveToText("", smxFileProject) + "\r\n", false));
}

TEST(ProjectXml, FileErrors) {
    TTestFolder folder;
    TSlideShow show;
    std::string error;
    show.LoadFromFile(folder.Path() + "missing.xml", error);
    EXPECT_EQ(error, "Файл не найден или не может быть открыт!");

    const std::string bad =
        folder.Write("bad.xml", Utf16Bytes("<?xml?><LumivoProject></LumivoProject>", false));
    // Set beforehand, so the check below shows that a failed load leaves Modified as it was.
    show.Modified = true;
    show.LoadFromFile(bad, error);
    // A format failure during a file load joins the open-file message and the format message with
    // CRLF.
    EXPECT_EQ(error,
              "Файл не найден или не может быть открыт!\r\nФайл проекта имеет неверный формат.");
    EXPECT_TRUE(show.Modified);
    EXPECT_EQ(show.FileProject(), "");

    // Message boxes go to the recording sink for this scope, so the failed save's report can be
    // checked without a dialog.
    TRecordingSink sink;
    TScopedMessageSink scope(sink);
    EXPECT_FALSE(show.SaveToFile(folder.Path() + "no/such/folder/p.xml"));
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_TRUE(StartsWith(sink.Messages[0].Text, "Ошибка при записи файла.\r\n"));
    EXPECT_EQ(sink.Messages[0].Flags, mbIconError);
    EXPECT_TRUE(show.Modified);

    const std::string existing = folder.Write("p.xml", "old");
    // An existing file is overwritten; a successful save records the path and clears Modified.
    ASSERT_TRUE(show.SaveToFile(existing));
    EXPECT_EQ(show.FileProject(), existing);
    EXPECT_FALSE(show.Modified);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // Only the two written files remain; the missing project was never created and the failed save
    // left nothing.
    EXPECT_EQ(files, (std::vector<std::string>{"bad.xml", "p.xml"})) << "no temporary file is left";
}

TEST(ProjectXml, SavingGoesThroughLinksAndKeepsTheFilesMode) {
    TTestFolder folder;
    const auto mode = [](const std::string& path) {
        // Only the permission and special bits are kept; 0 marks a path that could not be
        // examined.
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const auto isLink = [](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    };
    const auto title = [](const std::string& path) {
        TSlideShow show;
        std::string error;
        show.LoadFromFile(path, error);
        return error.empty() ? show.WindowTitle : error;
    };
    const std::string real = folder.Write("projects/trip.xml", "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = folder.Path() + "trip.xml";
    const std::string chain = folder.Path() + "chain.xml";
    // The first link's target is relative to its own folder, while the chain links to the absolute
    // path of the first link.
    ASSERT_EQ(::symlink("projects/trip.xml", link.c_str()), 0);
    ASSERT_EQ(::symlink(link.c_str(), chain.c_str()), 0);

    TSlideShow show;
    show.WindowTitle = "through the link";
    // The link itself must survive the save; its target gets the new text and keeps mode 0640.
    ASSERT_TRUE(show.SaveToFile(link));
    EXPECT_TRUE(isLink(link));
    EXPECT_EQ(title(real), "through the link");
    EXPECT_EQ(mode(real), 0640u);
    // The show records the path it was given, not the resolved target.
    EXPECT_EQ(show.FileProject(), link);
    show.WindowTitle = "through two links";
    ASSERT_TRUE(show.SaveToFile(chain));
    EXPECT_TRUE(isLink(chain) && isLink(link));
    EXPECT_EQ(title(real), "through two links");

    // A link to a project not yet there makes it; a new project gets what the mask allows.
    const std::string later = folder.Path() + "later.xml";
    ASSERT_EQ(::symlink("projects/later.xml", later.c_str()), 0);
    // A file created with mode 0666 under umask 027 gets 0666 & ~027 = 0640, the mode checked
    // below. The old mask is restored right after the save so later tests are not affected.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(show.SaveToFile(later));
    ::umask(mask);
    EXPECT_TRUE(isLink(later));
    EXPECT_EQ(mode(folder.Path() + "projects/later.xml"), 0640u);

    // Links in a ring lead nowhere: the save fails and writes nothing.
    TRecordingSink sink;
    TScopedMessageSink scope(sink);
    ASSERT_EQ(::symlink("ring2.xml", (folder.Path() + "ring1.xml").c_str()), 0);
    ASSERT_EQ(::symlink("ring1.xml", (folder.Path() + "ring2.xml").c_str()), 0);
    // Resolving the ring never ends at a file, so the save fails with one message and both links
    // stay as they were.
    EXPECT_FALSE(show.SaveToFile(folder.Path() + "ring1.xml"));
    EXPECT_EQ(sink.Messages.size(), 1u);
    EXPECT_TRUE(isLink(folder.Path() + "ring1.xml"));

    std::vector<std::string> files;
    // Recursive, so the link names and their targets inside projects both appear; "later.xml" and
    // "trip.xml" are each listed twice.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"chain.xml", "later.xml", "later.xml", "projects",
                                               "ring1.xml", "ring2.xml", "trip.xml", "trip.xml"}))
        << "no temporary file is left";
}

// A dialog that records the bar and acts at a chosen step.
class TScriptedProgress final : public TProgressForm {
  public:
    // Called after the position is recorded, so a stop set here applies to the load that reported
    // it.
    std::function<void(int percent)> OnPosition;
    std::vector<int> Positions;
    bool Shown = false, Hidden = false;

    // Any stop left from an earlier use is cleared each time this is called.
    void SetSettingsDlg(IProgressParent*, bool) override { FStop = false; }
    void SetPosition(int percent) override {
        Positions.push_back(percent);
        if (OnPosition)
            OnPosition(percent);
    }
    void Show() override { Shown = true; }
    void Hide() override { Hidden = true; }
    bool Stop() const override { return FStop; }
    void SetStop(bool stop) override { FStop = stop; }

  private:
    bool FStop = false;
};

// The dialog follows the reading as the programs read: a child at a time, the bar at how far
// into the text each child ends, before the child is taken in.
TEST(ProjectXml, ProgressDialogFollowsTheChildren) {
    TTestFolder folder;
    TSlideShow show;
    TScriptedProgress progress;
    show.SetProgressForm(&progress);
    LoadGolden(show, folder);
    // The golden project has six children under the root: the settings, two tracks and three
    // slides.
    ASSERT_EQ(progress.Positions.size(), 7u) << "0, then one for each of the 6 children";
    EXPECT_EQ(progress.Positions.front(), 0);
    EXPECT_TRUE(std::is_sorted(progress.Positions.begin(), progress.Positions.end()));
    EXPECT_GT(progress.Positions[1], 0);
    EXPECT_LE(progress.Positions.back(), 100);
    EXPECT_TRUE(progress.Shown);
    EXPECT_TRUE(progress.Hidden);

    // The stop comes at the first position of at least 50%, partway through the children, so the
    // load is cancelled after some of them were read.
    progress.OnPosition = [&progress](int percent) { progress.SetStop(percent >= 50); };
    std::string error;
    show.LoadFromFile(folder.Path() + "Trip.2013.xml", error);
    EXPECT_EQ(error, "Загрузка проекта отменена.");
    // Partial content is not kept: slides and tracks read before the stop are discarded too.
    EXPECT_EQ(show.CountSlides(), 0) << "a cancelled load leaves an empty project";
    EXPECT_EQ(show.CountTracks(), 0);
    EXPECT_FALSE(show.Modified);
}

// A termination signal stops a load as the dialog's Stop does: one that comes while the project
// is built leaves an empty project, and once one has come the text is not even read. A child
// process takes the signal and tells by its status how its loads ended.
TEST(ProjectXml, ATerminationSignalStopsTheLoadAsACancelDoes) {
    TSlideShow source;
    for (int i = 0; i < 4; ++i) {
        auto slide = std::make_unique<TSlide>(&source);
        slide->AddObject(std::make_unique<TBackgroundObject>());
        source.AddSlide(std::move(slide), false);
    }
    const std::string text = source.SaveToText("", smxFileProject);
    TSlideShow whole;
    // A full load without a signal proves the text is valid, so a load with no slides in the child
    // can only be due to the signal.
    whole.LoadFromText(text, "", smxFileProject);
    ASSERT_EQ(whole.CountSlides(), 4);

    const auto loadWithASignal = [&text] {
        // EXPECT_EXIT needs a normal exit, so the raised SIGTERM must be caught rather than end
        // the child.
        CatchTerminationSignals();
        TSlideShow show;
        TScriptedProgress progress;
        show.SetProgressForm(&progress);
        progress.OnPosition = [](int percent) {
            if (percent >= 50)
                std::raise(SIGTERM);
        };
        show.LoadFromText(text, "", smxFileProject);
        const bool builtNothing = show.CountSlides() == 0;
        TVerovaXML document;
        bool told = false;
        document.OnXMLError = [&told](TVerovaXML&) { told = true; };
        // By now the signal has come, so a bare document load must read nothing, leave no root and
        // not call the error handler.
        const bool read = document.LoadFromString(text);
        // Without the dialog each slide is read as it comes; the signal stops that as well.
        TSlideShow plain;
        // Starts with one slide, so an empty result shows the stopped load replaced the old
        // contents rather than leaving them.
        plain.AddSlide(std::make_unique<TSlide>(&plain), false);
        plain.LoadFromText(text, "", smxFileProject);
        // Each outcome has its own bit: 1 if slides were built, 2 if the document was read or has
        // a root, 4 if the error handler ran, 8 if the plain show kept slides. Exit code 0 means
        // all four went as expected; a plain load that ran through would give 8.
        std::exit((builtNothing ? 0 : 1) + (read || document.Root() ? 2 : 0) + (told ? 4 : 0) +
                  (plain.CountSlides() == 0 ? 0 : 8));
    };
    // Runs in a child process, so the caught signal and its stop never reach the other tests.
    EXPECT_EXIT(loadWithASignal(), testing::ExitedWithCode(0), "");
}

TEST(ProjectXml, ALoadCannotStartWhileOneRuns) {
    const std::string text =
        "<?xml?><LumivoProject><Settings><CursorMode>5</CursorMode></Settings></LumivoProject>";
    TSlideShow show;
    TScriptedProgress progress;
    show.SetProgressForm(&progress);
    std::string inner;
    progress.OnPosition = [&](int percent) {
        // The nested load is tried once, at the outer load's 0% report, before anything is read.
        if (percent != 0 || !inner.empty())
            return;
        try {
            show.LoadFromText(text, "", smxFileProject);
            inner = "loaded";
        } catch (const EProjectBusyError&) {
            inner = "refused";
        }
    };
    show.LoadFromText(text, "", smxFileProject);
    EXPECT_EQ(inner, "refused");
    // The refused inner load did not disturb the outer one, which still set CursorMode.
    EXPECT_EQ(show.CursorMode, 5) << "the first load completed";

    progress.OnPosition = nullptr;
    // A second load succeeding shows the busy state was cleared when the outer load ended.
    show.LoadFromText(text, "", smxFileProject); // the flag was cleared
    EXPECT_EQ(show.CursorMode, 5);
}

} // namespace
