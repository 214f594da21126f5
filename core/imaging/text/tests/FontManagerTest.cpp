/*
 * Tests the font manager and the process-wide TrueType list against a temporary fonts folder of
 * renamed copies of an installed font. Each copy gets a family name no system has, so its presence
 * in a list shows what was read. A TFontsFolder must outlive every TFontManager built on it. A
 * manager's folder fonts are visible to this process only, and only until the manager is
 * destroyed. The tests check this, the filtering by character set, and the refusal to read files
 * that others could change.
 */
#include "core/imaging/text/FontManager.h"
#include "core/imaging/text/TrueTypeFontList.h"
#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "platform/fonts/FontFaces.h"
#include "platform/fonts/PrivateFonts.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared for posix_spawnp, so the spawned fc-list gets this process's environment.
extern char** environ;

namespace {

// Test fonts are copies of an installed font under family names no system has. A new name has
// the ten letters of "Liberation", so no offset inside the file moves.
const std::string kSourceFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Copies to over each match and resumes the search after the copied bytes, so replaced text is
// never matched again; the file's length and offsets stay put only while to is as long as from.
void ReplaceBytes(std::vector<uint8_t>& bytes, const std::string& from, const std::string& to) {
    for (auto at = bytes.begin();
         (at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end();)
        at = std::copy(to.begin(), to.end(), at);
}

// Puts a zero byte before each character, so "Sans" becomes "\0S\0a\0n\0s"; name records in
// UTF-16BE form are matched this way.
std::string Utf16Be(const std::string& ascii) {
    std::string out;
    for (const char c : ascii)
        out += std::string(1, '\0') + c;
    return out;
}

// On a failed read the test fails and the empty vector passes through both replacements unchanged.
std::vector<uint8_t> RenamedFont(const std::string& tenLetters) {
    auto read = ReadWholeFile(kSourceFont);
    EXPECT_TRUE(read.Ok()) << kSourceFont;
    std::vector<uint8_t> font = read.Ok() ? read.Value() : std::vector<uint8_t>();
    ReplaceBytes(font, "Liberation", tenLetters);
    ReplaceBytes(font, Utf16Be("Liberation"), Utf16Be(tenLetters));
    return font;
}

// Reads size bytes as a big-endian number; the bytes 01 0A with size 2 give 266, and at() throws
// rather than read past the end.
uint32_t Get(const std::vector<uint8_t>& b, size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | b.at(at + i);
    return value;
}

// Takes the Cyrillic letters out of the font's Unicode character map: the map segment that holds
// U+0410 gets a glyph offset that points past the last glyph, which readers take as "no glyph".
// Greek and Latin lie in other segments and stay.
void DropCyrillic(std::vector<uint8_t>& font) {
    size_t cmap = 0;
    // The table count sits at offset 4 and 16-byte table records start at 12, each holding its tag
    // first and its file offset at +8.
    for (uint32_t i = 0, tables = Get(font, 4, 2); i < tables; ++i)
        if (Get(font, 12 + 16 * i, 4) == 0x636D6170) // "cmap"
            cmap = Get(font, 12 + 16 * i + 8, 4);
    // An ASSERT in a void function returns from it, so a font without a cmap is left unchanged.
    ASSERT_NE(cmap, 0u);
    // The cmap header has its subtable count at +2 and 8-byte encoding records from +4, whose
    // offsets at +4 count from the cmap start.
    for (uint32_t i = 0, maps = Get(font, cmap + 2, 2); i < maps; ++i) {
        const size_t map = cmap + Get(font, cmap + 4 + 8 * i + 4, 4);
        // Only format-4 subtables, the segmented 16-bit maps, are patched.
        if (Get(font, map, 2) != 4)
            continue;
        // The stored value is twice the segment count.
        const size_t segments = Get(font, map + 6, 2) / 2;
        // A two-byte pad follows the end codes, so start codes begin two bytes after the end-code
        // array.
        const size_t ends = map + 14, starts = ends + 2 * segments + 2;
        const size_t deltas = starts + 2 * segments, rangeOffsets = deltas + 2 * segments;
        for (size_t s = 0; s < segments; ++s) {
            // Only the segment whose start is at most 0x410 and whose end is at least 0x410 is
            // changed.
            if (Get(font, starts + 2 * s, 2) > 0x410 || Get(font, ends + 2 * s, 2) < 0x410)
                continue;
            // With a zero range offset the glyph is code plus delta, so U+0410 (1040) maps to
            // glyph 31040 after this patch.
            ASSERT_EQ(Get(font, rangeOffsets + 2 * s, 2), 0u);
            font.at(deltas + 2 * s) = 30000 >> 8;
            font.at(deltas + 2 * s + 1) = 30000 & 0xFF;
        }
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Requires strictly increasing lower-cased names, so two names that differ only in case also fail;
// zero or one name passes.
bool SortedIgnoringCaseAndUnique(const std::vector<std::string>& names) {
    for (size_t i = 1; i < names.size(); ++i)
        if (!(LowerCase(names[i - 1]) < LowerCase(names[i])))
            return false;
    return true;
}

// The font families that a new process, started from the installed configuration, can see.
std::string FamiliesSeenByAnotherProcess(const TTestFolder& folder) {
    const std::string out = folder.Path() + "fc-list.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output, descriptor 1, into a file in the test folder.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>("fc-list"), const_cast<char*>(":"),
                    const_cast<char*>("family"), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "fc-list", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << "fc-list";
    int status = 0;
    // Waits only for a child that was started; otherwise the file may not exist and the result is
    // an empty string.
    if (error == 0)
        ::waitpid(pid, &status, 0);
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fonts folder: a TrueType file named in capitals, one without Cyrillic, an OpenType-named
// file, a text file posing as a font and a folder posing as one.
class TFontsFolder {
  public:
    // The manager is expected to read the capitalised .TTF file and to skip the .otf file, the
    // text file and the folder named like a font.
    TFontsFolder() {
        FRoot.Write("Fonts/REELRUNNER.TTF", RenamedFont("Reelrunner"));
        std::vector<uint8_t> noCyrillic = RenamedFont("Nocyrillic");
        DropCyrillic(noCyrillic);
        FRoot.Write("Fonts/nocyrillic.ttf", noCyrillic);
        FRoot.Write("Fonts/skipped.otf", RenamedFont("Otfskipped"));
        FRoot.Write("Fonts/broken.ttf", "not a font");
        FRoot.Write("Fonts/nested.ttf/inner.ttf", RenamedFont("Nestedfont"));
        // later.ttf lies outside Fonts/, so the manager never finds it; a test installs it by
        // hand.
        FLater = FRoot.Write("later.ttf", RenamedFont("Addedlater"));
    }
    std::string Fonts() const { return FRoot.Path() + "Fonts/"; }
    const std::string& Later() const { return FLater; }
    const TTestFolder& Root() const { return FRoot; }

  private:
    TTestFolder FRoot;
    std::string FLater;
};

} // namespace

TEST(FontManager, InstallsTheFolderFontsForThisProcessUntilDestroyed) {
    const TFontsFolder folder;
    ASSERT_FALSE(Contains(TrueTypeFaceNames(csDefault), "Reelrunner Sans"));
    {
        const TFontManager manager(folder.Fonts());
        // A new manager starts with the Cyrillic set, 204.
        EXPECT_EQ(manager.Language(), 204);
        const auto& all = manager.AllFonts();
        EXPECT_TRUE(Contains(all, "Reelrunner Sans"));
        EXPECT_TRUE(Contains(all, "Nocyrillic Sans"));
        EXPECT_TRUE(Contains(all, "Liberation Sans"));
        EXPECT_FALSE(Contains(all, "Otfskipped Sans"));
        EXPECT_FALSE(Contains(all, "Nestedfont Sans"));
        EXPECT_TRUE(SortedIgnoringCaseAndUnique(all));
        EXPECT_TRUE(Contains(manager.Fonts(), "Reelrunner Sans"));
        // The font without Cyrillic is in the full list but not in the 204 list.
        EXPECT_FALSE(Contains(manager.Fonts(), "Nocyrillic Sans"));

        // The folder fonts are private to this process, so another process still sees the
        // installed fonts but not the copies.
        const std::string seen = FamiliesSeenByAnotherProcess(folder.Root());
        EXPECT_NE(seen.find("Liberation Sans"), std::string::npos);
        EXPECT_EQ(seen.find("Reelrunner"), std::string::npos);
    }
    const std::vector<std::string> after = TrueTypeFaceNames(csDefault);
    EXPECT_FALSE(Contains(after, "Reelrunner Sans"));
    EXPECT_FALSE(Contains(after, "Nocyrillic Sans"));
    EXPECT_TRUE(Contains(after, "Liberation Sans"));

    // A missing folder adds nothing, so the full list equals the installed names alone.
    const TFontManager withoutFolder(folder.Root().Path() + "missing");
    std::vector<std::string> installed;
    CollectTrueTypeNames(csDefault, installed);
    EXPECT_EQ(withoutFolder.AllFonts(), installed);
}

TEST(FontManager, LanguageSelectsTheFontsOfOneCharacterSet) {
    const TFontsFolder folder;
    TFontManager manager(folder.Fonts());
    struct Case {
        int charset;
        bool full, withoutCyrillic;
    };
    // Set 1 takes every font; 128 matches no font, and as the last case it leaves the list empty.
    const Case cases[] = {{0, true, true},   {161, true, true},  {162, true, true},
                          {186, true, true}, {238, true, true},  {204, true, false},
                          {1, true, true},   {128, false, false}};
    for (const Case& c : cases) {
        manager.SetLanguage(c.charset);
        EXPECT_EQ(Contains(manager.Fonts(), "Reelrunner Sans"), c.full) << c.charset;
        EXPECT_EQ(Contains(manager.Fonts(), "Nocyrillic Sans"), c.withoutCyrillic) << c.charset;
        EXPECT_TRUE(SortedIgnoringCaseAndUnique(manager.Fonts())) << c.charset;
    }
    EXPECT_TRUE(manager.Fonts().empty()); // 128 is not in the table
}

TEST(FontManager, LanguageRebuildsOnlyOnAChangeAndMinusOneCopiesAllFonts) {
    const TFontsFolder folder;
    TFontManager manager(folder.Fonts());
    // Installed after the manager's lists were built.
    ASSERT_TRUE(AddPrivateFontFile(folder.Later()));

    // 204 is already the language, so nothing is rebuilt and the new font stays unseen.
    manager.SetLanguage(204);
    EXPECT_FALSE(Contains(manager.Fonts(), "Addedlater Sans"));
    // Minus one copies the full list taken at construction, which predates the added font.
    manager.SetLanguage(-1);
    EXPECT_EQ(manager.Fonts(), manager.AllFonts());
    EXPECT_FALSE(Contains(manager.Fonts(), "Addedlater Sans"));
    // A change of language rebuilds from the current configuration, which now includes the added
    // font.
    manager.SetLanguage(204);
    EXPECT_TRUE(Contains(manager.Fonts(), "Addedlater Sans"));

    EXPECT_TRUE(RemovePrivateFontFile(folder.Later()));
    // A second removal of the same file fails.
    EXPECT_FALSE(RemovePrivateFontFile(folder.Later()));
    EXPECT_FALSE(Contains(TrueTypeFaceNames(csDefault), "Addedlater Sans"));
    // The folder fonts stay installed while the manager lives.
    EXPECT_TRUE(Contains(TrueTypeFaceNames(csDefault), "Reelrunner Sans"));
}

TEST(TrueTypeFontList, FillAddsToTheListWithoutEmptyingIt) {
    // The first use fills the list for 204 from the installed fonts only.
    const std::vector<std::string> cyrillic = TrueTypeFontNames();
    EXPECT_EQ(TrueTypeFontCharset(), 204);
    EXPECT_TRUE(Contains(cyrillic, "Liberation Sans"));

    const TFontsFolder folder;
    const TFontManager manager(folder.Fonts());
    // Rebuilt after the manager has installed the folder fonts.
    BuildFontList(204);
    EXPECT_TRUE(Contains(TrueTypeFontNames(), "Reelrunner Sans"));
    EXPECT_FALSE(Contains(TrueTypeFontNames(), "Nocyrillic Sans"));
    // Greek names are added to the Cyrillic ones, so the font without Cyrillic appears and no
    // earlier name is lost.
    FontListFill(161);
    EXPECT_EQ(TrueTypeFontCharset(), 161);
    const std::vector<std::string>& names = TrueTypeFontNames();
    EXPECT_TRUE(Contains(names, "Nocyrillic Sans"));
    EXPECT_TRUE(SortedIgnoringCaseAndUnique(names));
    for (const std::string& name : cyrillic)
        EXPECT_TRUE(Contains(names, name)) << name;
}

// A show often lies in a folder others share: a fonts folder or font file that anyone but the
// user and root could change is never parsed.
TEST(FontManager, FontsThatOthersCouldChangeAreLeftUnread) {
    namespace fs = std::filesystem;
    struct TCase {
        const char* Name;
        std::function<void(const std::string& folder, const std::string& file)> Make;
        bool Used;
    } cases[] = {
        {"the user's own", [](const std::string&, const std::string&) {}, true},
        {"a folder every user may write to",
         [](const std::string& folder, const std::string&) {
             // Gives the folder mode 0777.
             fs::permissions(folder, fs::perms::all);
         },
         false},
        {"a file every user may write to",
         [](const std::string&, const std::string& file) {
             // Adds write permission for others on the font file alone.
             fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
         },
         false},
        {"a link to a font elsewhere",
         [](const std::string& folder, const std::string& file) {
             const std::string elsewhere = folder + "../elsewhere.ttf";
             // The font moves up into the test root and a symbolic link takes its old name.
             fs::rename(file, elsewhere);
             fs::create_symlink(elsewhere, file);
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new root for each case keeps one case's changes out of the next.
        const TTestFolder root;
        const std::string file = root.Write("Fonts/planted.ttf", RenamedFont("Reelrunner"));
        c.Make(root.Path() + "Fonts/", file);
        const TFontManager manager(root.Path() + "Fonts/");
        EXPECT_EQ(Contains(manager.AllFonts(), "Reelrunner Sans"), c.Used);
    }
    // No case leaves the font installed once its manager is gone.
    EXPECT_FALSE(Contains(TrueTypeFaceNames(csDefault), "Reelrunner Sans"));
}

// As the report came: another user of the machine makes the fonts folder of a show in a shared
// folder and puts a font in it.
TEST(FontManager, AFontAnotherUserPlantedIsLeftUnread) {
    // Only root can switch the child to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as a second user here";
    const passwd* other = ::getpwnam("nobody");
    if (!other)
        GTEST_SKIP() << "this machine has no user \"nobody\" to plant the font";
    const TTestFolder root;
    const std::string folder = root.Path() + "Fonts";
    // Lets the other user pass through the test root to reach Fonts.
    std::filesystem::permissions(root.Path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), other->pw_uid, other->pw_gid), 0);
    const std::vector<uint8_t> font = RenamedFont("Reelrunner");
    const pid_t child = ::fork();
    if (child == 0) {
        bool written = false;
        // The group is changed first; after setuid to another user the process could no longer
        // change it.
        if (::setgid(other->pw_gid) == 0 && ::setuid(other->pw_uid) == 0) {
            const int fd = ::open((folder + "/planted.ttf").c_str(), O_WRONLY | O_CREAT, 0644);
            written = fd >= 0 && ::write(fd, font.data(), font.size()) == ssize_t(font.size());
        }
        ::_exit(written ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Zero means the child exited with 0, so the font was fully written.
    ASSERT_EQ(status, 0) << "the second user could not write the font";

    const TFontManager manager(folder);
    EXPECT_FALSE(Contains(manager.AllFonts(), "Reelrunner Sans"));
}
