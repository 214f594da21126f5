/*
 * Checks two helpers of the file layer: how a path splits into its name and folder, and how
 * OpenRegularFile opens an entry and reports what it found. In each table-driven loop the path or
 * name rides along in the failure message, so a failing row names itself.
 */
#include "core/util/files/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/TestSupport.h"

TEST(FileSystem, TheNameAndTheFolderOfAPath) {
    struct TCase {
        const char* Path;
        const char* Name;       // on the disk: only "/" separates
        const char* StoredName; // as a project stores it: "\\" separates too
        const char* Folder;
    };
    // Worked row: "music/old\\track.mp3" splits at the last "/" on disk, giving the name
    // "old\\track.mp3" and the folder "music". In the stored form "\\" also separates, giving
    // "track.mp3". FolderOf splits at "/" only, so "photos\\" has no folder. A leading "/" leaves
    // "/" as the folder rather than "", and a trailing "/" gives an empty name and a folder
    // without the slash.
    const TCase cases[] = {
        {"", "", "", ""},
        {"a.txt", "a.txt", "a.txt", ""},
        {"a/b/c.txt", "c.txt", "c.txt", "a/b"},
        {"/c.txt", "c.txt", "c.txt", "/"},
        {"a/b/", "", "", "a/b"},
        {"/", "", "", "/"},
        {"a\\b.txt", "a\\b.txt", "b.txt", ""},
        {"c:\\shows\\v1.2\\photo.jpg", "c:\\shows\\v1.2\\photo.jpg", "photo.jpg", ""},
        {"templates\\frames/f.png", "f.png", "f.png", "templates\\frames"},
        {"music/old\\track.mp3", "old\\track.mp3", "track.mp3", "music"},
        {"photos\\", "photos\\", "", ""},
        {"\\", "\\", "", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FileNameOf(c.Path), c.Name) << c.Path;
        EXPECT_EQ(FileNameOf(c.Path, psStored), c.StoredName) << c.Path;
        EXPECT_EQ(FolderOf(c.Path), c.Folder) << c.Path;
    }
}

TEST(FileSystem, OpenRegularFileKeepsOnlyARegularFileAndNeverWaitsOnAPipe) {
    TTestFolder folder;
    folder.Write("file.txt", "text");
    ASSERT_EQ(::mkdir((folder.Path() + "folder").c_str(), 0700), 0);
    // No writer ever opens it: a blocking open for reading would wait for ever.
    ASSERT_EQ(::mkfifo((folder.Path() + "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("file.txt", (folder.Path() + "link").c_str()), 0);
    // A folder descriptor lets the rows name entries relative to it; the AT_FDCWD rows give whole
    // paths instead.
    const int dir = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);

    struct TCase {
        int Folder;
        std::string Name;
        int Flags;
        int Error;   // errno when nothing is opened
        mode_t Kind; // what was found
    };
    // Only a regular file yields a descriptor. A folder or pipe opened for reading and a device
    // still fill status, so the caller learns their kind. A link is followed unless O_NOFOLLOW,
    // which fails with ELOOP. O_RDWR on a folder fails with EISDIR and leaves status zeroed.
    const TCase cases[] = {
        {AT_FDCWD, folder.Path() + "file.txt", O_RDONLY, 0, S_IFREG},
        {dir, "file.txt", O_RDWR, 0, S_IFREG},
        {dir, "link", O_RDONLY, 0, S_IFREG},
        {dir, "link", O_RDONLY | O_NOFOLLOW, ELOOP, 0},
        {dir, "folder", O_RDONLY, 0, S_IFDIR},
        {dir, "folder", O_RDWR, EISDIR, 0},
        {dir, "pipe", O_RDONLY, 0, S_IFIFO},
        {AT_FDCWD, "/dev/null", O_RDONLY, 0, S_IFCHR},
        {dir, "missing", O_RDONLY, ENOENT, 0},
        {AT_FDCWD, "", O_RDONLY, ENOENT, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name + " " + std::to_string(c.Flags));
        struct stat status {};
        // -1 is no real errno, so a failure that leaves errno unset cannot match any expected code
        // by chance.
        errno = -1;
        const int fd = OpenRegularFile(c.Folder, c.Name, c.Flags, status);
        EXPECT_EQ(status.st_mode & S_IFMT, c.Kind);
        if (c.Kind == S_IFREG) {
            EXPECT_GE(fd, 0);
            // No row asks for O_CLOEXEC, yet every returned descriptor must carry close-on-exec.
            EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
            // EXPECT_GE does not stop the loop, so this guard keeps close away from -1.
            if (fd >= 0)
                ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.Error);
        }
    }
    ::close(dir);
}
