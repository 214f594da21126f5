/*
 * Tests the media path helpers and the XDG user-dirs reading against real files in temporary
 * folders. The ResolveMediaPath cases follow the candidates in the order they are tried. A
 * separate test fills the working folder with files of the stored names and shows that an empty
 * base folder never picks them up. HOME and XDG_CONFIG_HOME are overridden within a test and
 * restored afterwards, because the video folder and user-dirs lookups read them on every call.
 */
#include "core/util/media/MediaPaths.h"
#include "core/util/media/ShellFolders.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// ListFolder returns entries in the file system's order, so results are sorted before they are
// compared.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for the life of the object.
class TEnvOverride {
  public:
    // The old value, if any, is kept so the destructor can put it back; a variable that was unset
    // before is unset again.
    TEnvOverride(const char* name, const std::string& value) : FName(name) {
        if (const char* old = std::getenv(name))
            FOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~TEnvOverride() {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }

  private:
    // Only the pointer is stored, so the name must outlive the object; the tests pass string
    // literals.
    const char* FName;
    std::optional<std::string> FOld;
};

} // namespace

TEST(MediaPaths, IsImageFileComparesTheLowerCasedExtension) {
    struct Case {
        const char* name;
        bool image;
    };
    // Only the part after the last separator is examined, so "pics.jpg/readme" and "c:\pics.png\x"
    // have no extension. Only the last dot counts, so "archive.png.gz" ends in ".gz", and
    // "trailingdot." ends in ".", which is not in the table.
    const Case cases[] = {
        {"HOLIDAY.JPG", true},      {"scan.all", true},         {"Фото.JpEg", true},
        {"c:\\a\\b.wbmp", true},    {"clip.avi", false},        {"noextension", false},
        {"pics.jpg/readme", false}, {"c:\\pics.png\\x", false}, {"archive.png.gz", false},
        {"trailingdot.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsImageFile(c.name), c.image) << c.name;
    EXPECT_EQ(ImageExtensions().size(), 23u);
}

TEST(MediaPaths, ExtractFileNameNoExtTakesBothSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\shows\\v1.2\\photo.final.jpg", "photo.final"},
        {"/home/me/dir.d/noext", "noext"},
        {"mixed/sub\\Name.PNG", "Name"},
        {".hidden", ""},
        {"plain", "plain"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ExtractFileNameNoExt(path), name) << path;
}

TEST(MediaPaths, IndexOfNormalizedIgnoresLetterCaseIncludingCyrillic) {
    // Two entries match "привет МИР" once lower-cased, and the first one, index 1, wins.
    const std::vector<std::string> list = {"Alpha", "ПРИВЕТ Мир", "beta", "привет мир"};
    EXPECT_EQ(IndexOfNormalized("привет МИР", &list), 1);
    EXPECT_EQ(IndexOfNormalized("ALPHA", &list), 0);
    EXPECT_EQ(IndexOfNormalized("gamma", &list), -1);
    EXPECT_EQ(IndexOfNormalized("Alpha", nullptr), -1);
}

TEST(MediaPaths, ResolveMediaPathTriesEachCandidateInTurn) {
    TTestFolder root;
    const std::string base = root.Path() + "project/";
    root.Write("project/photos/a.jpg", "a");
    root.Write("project/b.jpg", "b");
    root.Write("elsewhere/c.jpg", "c");
    root.Write("app/TemplatesNew/1. Static/frames/f.png", "f");
    root.Write("app/MyTemplatesNew/1. Static/g.png", "g");
    const std::string r = root.Path();
    struct Case {
        std::string path, base, expected;
    };
    // For "app/MyTemplates\g.png", "templates/" is found inside "MyTemplates/" in any case, which
    // gives "app/My" + "TemplatesNew/1. Static/" + "g.png". For "gone/b.jpg" neither the path nor
    // base + path exists, so base + "b.jpg" is taken.
    const Case cases[] = {
        // The path itself when it exists.
        {r + "elsewhere/c.jpg", base, r + "elsewhere/c.jpg"},
        // Relative to the base folder, stored with either separator; the base without its "/".
        {"photos\\a.jpg", base, base + "photos/a.jpg"},
        {"photos/a.jpg", r + "project", base + "photos/a.jpg"},
        // The file name alone in the base folder, from a path of another machine.
        {"c:\\users\\me\\pictures\\b.jpg", base, base + "b.jpg"},
        {r + "gone/b.jpg", base, base + "b.jpg"},
        // The moved templates folder, found in any letter case and with either separator.
        {r + "app/templates\\frames\\f.png", base, r + "app/TemplatesNew/1. Static/frames/f.png"},
        {r + "app/TEMPLATES/frames/f.png", base, r + "app/TemplatesNew/1. Static/frames/f.png"},
        {r + "app/MyTemplates\\g.png", base, r + "app/MyTemplatesNew/1. Static/g.png"},
        // Nothing found: the stored text unchanged.
        {"c:\\templates\\frames\\none.png", base, "c:\\templates\\frames\\none.png"},
        {"", base, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveMediaPath(c.path, c.base), c.expected) << c.path;
}

TEST(MediaPaths, WithoutABaseFolderTheWorkingFolderIsNeverSearched) {
    // Shows are played from any folder: one that happens to hold files of the stored names must
    // not turn a stored name into a name of that folder.
    TTestFolder root;
    // The working folder holds files under the stored relative names, so any lookup relative to it
    // would succeed and change the result.
    for (const char* name : {"a.png", "photos/b.png", "TemplatesNew/1. Static/f.png"})
        root.Write(name, "x");
    root.Write("app/TemplatesNew/1. Static/g.png", "g");
    const TWorkingFolder working(root.Path());
    const std::string r = root.Path();
    // With an empty base, relative candidates are never checked even though the files exist.
    // "/elsewhere/a.png" is absolute but missing, so it comes back unchanged. The last case moves
    // "app/templates/" under the absolute root and is found.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Users\\me\\a.png", "C:\\Users\\me\\a.png"},
        {"/elsewhere/a.png", "/elsewhere/a.png"},
        {"photos\\b.png", "photos\\b.png"},
        {"templates\\f.png", "templates\\f.png"},
        {"a.png", "a.png"},
        // Paths that name their whole place are still found.
        {r + "photos/b.png", r + "photos/b.png"},
        {r + "app/templates/g.png", r + "app/TemplatesNew/1. Static/g.png"},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(ResolveMediaPath(stored, ""), expected) << stored;
}

TEST(MediaPaths, ListFolderSortsEntriesIntoTheGivenLists) {
    TTestFolder root;
    // "pics.jpg/y" makes a folder whose name passes the picture test, and "b.TXT" fails it.
    for (const char* name : {"a.jpg", "b.TXT", "c.PNG", "sub/x.jpg", "pics.jpg/y"})
        root.Write(name, "x");
    // Both lists start non-empty to show that ListFolder clears them before filling.
    std::vector<std::string> folders = {"stale"}, files = {"stale"};

    // With a folder list given, both folders go there whatever their names; imagesOnly filters the
    // files alone.
    ASSERT_TRUE(ListFolder(root.Path(), &folders, &files, true));
    EXPECT_EQ(Sorted(folders), (std::vector<std::string>{"pics.jpg", "sub"}));
    EXPECT_EQ(Sorted(files), (std::vector<std::string>{"a.jpg", "c.PNG"}));

    // Without a folder list, folders count as files and pass the picture test by their names.
    std::string withoutSlash = root.Path();
    withoutSlash.pop_back();
    // The folder path without its trailing "/" is accepted as well.
    ASSERT_TRUE(ListFolder(withoutSlash, nullptr, &files, true));
    EXPECT_EQ(Sorted(files), (std::vector<std::string>{"a.jpg", "c.PNG", "pics.jpg"}));
    ASSERT_TRUE(ListFolder(root.Path(), nullptr, &files, false));
    EXPECT_EQ(Sorted(files),
              (std::vector<std::string>{"a.jpg", "b.TXT", "c.PNG", "pics.jpg", "sub"}));

    // A missing folder returns false, but both lists were emptied before the folder was opened.
    EXPECT_FALSE(ListFolder(root.Path() + "missing/", &folders, &files, false));
    EXPECT_TRUE(files.empty());
}

TEST(MediaPaths, VideoFolderComesFromTheUserDirsFile) {
    TTestFolder root;
    // Both variables point into the test folder, so no real user-dirs file is read; the overrides
    // restore the old values when the test ends.
    TEnvOverride home("HOME", root.Path() + "home");
    TEnvOverride config("XDG_CONFIG_HOME", root.Path() + "config");
    const std::string h = root.Path() + "home";
    // GetMyVideosFolder adds a trailing "/" to the parsed value: "/media/Видео/" loses its slash
    // in parsing and gets it back. Escaped quotes become plain quotes, and the later of two lines
    // wins. A relative path or a different name such as XDG_VIDEOS_DIRX leaves no entry, so
    // $HOME/Videos/ is used.
    const std::pair<std::string, std::string> cases[] = {
        {"XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", h + "/Filme/"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_VIDEOS_DIR=\"/media/Видео/\"\n",
         "/media/Видео/"},
        {"XDG_VIDEOS_DIR=\"$HOME/My \\\"Clips\\\"\"\n", h + "/My \"Clips\"/"},
        {"XDG_VIDEOS_DIR=\"/first\"\nXDG_VIDEOS_DIR=\"/second\"\n", "/second/"},
        {"XDG_VIDEOS_DIR=\"relative/path\"\n", h + "/Videos/"},
        {"XDG_VIDEOS_DIRX=\"/other\"\n", h + "/Videos/"},
    };
    for (const auto& [content, expected] : cases) {
        root.Write("config/user-dirs.dirs", content);
        EXPECT_EQ(GetMyVideosFolder(), expected) << content;
    }

    // Without XDG_CONFIG_HOME the file is looked for in ~/.config.
    ::unsetenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME unset, the file is looked for in home/.config, which holds none yet, so
    // the fallback is used. The override's destructor still restores the variable's old value
    // afterwards.
    EXPECT_EQ(GetMyVideosFolder(), h + "/Videos/");
    root.Write("home/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Clips\"\n");
    EXPECT_EQ(GetMyVideosFolder(), h + "/Clips/");
}

TEST(ShellFolders, ReadFromXdgUserDirs) {
    TTestFolder folder;
    // The old values are copied into strings before setenv changes the environment; restore then
    // sets each back, or unsets it, at the end.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "", savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_CONFIG_HOME", (folder.Path() + "config").c_str(), 1);
    ::setenv("HOME", "/home/u", 1);
    // Covers an expanded $HOME, escaped quotes with a trailing slash, a relative path and an
    // unquoted value; the last two are dropped.
    folder.Write("config/user-dirs.dirs", "# comment\n"
                                          "XDG_VIDEOS_DIR=\"$HOME/Видео\"\n"
                                          "XDG_MUSIC_DIR=\"/srv/My \\\"Music\\\"/\"\n"
                                          "XDG_PICTURES_DIR=\"relative/Pictures\"\n"
                                          "XDG_DOCUMENTS_DIR=$HOME/Documents\n");
    EXPECT_EQ(ReadXdgUserDir("XDG_VIDEOS_DIR"), "/home/u/Видео");
    EXPECT_EQ(ReadXdgUserDir("XDG_MUSIC_DIR"), "/srv/My \"Music\"");
    EXPECT_EQ(ReadXdgUserDir("XDG_PICTURES_DIR"), "");  // neither absolute nor under $HOME
    EXPECT_EQ(ReadXdgUserDir("XDG_DOCUMENTS_DIR"), ""); // not quoted
    // Entries 0 and 4 both take XDG_VIDEOS_DIR, and entry 3 takes XDG_MUSIC_DIR. Entry 1 takes
    // XDG_DOCUMENTS_DIR, which was dropped for lacking quotes, so it stays empty.
    ReadShellFolders();
    EXPECT_EQ(ShellFolders[0], "/home/u/Видео");
    EXPECT_EQ(ShellFolders[4], "/home/u/Видео");
    EXPECT_EQ(ShellFolders[3], "/srv/My \"Music\"");
    EXPECT_EQ(ShellFolders[1], "");
    ::setenv("XDG_CONFIG_HOME", (folder.Path() + "none").c_str(), 1);
    // The file is reread on every call, so a config folder without one yields "" instead of the
    // values read before.
    EXPECT_EQ(ReadXdgUserDir("XDG_VIDEOS_DIR"), "");

    const auto restore = [](const char* name, const char* old, const std::string& saved) {
        if (old)
            ::setenv(name, saved.c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("XDG_CONFIG_HOME", oldConfig, savedConfig);
    restore("HOME", oldHome, savedHome);
}
