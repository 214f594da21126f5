#include "core/util/files/FileIdentity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
        return TOpened::Fail(errno != 0            ? std::strerror(errno)
                             : S_ISDIR(st.st_mode) ? "is a folder"
                                                   : "is not a regular file");
    // The descriptor's own name in the system reopens exactly the file it holds.
    auto stream = TFileStream::Open(DescriptorPath(fd), TFileStream::TMode::Read);
    ::close(fd);
    if (!stream)
        return TOpened::Fail(stream.Error());
    return TIdentifiedFile{std::move(*stream), TFileIdentity{st.st_dev, st.st_ino}};
}
