#include "core/util/programs/InstalledProgram.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The user's private group: named as the user, the user's own, with no other member.
bool IsPrivateGroup(gid_t Gid) {
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* foundUser = nullptr;
    if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size() / 2, &foundUser) != 0 ||
        !foundUser || user.pw_gid != Gid)
        return false;
    struct group entry {};
    struct group* foundGroup = nullptr;
    return ::getgrgid_r(Gid, &entry, buffer.data() + buffer.size() / 2, buffer.size() / 2,
                        &foundGroup) == 0 &&
           foundGroup && std::strcmp(entry.gr_name, user.pw_name) == 0 &&
           (!entry.gr_mem || !entry.gr_mem[0]);
}

// Why someone other than the user and root could change what St describes; empty when no one
// can.
std::string ForeignWriter(const struct stat& St) {
    if (St.st_uid != ::geteuid() && St.st_uid != 0)
        return "it belongs to another user";
    if (St.st_mode & S_IWOTH)
        return "every user may write to it";
    if ((St.st_mode & S_IWGRP) && !IsPrivateGroup(St.st_gid))
        return "its group may write to it";
    return "";
}

std::string AbsolutePath(const std::string& Path) {
    char cwd[PATH_MAX];
    if (Path.empty() || Path[0] == '/' || !::getcwd(cwd, sizeof cwd))
        return Path;
    return std::string(cwd) + "/" + Path;
}

} // namespace

TResult<TInstalledProgram> TInstalledProgram::Open(const std::string& File, bool* Missing) {
    using TOpened = TResult<TInstalledProgram>;
    if (Missing)
        *Missing = false;
    const std::string path = AbsolutePath(File);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    const auto failed = [&](int Error) {
        if (Missing)
            *Missing = Error == ENOENT || Error == ENOTDIR;
        return TOpened::Fail(Error == ELOOP ? "it is a symbolic link" : std::strerror(Error));
    };
    // The file is looked up in the folder that is checked, so neither can be swapped between.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return failed(errno);
    TInstalledProgram program;
    program.FFd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    const int openError = errno;
    struct stat folderStat {
    }, fileStat{};
    const bool folderKnown = ::fstat(dir, &folderStat) == 0;
    ::close(dir);
    if (program.FFd < 0)
        return failed(openError);
    if (!folderKnown || ::fstat(program.FFd, &fileStat) != 0)
        return failed(errno);
    if (!S_ISREG(fileStat.st_mode))
        return TOpened::Fail("it is not a regular file");
    if (const std::string why = ForeignWriter(folderStat); !why.empty())
        return TOpened::Fail("its folder " + folder + " is not safe: " + why);
    if (const std::string why = ForeignWriter(fileStat); !why.empty())
        return TOpened::Fail(why);
    program.FPath = "/proc/self/fd/" + std::to_string(program.FFd);
    return program;
}

TInstalledProgram::~TInstalledProgram() {
    Close();
}

TInstalledProgram::TInstalledProgram(TInstalledProgram&& Other) noexcept
    : FFd(std::exchange(Other.FFd, -1)), FPath(std::exchange(Other.FPath, {})) {}

TInstalledProgram& TInstalledProgram::operator=(TInstalledProgram&& Other) noexcept {
    if (this != &Other) {
        Close();
        FFd = std::exchange(Other.FFd, -1);
        FPath = std::exchange(Other.FPath, {});
    }
    return *this;
}

void TInstalledProgram::Close() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FPath.clear();
}
