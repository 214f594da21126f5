/*
 * Checks path and number text helpers: float parsing with either decimal separator, the folder
 * without drive and the title of a path, slash normalisation, and picking a file name not yet
 * taken in a folder.
 */
#include "core/util/files/PathUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/TestSupport.h"

TEST(PathUtils, StrToFloatAcceptsEitherSeparator) {
    struct Case {
        const char* text;
        float expected;
    };
    // Accepted are "." or ",", surrounding spaces, one sign and an exponent. Everything else gives
    // the default 7: trailing text, both separators at once, inf, nan, hex, two signs, and 1e99,
    // which overflows a float.
    const Case cases[] = {
        {"1.5", 1.5f}, {"1,5", 1.5f}, {" -2,25 ", -2.25f}, {"+3", 3.0f}, {".5", 0.5f},
        {"1e2", 100},  {"", 7},       {"abc", 7},          {"1.5x", 7},  {"1,2.3", 7},
        {"inf", 7},    {"nan", 7},    {"0x10", 7},         {"+-1", 7},   {"1e99", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToFloatAnySep(c.text, 7), c.expected) << c.text;
}

TEST(PathUtils, PathTexts) {
    struct Case {
        const char* path;
        const char* noDrive;
        const char* title;
    };
    // ExtractPathNoDrive drops a "X:\\" or "X:/" drive and the file name, and writes "\\"
    // separators. The title is the name without its last extension, so "a.b.jpg" gives "a.b" and
    // ".hidden" gives "".
    const Case cases[] = {
        {"C:\\Photos\\2010\\a.jpg", "Photos\\2010\\", "a"},
        {"C:/Photos/a.b.jpg", "Photos\\", "a.b"},
        {"Photos/2010.x/readme", "Photos\\2010.x", "readme"}, // the only dot is in a folder
        {"C:a.jpg", "", "C:a"},                               // only "/" and "\\" end a folder
        {"C:\\a.jpg", "", "a"},
        {"a.jpg", "", "a"},
        {"dir\\.hidden", "dir", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractPathNoDrive(c.path), c.noDrive) << c.path;
        EXPECT_EQ(ExtractFileTitle(c.path), c.title) << c.path;
    }
}

TEST(PathUtils, NormalizeDirPath) {
    // Every "/" becomes "\\"; nothing is added or removed.
    EXPECT_EQ(NormalizeSlashes("a/b\\c/"), "a\\b\\c\\");
    // A missing trailing "\\" is added, and an empty path stays empty.
    EXPECT_EQ(NormalizeDirPath("a/b"), "a\\b\\");
    EXPECT_EQ(NormalizeDirPath("a\\b\\"), "a\\b\\");
    EXPECT_EQ(NormalizeDirPath("a/b/"), "a\\b\\\\"); // the slash is converted, then one appended
    EXPECT_EQ(NormalizeDirPath(""), "");
}

// The folder works with or without its trailing "/". The bare name is used while free; after that
// come "_0", "_1" and so on, and the first free one is returned.
TEST(PathUtils, UniqueFileNameCountsFromZero) {
    TTestFolder folder;
    const std::string noSlash = folder.Path().substr(0, folder.Path().size() - 1);
    EXPECT_EQ(UniqueFileName(noSlash, "Audio", ".mp3"), folder.Path() + "Audio.mp3");
    folder.Write("Audio.mp3", "x");
    EXPECT_EQ(UniqueFileName(folder.Path(), "Audio", ".mp3"), folder.Path() + "Audio_0.mp3");
    folder.Write("Audio_0.mp3", "x");
    EXPECT_EQ(UniqueFileName(folder.Path(), "Audio", ".mp3"), folder.Path() + "Audio_1.mp3");
    // A dangling link holds its name too: writing through it would create a file elsewhere.
    ASSERT_EQ(
        ::symlink((folder.Path() + "nowhere").c_str(), (folder.Path() + "Audio_1.mp3").c_str()), 0);
    EXPECT_EQ(UniqueFileName(folder.Path(), "Audio", ".mp3"), folder.Path() + "Audio_2.mp3");
}
