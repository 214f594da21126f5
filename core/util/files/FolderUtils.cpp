/*
 * Creates files and folder chains by path, and deletes folder trees through open descriptors.
 * CreateParts walks the "/"-separated prefixes of a path, calling EnsureFolder for each. Deletion
 * runs DeleteFolder, then DeleteEntries over a readdir stream, then DeleteEntry for each name,
 * then DeleteSubFolder, which recurses back into DeleteEntries. Every name is looked up relative
 * to its parent's descriptor without following links, so a link is removed and never entered.
 */
#include "core/util/files/FolderUtils.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"

namespace {

bool CreateNewFile(const std::string& path) {
    // O_EXCL with O_NOFOLLOW fails when anything, a link included, already has the name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool EnsureFolder(const std::string& folder) {
    // FolderExists follows links, so a link to a folder counts as the folder being there.
    if (FolderExists(folder))
        return true;
    // Another process may have made it since the test above; that is as good.
    return ::mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && FolderExists(folder));
}

// Creates every folder that the prefixes of path up to each "/" after a non-empty part name;
// with includeLast, also the whole path. Stops at the first failure.
bool CreateParts(const std::string& path, bool includeLast) {
    // For "/a/b/c" without includeLast, the empty part before the first "/" is passed over, "/a"
    // and "/a/b" are made, and the last part is left for the caller.
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            if (!includeLast)
                return true;
            slash = path.size();
        }
        if (slash > start && !EnsureFolder(path.substr(0, slash)))
            return false;
        start = slash + 1;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string path) {
    // A lone "/" stays; "a//" becomes "a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Links are passed over because fchmodat would follow them. The wanted bits are added to the ones
// already set, so a folder at 0555 becomes 0755, and a failure is ignored.
void MakeOwnerWritable(int dirFd, const char* name, bool folder) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
        return;
    const mode_t wanted = folder ? S_IRWXU : S_IWUSR;
    if ((st.st_mode & wanted) != wanted)
        ::fchmodat(dirFd, name, (st.st_mode & 07777) | wanted, 0);
}

// Declared ahead because DeleteSubFolder and DeleteEntries call each other.
bool DeleteEntries(int dirFd, bool resetAttributes, bool stopOnError);

// Deletes the sub-folder name of dirFd with everything in it, never through a link.
bool DeleteSubFolder(int dirFd, const char* name, bool resetAttributes, bool stopOnError) {
    if (resetAttributes)
        MakeOwnerWritable(dirFd, name, true);
    // If a link or a non-folder has taken the name since the caller's fstatat, this open fails and
    // the entry counts as not deleted.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = DeleteEntries(fd, resetAttributes, stopOnError);
    // The folder itself goes only when all its entries went; DeleteEntries has already closed fd.
    return emptied && ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

bool DeleteEntry(int dirFd, const char* name, bool resetAttributes, bool stopOnError) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return DeleteSubFolder(dirFd, name, resetAttributes, stopOnError);
    if (resetAttributes)
        MakeOwnerWritable(dirFd, name, false);
    return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT;
}

// Deletes every entry of the folder open as dirFd; takes over and closes dirFd.
bool DeleteEntries(int dirFd, bool resetAttributes, bool stopOnError) {
    // fdopendir takes over the descriptor, and closedir releases it; when fdopendir fails, it is
    // closed here instead.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // dirFd still serves as the parent for the *at calls while the DIR stream owns it.
        if (!DeleteEntry(dirFd, entry->d_name, resetAttributes, stopOnError)) {
            ok = false;
            if (stopOnError)
                break;
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

bool ForceCreateFile(const std::string& path) {
    // The parent folders are created only after a first attempt fails with something other than
    // EEXIST; EEXIST means another process made the file meanwhile, which fails the call.
    if (path.empty() || EntryExists(path))
        return false;
    if (CreateNewFile(path))
        return true;
    return errno != EEXIST && CreateParts(path, false) && CreateNewFile(path);
}

bool CreateFolderPath(const std::string& folderPath) {
    if (folderPath.empty() || FolderExists(folderPath))
        return false;
    return CreateParts(folderPath, true);
}

bool DeleteFolder(const std::string& folder, bool resetAttributes, bool stopOnError,
                  bool removeFolder) {
    const std::string path = WithoutTrailingSlashes(folder);
    struct stat st {};
    if (path.empty())
        return true;
    // ENOENT or ENOTDIR means there is no folder at the path, which counts as success.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (S_ISLNK(st.st_mode)) {
        // A link that does not lead to a folder is left alone; one that does is unlinked itself,
        // and its target is never emptied.
        if (!FolderExists(path))
            return true;
        return !removeFolder || ::unlink(path.c_str()) == 0;
    }
    if (!S_ISDIR(st.st_mode))
        return true;
    // O_NOFOLLOW refuses a link swapped in after the lstat above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || !DeleteEntries(fd, resetAttributes, stopOnError))
        return false;
    return !removeFolder || ::rmdir(path.c_str()) == 0;
}
