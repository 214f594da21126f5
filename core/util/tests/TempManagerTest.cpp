/*
 * Tests the private temporary folder and TTempManager: the folder is owner-only, new names count
 * up from 1 with the extension given, ClearFiles deletes the files and restarts the count,
 * SafeExtension drops extensions that could leave the folder, and RemoveTree removes a link
 * without entering it.
 */
#include "core/util/FileSystem.h"
#include "core/util/Stream.h"
#include "core/util/TempManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(TempManager, FolderIsPrivateAndNamesAreNumbered) {
    const std::string folder = GetTempFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // 0700 means no access for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TTempManager manager;
    EXPECT_EQ(manager.AddFile(".png"), folder + "1.png");
    EXPECT_EQ(manager.AddFile(".png"), folder + "2.png");
    const std::string third = manager.AddFile(".wav");
    ASSERT_TRUE(WriteWholeFile(third, "x", 1));
    manager.ClearFiles();
    EXPECT_FALSE(FileExists(third));
    // After ClearFiles the numbering starts again at 1.
    EXPECT_EQ(manager.AddFile(".png"), folder + "1.png");
}

TEST(TempManager, ExtensionsFromOutsideCannotLeaveTheFolder) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A missing dot is added; a separator, a space, non-ASCII letters, a lone dot or an overlong
    // extension all give no extension at all.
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
    // The link points at the temp folder itself, where outside lives; following it would delete
    // outside.
    ASSERT_EQ(::symlink(GetTempFolder().c_str(), (tree + "/link").c_str()), 0);
    EXPECT_TRUE(RemoveTree(tree));
    EXPECT_FALSE(FolderExists(tree));
    EXPECT_TRUE(FileExists(outside));
}
