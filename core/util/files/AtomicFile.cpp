/*
 * Writes a file by replacing it whole. Open walks to the target's folder and keeps that folder
 * open, checks what stands under the target's name, and creates a new temporary file beside it
 * under a name no one holds. The caller writes through Stream, and Commit syncs that file, gives
 * it the old file's mode and renames it over the target within the same open folder. Discard runs
 * at the start of Open and in the destructor, and removes any temporary that Commit did not
 * rename. WriteOutputFile clears errno before each step, so WriteFailureReason can tell a system
 * cause from the file's own.
 */
#include "core/util/files/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/files/PathWalk.h"

namespace {

// Leaves errno at the cause, which callers report in words of their own.
TStatus Failure(const std::string& Path, int Error) {
    TStatus failed = TStatus::Fail(Path + ": " + std::strerror(Error));
    // errno is set only after the message is built, since building it may itself change errno.
    errno = Error;
    return failed;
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
        ::close(FFolderFd);
    }
    FFolderFd = -1;
    FTempName.clear();
}

TStatus TAtomicFile::Open(const std::string& Path, std::optional<mode_t> Mode, bool MakeFolders) {
    // A second Open on the same object first drops an earlier temporary that was never committed,
    // along with its folder descriptor.
    Discard();
    auto place = WalkToFile(Path, true, MakeFolders);
    if (!place) {
        // Kept before the message is built and restored after, so the caller sees the walk's own
        // cause.
        const int error = errno;
        TStatus failed = TStatus::Fail(Path + ": " + place.Error());
        errno = error;
        return failed;
    }
    // From here the folder descriptor belongs to this object, and Discard closes it on every later
    // return, failures included.
    FFolderFd = place->Folder;
    FFolder = place->Shown.empty() ? "." : place->Shown;
    FName = place->Name;
    struct stat target {};
    // Looked at without following a link, so a link still standing under this name counts as no
    // regular file.
    const bool exists = ::fstatat(FFolderFd, FName.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return Failure(Path, errno);
    if (exists && S_ISDIR(target.st_mode))
        return Failure(Path, EISDIR);
    // A device, a pipe or a socket is no file's content: replacing its name would take it away.
    if (exists && !S_ISREG(target.st_mode)) {
        TStatus failed = TStatus::Fail(Path + ": " + KNotRegularFile);
        // errno 0 marks the cause as the file's own, so WriteFailureReason reports the status text
        // instead of a stale system reason.
        errno = 0;
        return failed;
    }
    // A replaced file keeps its mode; the new one is private until it takes it.
    FSetMode = exists;
    FMode = target.st_mode & 07777;
    // The umask still applies: Mode 0644 under umask 022 gives 0644, and no Mode under umask 022
    // gives 0644 from 0666.
    const mode_t created = exists ? 0600 : Mode.value_or(0666);
    // Made afresh under a name no one else holds, never through a link someone put there.
    const std::string title = ExtractFileTitle(FName);
    for (int tries = 0; tries < 10000; ++tries) {
        // For the title "photo" the names tried are "photo.saving", then "photo_0.saving",
        // "photo_1.saving" and so on.
        std::string name = title + (tries == 0 ? "" : "_" + std::to_string(tries - 1)) + ".saving";
        // O_EXCL with O_NOFOLLOW fails on any name already taken, a link included, so such a name
        // is passed over and never opened.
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
    // Sync comes before the rename so the target never names content that is not yet on the disk.
    if (!FStream->Sync() || (FSetMode && ::fchmod(FStreamFd, FMode) != 0))
        return Failure(FStream->Path(), errno);
    FStream.reset();
    FStreamFd = -1;
    // Both names are relative to the one folder descriptor, so the rename replaces the target in a
    // single step. On failure FTempName stays set, and Discard removes the temporary.
    if (::renameat(FFolderFd, FTempName.c_str(), FFolderFd, FName.c_str()) != 0)
        return Failure(target, errno);
    // Cleared so that Discard later removes nothing under a name the new file no longer has.
    FTempName.clear();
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

std::string WriteFailureReason(const std::string& Path, const TStatus& Failed) {
    // The system's reason when there is one: the status may name the file beside the target.
    if (errno != 0)
        return std::strerror(errno);
    const std::string& text = Failed.Error();
    // With Path "a.txt", the text "a.txt: is not a regular file" gives "is not a regular file"; a
    // status that names the temporary keeps its whole text.
    return text.starts_with(Path + ": ") ? text.substr(Path.size() + 2) : text;
}

TStatus WriteOutputFile(const std::string& Path, const void* Bytes, size_t Size) {
    const auto failed = [&Path](const TStatus& status) {
        return TStatus::Fail(
            fmt::format("cannot write {:?}: {}", Path, WriteFailureReason(Path, status)));
    };
    TAtomicFile file;
    // Cleared before each step so a reason left over from earlier calls is never reported as this
    // failure's cause.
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
