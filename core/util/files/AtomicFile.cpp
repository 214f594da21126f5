#include "core/util/files/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <sys/stat.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/FolderUtils.h"
#include "core/util/files/PathUtils.h"

namespace {

TStatus Failure(const std::string& Path, int Error) {
    return TStatus::Fail(Path + ": " + std::strerror(Error));
}

} // namespace

TAtomicFile::~TAtomicFile() {
    Discard();
}

void TAtomicFile::Discard() {
    FStream.reset();
    if (!FTemp.empty())
        std::remove(FTemp.c_str());
    FTemp.clear();
}

TStatus TAtomicFile::Open(const std::string& Path) {
    Discard();
    FTarget = FollowLinks(Path);
    if (FTarget.empty())
        return Failure(Path, ELOOP);
    const std::string folder = IncludeTrailingSlash(FolderOf(FTarget, "."));
    if (!FolderExists(folder))
        (void)CreateFolderPath(folder);
    struct stat existing {};
    FReplacing = ::stat(FTarget.c_str(), &existing) == 0;
    if (FReplacing && S_ISDIR(existing.st_mode))
        return TStatus::Fail(Path + ": is a folder");
    FMode = existing.st_mode & 07777;
    const std::string temp = UniqueFileName(folder, ExtractFileTitle(FTarget), ".saving");
    if (temp.empty())
        return Failure(Path, EEXIST);
    // Private until it takes the old file's mode.
    auto stream =
        TFileStream::Open(temp, TFileStream::TMode::CreateExclusive, FReplacing ? 0600 : 0666);
    if (!stream)
        return TStatus::Fail(stream.Error());
    FTemp = temp;
    FStream = std::move(stream.Value());
    return {};
}

TStatus TAtomicFile::Commit() {
    if (!FStream)
        return TStatus::Fail(FTarget + ": nothing to write");
    if (!FStream->Sync())
        return Failure(FTemp, errno);
    FStream.reset();
    if (FReplacing && ::chmod(FTemp.c_str(), FMode) != 0)
        return Failure(FTemp, errno);
    if (std::rename(FTemp.c_str(), FTarget.c_str()) != 0)
        return Failure(FTarget, errno);
    FTemp.clear();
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
