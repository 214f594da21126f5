#include "core/util/files/TempManager.h"
#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"
#include "core/util/files/StreamStrings.h"
#include "tests/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The child process of the test below works in this folder of the user's, which holds a picture
// under the name the manager would give its first temporary file.
std::string GUserFolder;
constexpr std::string_view KUserPicture = "the user's own picture";

// Registered before the manager exists, so it runs after the manager's clean-up at exit.
void ReportTheUsersPicture() {
    auto bytes = ReadWholeFile(GUserFolder + "1.png");
    const bool kept = bytes && std::string(bytes->begin(), bytes->end()) == KUserPicture;
    (void)RemoveTree(GUserFolder);
    std::fputs(kept ? "picture kept\n" : "picture lost\n", stderr);
}

// A fresh process whose private folder cannot be made: nothing may be written anywhere, and the
// exit must not delete the user's file.
[[noreturn]] void RunWithoutATemporaryFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/rrtest-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::exit(2);
    GUserFolder = pattern + "/";
    if (!WriteWholeFile(GUserFolder + "1.png", KUserPicture.data(), KUserPicture.size()) ||
        ::chdir(GUserFolder.c_str()) != 0)
        std::exit(2);
    ::setenv("TMPDIR", (GUserFolder + "missing").c_str(), 1);
    std::atexit(ReportTheUsersPicture);

    bool ok = GetTempFolder().empty();
    TMemoryStream record(Concat({StringBytes("photo.png"), Int64Bytes(5), Bytes("bytes")}));
    std::string path;
    ok = !ReadEmbeddedFile(record, path) && path == "photo.png" && ok;
    ok = TempManager().AddFile(".png").empty() && TempManager().FilesList().empty() && ok;
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(TempManager, FolderIsPrivateAndNamesAreNumbered) {
    const std::string folder = GetTempFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TTempManager manager;
    EXPECT_EQ(manager.AddFile(".png"), folder + "1.png");
    EXPECT_EQ(manager.AddFile(".png"), folder + "2.png");
    const std::string third = manager.AddFile(".wav");
    ASSERT_TRUE(WriteWholeFile(third, "x", 1));
    manager.ClearFiles();
    EXPECT_FALSE(FileExists(third));
    EXPECT_EQ(manager.AddFile(".png"), folder + "1.png");
}

TEST(TempManager, ExtensionsFromOutsideCannotLeaveTheFolder) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{".jpg", ".jpg"}, {"JPEG", ".JPEG"}, {".mp3", ".mp3"}, {"", ""},
                          {".", ""},        {"./../x", ""},    {".a/b", ""},     {".123456789", ""},
                          {".фото", ""},    {".j pg", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(SafeExtension(c.in), c.out) << c.in;
}

TEST(TempManager, RemoveTreeDoesNotFollowLinks) {
    TTempManager manager;
    const std::string outside = manager.AddFile(".keep");
    ASSERT_TRUE(WriteWholeFile(outside, "k", 1));
    const std::string tree = GetTempFolder() + "tree";
    ASSERT_EQ(::mkdir(tree.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((tree + "/sub").c_str(), 0700), 0);
    ASSERT_TRUE(WriteWholeFile(tree + "/sub/f", "f", 1));
    ASSERT_EQ(::symlink(GetTempFolder().c_str(), (tree + "/link").c_str()), 0);
    EXPECT_TRUE(RemoveTree(tree));
    EXPECT_FALSE(FolderExists(tree));
    EXPECT_TRUE(FileExists(outside));
}

TEST(TempManager, WithoutAPrivateFolderNothingIsWritten) {
    // A process of its own, so that its private folder is made (or not) afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutATemporaryFolder(), ::testing::ExitedWithCode(0), "picture kept");
}

TEST(TempManager, ARemovedFolderIsMadeAgainPrivate) {
    TTempManager manager;
    const std::string folder = GetTempFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(RemoveTree(folder));
    const mode_t mask = ::umask(0); // the folder's own mode shows, not the mask's
    const std::string path = manager.AddFile(".png");
    ::umask(mask);
    EXPECT_EQ(path, folder + "1.png");
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(GetTempFolder(), folder);

    // Anything else found under the name, such as a link planted there, is not used.
    TTestFolder elsewhere;
    std::string bare = folder;
    bare.pop_back();
    ASSERT_TRUE(RemoveTree(folder));
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), bare.c_str()), 0);
    EXPECT_EQ(manager.AddFile(".png"), "");
    EXPECT_EQ(GetTempFolder(), "");
    ASSERT_EQ(::unlink(bare.c_str()), 0);
    EXPECT_EQ(GetTempFolder(), folder);
}
