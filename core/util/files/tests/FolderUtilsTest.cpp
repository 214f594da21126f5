#include "core/util/files/FolderUtils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "tests/TestSupport.h"

namespace {

// Marks a file immutable so that nobody, not even root, can delete it; undone on destruction.
class TLockedFile {
  public:
    explicit TLockedFile(const std::string& path) : FPath(path) { FLocked = SetImmutable(true); }
    ~TLockedFile() {
        if (FLocked)
            SetImmutable(false);
    }
    bool Locked() const { return FLocked; }

  private:
    bool SetImmutable(bool on) {
        const int fd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    std::string FPath;
    bool FLocked = false;
};

} // namespace

TEST(FolderUtils, ForceCreateFileMakesMissingFolders) {
    TTestFolder folder;
    const std::string path = folder.Path() + "a/b:c//d/file.txt"; // ":" is an ordinary character
    EXPECT_TRUE(ForceCreateFile(path));
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(ForceCreateFile(path));
    // An existing link is never followed to create its target.
    const std::string target = folder.Path() + "target";
    ASSERT_EQ(::symlink(target.c_str(), (folder.Path() + "link").c_str()), 0);
    EXPECT_FALSE(ForceCreateFile(folder.Path() + "link"));
    EXPECT_FALSE(EntryExists(target));
    // A file where a folder should be.
    folder.Write("plain", "x");
    EXPECT_FALSE(ForceCreateFile(folder.Path() + "plain/file.txt"));
}

TEST(FolderUtils, CreateFolderPath) {
    TTestFolder folder;
    EXPECT_TRUE(CreateFolderPath(folder.Path() + "x/y/z/"));
    EXPECT_TRUE(FolderExists(folder.Path() + "x/y/z"));
    EXPECT_FALSE(CreateFolderPath(folder.Path() + "x/y")); // exists already
    EXPECT_FALSE(CreateFolderPath(""));
    folder.Write("plain", "x");
    EXPECT_FALSE(CreateFolderPath(folder.Path() + "plain/sub"));
}

TEST(FolderUtils, DeleteFolderRemovesTreeButNotLinkTargets) {
    TTestFolder folder;
    const std::string outside = folder.Write("outside/keep.txt", "k");
    const std::string tree = folder.Path() + "tree";
    folder.Write("tree/a.txt", "a");
    folder.Write("tree/sub/deeper/b.txt", "b");
    ASSERT_EQ(::symlink((folder.Path() + "outside").c_str(), (tree + "/sub/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (tree + "/filelink").c_str()), 0);
    ASSERT_EQ(::chmod((tree + "/sub/deeper").c_str(), 0500), 0);

    EXPECT_TRUE(DeleteFolder(tree + "/", true, true, false));
    EXPECT_TRUE(FolderExists(tree));
    EXPECT_FALSE(EntryExists(tree + "/sub"));
    EXPECT_TRUE(FileExists(outside));

    EXPECT_TRUE(DeleteFolder(tree, false, true, true));
    EXPECT_FALSE(EntryExists(tree));
    EXPECT_TRUE(DeleteFolder(tree, false, true, true)); // nothing there

    // A link given as the folder is removed itself, never emptied.
    const std::string link = folder.Path() + "link";
    ASSERT_EQ(::symlink((folder.Path() + "outside").c_str(), link.c_str()), 0);
    EXPECT_TRUE(DeleteFolder(link, false, true, false));
    EXPECT_TRUE(EntryExists(link));
    EXPECT_TRUE(DeleteFolder(link, false, true, true));
    EXPECT_FALSE(EntryExists(link));
    EXPECT_TRUE(FileExists(outside));
}

TEST(FolderUtils, DeleteFolderReportsAnyFailedEntry) {
    TTestFolder folder;
    const std::string tree = folder.Path() + "tree";
    const std::string locked = folder.Write("tree/sub/locked.txt", "l");
    // Siblings on both sides of the failing one in whatever order the folder lists them.
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        folder.Write(std::string("tree/") + name + ".txt", name);
    TLockedFile lock(locked);
    if (!lock.Locked())
        GTEST_SKIP() << "the file system or the user cannot mark files immutable";

    // Without stopOnError every entry is tried, and one failure makes the whole result false,
    // also when a later entry succeeds.
    EXPECT_FALSE(DeleteFolder(tree, false, false, false));
    EXPECT_FALSE(EntryExists(tree + "/a.txt"));
    EXPECT_FALSE(EntryExists(tree + "/h.txt"));
    EXPECT_TRUE(FileExists(locked));

    EXPECT_FALSE(DeleteFolder(tree, false, true, true));
    EXPECT_TRUE(FileExists(locked));
}
