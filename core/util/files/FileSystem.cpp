/*
 * Small wrappers over stat, lstat, readlink, getcwd and openat, plus path helpers that work on the
 * text alone. OpenRegularFile is the one helper that decides by the opened descriptor rather than
 * by the name.
 */
#include "core/util/files/FileSystem.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FolderUtils.h"

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts here, while EntryExists below uses
    // lstat and counts even a dangling link.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveTree(const std::string& path) {
    return DeleteFolder(path, false, false, true);
}

std::string GetProgramFileName() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the length it returns; a failure
    // gives "".
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string GetProgramFolder() {
    // A program path without "/" gives "." and so "./".
    return IncludeTrailingSlash(FolderOf(GetProgramFileName(), "."));
}

std::string IncludeTrailingSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

std::string AbsolutePath(const std::string& path) {
    char cwd[PATH_MAX];
    if (path.empty() || path[0] == '/' || !::getcwd(cwd, sizeof cwd))
        return path;
    return IncludeTrailingSlash(cwd) + path;
}

std::string FolderOf(std::string_view path, std::string_view bare) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(bare);
    // For "/a" the slash is at 0 and the result is "/"; for "a/b/c" the result is "a/b".
    return std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

std::string FileNameOf(std::string_view path, TPathSeparators separators) {
    // With psStored, "dir\\x.png" gives "x.png"; with psDisk the same text is one whole name.
    const size_t slash = path.find_last_of(separators == psStored ? "/\\" : "/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

int OpenRegularFile(int folder, const std::string& name, int flags, struct stat& status) {
    status = {};
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer before fstat can refuse it.
    const int fd = ::openat(folder, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const bool known = ::fstat(fd, &status) == 0;
    if (known && S_ISREG(status.st_mode))
        return fd;
    // close may change errno, so the cause is kept first and restored after; 0 means the open
    // worked but the file is of the wrong kind.
    const int error = known ? 0 : errno;
    ::close(fd);
    errno = error;
    return -1;
}
