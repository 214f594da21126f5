/*
 * Small POSIX file helpers. The existence checks use stat, which follows links. RemoveTree trims
 * trailing slashes, treats a missing path as done, and hands the rest to RemoveAt. RemoveAt works
 * relative to directory descriptors and recurses into each folder. The program paths come from the
 * /proc/self/exe link.
 */
#include "core/util/FileSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

// Removes the contents of the folder open as dirFd, then the folder itself from parentFd.
bool RemoveAt(int parentFd, const char* name) {
    // An unlink is tried first. A folder makes it fail with EISDIR or EPERM, and only those errors
    // lead on to emptying it. ENOENT counts as success because the entry is already gone.
    if (::unlinkat(parentFd, name, 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return errno == ENOENT;
    // O_NOFOLLOW means a link is never entered; links are removed by the unlink above.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // Removal goes on after a failed entry so that as much as possible is deleted, but ok
        // stays false.
        ok = RemoveAt(fd, entry->d_name) && ok;
    }
    ::closedir(dir);
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveTree(const std::string& path) {
    std::string trimmed = path;
    // Trailing slashes are trimmed, but a lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    struct stat st {};
    if (::lstat(trimmed.c_str(), &st) != 0)
        return errno == ENOENT;
    return RemoveAt(AT_FDCWD, trimmed.c_str());
}

std::string GetProgramFileName() {
    char buffer[PATH_MAX];
    // One byte is left free in the buffer. The result is built from n because readlink does not
    // terminate the string; failure gives an empty string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string GetProgramFolder() {
    const std::string file = GetProgramFileName();
    const size_t slash = file.rfind('/');
    // For example, "/opt/app/bin" gives "/opt/app/". A path with no slash gives "./".
    return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

std::string IncludeTrailingSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}
