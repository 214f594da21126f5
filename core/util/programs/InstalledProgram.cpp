#include "core/util/programs/InstalledProgram.h"

#include "core/util/files/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Whether a user other than this one and root has Gid as the primary group. The whole user
// database is walked (its enumeration is one per process, hence the lock); a database that cannot
// be walked to its end counts as having such a user.
bool OthersHavePrimaryGroup(gid_t Gid) {
    static std::mutex walking;
    const std::lock_guard lock(walking);
    std::vector<char> buffer(16384);
    bool others = false;
    ::setpwent();
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (size_t{1} << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found) {
            others = error != 0 && error != ENOENT;
            break;
        }
        if (entry.pw_gid == Gid && entry.pw_uid != ::geteuid() && entry.pw_uid != 0) {
            others = true;
            break;
        }
    }
    ::endpwent();
    return others;
}

// The user's private group: named as the user, the user's own, with no other member, listed or
// by primary group.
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
           (!entry.gr_mem || !entry.gr_mem[0]) && !OthersHavePrimaryGroup(Gid);
}

// Why the access list of the file or folder open at Fd lets someone other than the user and
// root write to it; empty when it has none or it grants no one else. The mode bits show the
// owning group and everyone else; only the named users and groups are the list's own, and the
// mask bounds what they get.
std::string AccessListWriter(int Fd) {
    constexpr const char* KName = "system.posix_acl_access";
    std::vector<uint8_t> list;
    for (;;) {
        const ssize_t size = ::fgetxattr(Fd, KName, nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP ? "" : "its access list cannot be read";
        list.resize(size_t(size));
        const ssize_t got = ::fgetxattr(Fd, KName, list.data(), list.size());
        if (got >= 0) {
            list.resize(size_t(got));
            break;
        }
        // A list that grew since its size was asked is asked for again.
        if (errno != ERANGE)
            return "its access list cannot be read";
    }
    posix_acl_xattr_header header{};
    const size_t entrySize = sizeof(posix_acl_xattr_entry);
    if (list.size() < sizeof header || (list.size() - sizeof header) % entrySize != 0)
        return "its access list cannot be read";
    std::memcpy(&header, list.data(), sizeof header);
    if (le32toh(header.a_version) != POSIX_ACL_XATTR_VERSION)
        return "its access list cannot be read";
    std::vector<posix_acl_xattr_entry> entries((list.size() - sizeof header) / entrySize);
    std::memcpy(entries.data(), list.data() + sizeof header, list.size() - sizeof header);
    unsigned mask = ACL_READ | ACL_WRITE | ACL_EXECUTE;
    for (const posix_acl_xattr_entry& entry : entries)
        if (le16toh(entry.e_tag) == ACL_MASK)
            mask = le16toh(entry.e_perm);
    for (const posix_acl_xattr_entry& entry : entries) {
        const unsigned tag = le16toh(entry.e_tag);
        const uint32_t id = le32toh(entry.e_id);
        if (!(le16toh(entry.e_perm) & mask & ACL_WRITE))
            continue;
        if (tag == ACL_USER && id != ::geteuid() && id != 0)
            return "its access list lets user " + std::to_string(id) + " write to it";
        if (tag == ACL_GROUP && !IsPrivateGroup(id))
            return "its access list lets group " + std::to_string(id) + " write to it";
    }
    return "";
}

// Why someone other than the user and root could change the file or folder open at Fd, which
// St describes; empty when no one can.
std::string ForeignWriter(int Fd, const struct stat& St) {
    if (St.st_uid != ::geteuid() && St.st_uid != 0)
        return "it belongs to another user";
    if (St.st_mode & S_IWOTH)
        return "every user may write to it";
    if ((St.st_mode & S_IWGRP) && !IsPrivateGroup(St.st_gid))
        return "its group may write to it";
    return AccessListWriter(Fd);
}

} // namespace

TResult<TInstalledProgram> TInstalledProgram::Open(const std::string& File, bool* Missing) {
    using TOpened = TResult<TInstalledProgram>;
    if (Missing)
        *Missing = false;
    const std::string path = AbsolutePath(File);
    const std::string folder = FolderOf(path);
    const std::string name = FileNameOf(path);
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
    struct stat fileStat {};
    program.FFd = OpenRegularFile(dir, name, O_RDONLY | O_NOFOLLOW, fileStat);
    const int openError = errno;
    struct stat folderStat {};
    const bool folderKnown = ::fstat(dir, &folderStat) == 0;
    const std::string folderWriter =
        folderKnown && program.FFd >= 0 ? ForeignWriter(dir, folderStat) : "";
    ::close(dir);
    if (program.FFd < 0)
        return openError == 0 ? TOpened::Fail("it is not a regular file") : failed(openError);
    if (!folderKnown)
        return failed(errno);
    if (!folderWriter.empty())
        return TOpened::Fail("its folder " + folder + " is not safe: " + folderWriter);
    if (const std::string why = ForeignWriter(program.FFd, fileStat); !why.empty())
        return TOpened::Fail(why);
    return program;
}

TInstalledProgram::~TInstalledProgram() {
    Close();
}

TInstalledProgram::TInstalledProgram(TInstalledProgram&& Other) noexcept
    : FFd(std::exchange(Other.FFd, -1)) {}

TInstalledProgram& TInstalledProgram::operator=(TInstalledProgram&& Other) noexcept {
    if (this != &Other) {
        Close();
        FFd = std::exchange(Other.FFd, -1);
    }
    return *this;
}

void TInstalledProgram::Close() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}
