#include "core/util/files/FileIdentity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/Stream.h"

std::optional<TFileIdentity> IdentityOf(int Fd) {
    struct stat st {};
    if (Fd < 0 || ::fstat(Fd, &st) != 0)
        return std::nullopt;
    return TFileIdentity{st.st_dev, st.st_ino};
}

namespace {

// The system's link to a running program leads to the file it runs, not to whatever its name
// leads to now.
std::optional<TFileIdentity> ProgramIdentity(const std::string& Link) {
    const int fd = ::open(Link.c_str(), O_RDONLY | O_CLOEXEC);
    const std::optional<TFileIdentity> identity = IdentityOf(fd);
    if (fd >= 0)
        ::close(fd);
    return identity;
}

// Why OpenRegularFile gave no descriptor, from what it left in errno and Status.
const char* NotOpenedReason(const struct stat& Status) {
    return errno != 0                ? std::strerror(errno)
           : S_ISDIR(Status.st_mode) ? "is a folder"
                                     : "is not a regular file";
}

} // namespace

std::optional<TFileIdentity> RunningProgramIdentity() {
    return ProgramIdentity("/proc/self/exe");
}

std::optional<TFileIdentity> ProgramIdentityOf(pid_t Pid) {
    return ProgramIdentity("/proc/" + std::to_string(Pid) + "/exe");
}

TResult<TIdentifiedFile> OpenIdentifiedFile(const std::string& Path) {
    using TOpened = TResult<TIdentifiedFile>;
    struct stat st {};
    const int fd = OpenRegularFile(AT_FDCWD, Path, O_RDONLY, st);
    if (fd < 0)
        return TOpened::Fail(NotOpenedReason(st));
    // The descriptor's own name in the system reopens exactly the file it holds.
    auto stream = TFileStream::Open(DescriptorPath(fd), TFileStream::TMode::Read);
    ::close(fd);
    if (!stream)
        return TOpened::Fail(stream.Error());
    return TIdentifiedFile{std::move(*stream), TFileIdentity{st.st_dev, st.st_ino}};
}

TOpenedFiles::~TOpenedFiles() {
    for (const auto& [path, kept] : FKept)
        ::close(kept.Fd);
}

TResult<TFileIdentity> TOpenedFiles::Add(const std::string& Path) {
    if (const auto kept = FKept.find(Path); kept != FKept.end())
        return kept->second.Identity;
    struct stat st {};
    int fd = OpenRegularFile(AT_FDCWD, Path, O_RDONLY, st);
    // A show of a few thousand photos keeps more files open than a process may by default.
    if (rlimit limit{}; fd < 0 && errno == EMFILE && ::getrlimit(RLIMIT_NOFILE, &limit) == 0 &&
                        limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
            fd = OpenRegularFile(AT_FDCWD, Path, O_RDONLY, st);
    }
    if (fd < 0)
        return TResult<TFileIdentity>::Fail(NotOpenedReason(st));
    const TFileIdentity identity{st.st_dev, st.st_ino};
    FKept.emplace(Path, TKept{fd, identity});
    return identity;
}

std::string TOpenedFiles::ReadPath(const std::string& Path) const {
    const auto kept = FKept.find(Path);
    return kept == FKept.end() ? Path : DescriptorPath(kept->second.Fd);
}
