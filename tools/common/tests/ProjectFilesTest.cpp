/*
 * Loads a project held in memory through LoadProjectStream and checks what ProjectFiles lists for
 * it. Some of the project's effect settings are stored as escaped XML strings, so the test also
 * covers names found inside those strings.
 */
#include <gtest/gtest.h>

#include "core/model/SlideShow.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "tests/TestSupport.h"
#include "tools/common/ProjectFiles.h"
#include "tools/common/ToolCommon.h"

namespace {

// Wraps the effect elements in a Settings document and escapes its angle brackets as character
// references ("<E>" becomes "&#60;E&#62;"), so the whole document stands as plain text inside a
// project element.
std::string EffectString(const std::string& Settings) {
    return ReplaceAll(ReplaceAll("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Settings><Effects>" +
                                     Settings + "</Effects></Settings>",
                                 "<", "&#60;"),
                      ">", "&#62;");
}

// A photo's effects: a vignette over vign.jpg, the old photo's stock scratches (one character: the
// program's own picture) and an overlay layer showing logo.png in a frame.
const std::string KPhotoEffects = EffectString(
    "<TVignetteEffect><E>0</E><F>vign.jpg</F></TVignetteEffect>"
    "<TOldPhotoEffect><E>-1</E><F>2</F></TOldPhotoEffect>"
    "<TVideoWaterMarksAndTexts><Count>2</Count><Layer0><Type>2</Type><Text>Hi</Text></Layer0>"
    "<Layer1><Type>3</Type><FileName>logo.png</FileName><BorderFileName>edge.png</BorderFileName>"
    "</Layer1></TVideoWaterMarksAndTexts>");

// Object3's texture (Bkgnd 0) is expected to be absent from the list, while Object2's (Bkgnd 2) is
// expected to be listed as played.
const std::string KProject =
    "<?xml version=\"1.0\"?><LumivoProject><Settings>"
    "<IconName>show.ico</IconName><FillStyle>2</FillStyle><PictureName>all.jpg</PictureName>"
    "<ThemeName>frame.png</ThemeName>"
    "<Effects><Def>-1</Def><Eff>" +
    EffectString("<TOldPhotoEffect><E>-1</E><F>old.jpg</F></TOldPhotoEffect>") +
    "</Eff></Effects></Settings>"
    "<MusicTrack><Type>3</Type><Duration>1000</Duration><FileName>song.mp3</FileName></MusicTrack>"
    "<Slide><Effect>46</Effect><EffectMask>3</EffectMask><MaskFileName>wipe.jpg</MaskFileName>"
    "<CountObjects>5</CountObjects>"
    "<Object0><Type>1</Type><FillStyle>2</FillStyle><PictureName>back.jpg</PictureName></Object0>"
    "<Object1><Type>2</Type><FileName>beach.jpg</FileName><Effs><Def>0</Def><Eff>" +
    KPhotoEffects +
    "</Eff></Effs></Object1>"
    "<Object2><Type>4</Type><Bkgnd>2</Bkgnd><TextureName>tex.png</TextureName></Object2>"
    "<Object3><Type>4</Type><Bkgnd>0</Bkgnd><TextureName>unused.png</TextureName></Object3>"
    "<Object4><Type>6</Type><MusicFileName>menu.mp3</MusicFileName></Object4></Slide>"
    // A photo that takes the show's effects.
    "<Slide><Effect>0</Effect><CountObjects>1</CountObjects>"
    "<Object0><Type>2</Type><FileName>tower.jpg</FileName></Object0></Slide>"
    "</LumivoProject>";

} // namespace

// Every file a project names, inside its photo-effect strings too, and whether a show plays it.
TEST(ProjectFiles, EveryNamedFileIsListedWithWhetherTheShowPlaysIt) {
    TMemoryStream text(Bytes(KProject));
    TSlideShow show;
    // With Folder "" the media names stay as stored, so they compare directly with the names
    // written in KProject.
    ASSERT_TRUE(LoadProjectStream(text, "project", "", show));
    std::vector<std::pair<std::string, bool>> listed;
    for (const TNamedFile& file : ProjectFiles(show))
        listed.emplace_back(file.Name, file.Played);
    // EXPECT_EQ compares the vectors in order, so the order of this list is checked too.
    // frame.mask and frame.ini are expected next to the theme frame.png, although the project
    // never names them. old.jpg is expected twice, once played and once not.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"back.jpg", true},   {"beach.jpg", true},  {"vign.jpg", true},  {"logo.png", false},
        {"edge.png", false},  {"tex.png", true},    {"menu.mp3", false}, {"wipe.jpg", true},
        {"tower.jpg", true},  {"old.jpg", true},    {"song.mp3", true},  {"frame.png", true},
        {"frame.mask", true}, {"frame.ini", false}, {"old.jpg", false},  {"all.jpg", false},
        {"show.ico", false},
    };
    EXPECT_EQ(listed, expected);
}
