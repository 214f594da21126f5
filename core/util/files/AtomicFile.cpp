#include "core/util/files/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/FolderUtils.h"
#include "core/util/files/PathUtils.h"

namespace {

// Leaves errno at the cause, which callers report in words of their own.
TStatus Failure(const std::string& Path, int Error) {
    TStatus failed = TStatus::Fail(Path + ": " + std::strerror(Error));
    errno = Error;
    return failed;
}

bool SameFile(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

} // namespace

TAtomicFile::~TAtomicFile() {
    Discard();
}

void TAtomicFile::Discard() {
    FStream.reset();
    FStreamFd = -1;
    if (FFolderFd >= 0) {
        if (!FTempName.empty())
            (void)::unlinkat(FFolderFd, FTempName.c_str(), 0);
        // Only the empty file this write made; whatever has since taken its name stays.
        struct stat now {};
        if (FMadeAtEnd && ::fstatat(FFolderFd, FName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(now, FMadeEnd) && now.st_size == 0)
            (void)::unlinkat(FFolderFd, FName.c_str(), 0);
        ::close(FFolderFd);
    }
    FFolderFd = -1;
    FTempName.clear();
    FMadeAtEnd = false;
}

TStatus TAtomicFile::Open(const std::string& Path, std::optional<mode_t> Mode, bool MakeFolders) {
    Discard();
    FName = FileNameOf(Path);
    FFolder = FolderOf(Path, ".");
    if (Path.empty())
        return Failure(Path, ENOENT);
    if (FName.empty() || FName == "." || FName == "..")
        return Failure(Path, EISDIR);
    FFolderFd = ::open(FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (FFolderFd < 0 && errno == ENOENT && MakeFolders) {
        (void)CreateFolderPath(IncludeTrailingSlash(FFolder));
        FFolderFd = ::open(FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (FFolderFd < 0)
        return Failure(Path, errno);
    struct stat target {};
    bool exists = ::fstatat(FFolderFd, FName.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return Failure(Path, errno);
    if (exists && S_ISLNK(target.st_mode)) {
        // The system follows the link, as the user's own open would, with its protections for
        // links in shared folders; a link to a file not yet there makes that file, as such an
        // open makes it, but never a folder on the way.
        int end = ::openat(FFolderFd, FName.c_str(), O_PATH | O_CLOEXEC);
        if (end < 0 && errno == ENOENT) {
            end = ::openat(FFolderFd, FName.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC,
                           0666);
            FMadeAtEnd = end >= 0;
        }
        struct stat opened {};
        if (end < 0 || ::fstat(end, &opened) != 0) {
            const int error = errno;
            if (end >= 0)
                ::close(end);
            return Failure(Path, error);
        }
        // Where the system found the file, to put the new one beside it: the name it gives the
        // file it opened, checked to lead to that file still.
        char found[PATH_MAX];
        const ssize_t length = ::readlink(DescriptorPath(end).c_str(), found, sizeof found - 1);
        const int error = errno;
        ::close(end);
        if (length <= 0)
            return Failure(Path, length < 0 ? error : ENOENT);
        const std::string real(found, size_t(length));
        ::close(FFolderFd);
        FFolder = FolderOf(real, ".");
        FName = FileNameOf(real);
        FFolderFd = ::open(FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (FFolderFd < 0)
            return Failure(Path, errno);
        if (::fstatat(FFolderFd, FName.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(target, opened))
            return TStatus::Fail(Path + ": the file it leads to moved while it was opened");
        FMadeEnd = target;
        exists = !FMadeAtEnd;
    }
    if (exists && S_ISDIR(target.st_mode))
        return Failure(Path, EISDIR);
    // Private until it takes the old file's mode.
    FSetMode = exists && !Mode;
    FMode = target.st_mode & 07777;
    const mode_t created = Mode ? *Mode : FSetMode ? 0600 : 0666;
    // Made afresh under a name no one else holds, never through a link someone put there.
    const std::string title = ExtractFileTitle(FName);
    for (int tries = 0; tries < 10000; ++tries) {
        std::string name = title + (tries == 0 ? "" : "_" + std::to_string(tries - 1)) + ".saving";
        const int fd = ::openat(FFolderFd, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return Failure(IncludeTrailingSlash(FFolder) + name, errno);
        FStream = TFileStream::Adopt(fd, IncludeTrailingSlash(FFolder) + name);
        FStreamFd = fd;
        FTempName = std::move(name);
        return {};
    }
    return Failure(Path, EEXIST);
}

TStatus TAtomicFile::Commit() {
    const std::string target = IncludeTrailingSlash(FFolder) + FName;
    if (!FStream)
        return TStatus::Fail(target + ": nothing to write");
    if (!FStream->Sync() || (FSetMode && ::fchmod(FStreamFd, FMode) != 0))
        return Failure(FStream->Path(), errno);
    FStream.reset();
    FStreamFd = -1;
    if (::renameat(FFolderFd, FTempName.c_str(), FFolderFd, FName.c_str()) != 0)
        return Failure(target, errno);
    FTempName.clear();
    FMadeAtEnd = false;
    return {};
}

TStatus WriteFileAtomically(const std::string& Path, const void* Data, size_t Size) {
    TAtomicFile file;
    if (TStatus opened = file.Open(Path); !opened)
        return opened;
    if (!file.Stream().WriteExact(Data, Size))
        return TStatus::Fail(Path + ": the file could not be written");
    return file.Commit();
}

TStatus WriteOutputFile(const std::string& Path, const void* Bytes, size_t Size) {
    const auto failed = [&Path](const TStatus& status) {
        // The system's reason when there is one: the status may name the file beside the target.
        const int error = errno;
        return TStatus::Fail(fmt::format("cannot write {:?}: {}", Path,
                                         error != 0 ? std::strerror(error) : status.Error()));
    };
    TAtomicFile file;
    errno = 0;
    if (TStatus opened = file.Open(Path); !opened)
        return failed(opened);
    errno = 0;
    if (!file.Stream().WriteExact(Bytes, Size))
        return failed(TStatus::Fail("the file could not be written"));
    errno = 0;
    if (TStatus committed = file.Commit(); !committed)
        return failed(committed);
    return {};
}
