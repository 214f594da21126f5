#include "platform/win/RunFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* FolderName = "reelrunner";

// Room for the folder, "/" and a ten-digit handle in a socket address.
constexpr std::size_t MaxFolderLength = sizeof(sockaddr_un{}.sun_path) - 12;

struct TRunFolder {
    std::string Path;
    std::string Error;
};

// Makes the folder (or finds it) and checks that nobody else can have a hand in it. A folder of
// ours with a looser mode is tightened: sockets planted there by another user are refused by the
// peer check anyway.
std::string PrepareFolder(const std::string& path) {
    if (path.size() > MaxFolderLength)
        return path + ": path too long for a socket";
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return path + ": " + std::strerror(errno);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return path + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return path + ": not a folder";
    if (st.st_uid != ::geteuid())
        return path + ": owned by another user";
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return path + ": " + std::strerror(errno);
    return "";
}

// $XDG_RUNTIME_DIR counts only when it is an absolute path to a folder of ours that others
// cannot write to.
std::string RuntimeBase() {
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    if (!base || base[0] != '/')
        return "";
    struct stat st {};
    if (::lstat(base, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 022) != 0)
        return "";
    return base;
}

TRunFolder MakeRunFolder() {
    TRunFolder folder;
    const std::string base = RuntimeBase();
    if (!base.empty()) {
        const std::string path = base + "/" + FolderName;
        if (PrepareFolder(path).empty()) {
            folder.Path = path;
            return folder;
        }
    }
    const std::string path = std::string("/tmp/") + FolderName + "-" + std::to_string(::geteuid());
    folder.Error = PrepareFolder(path);
    if (folder.Error.empty())
        folder.Path = path;
    return folder;
}

const TRunFolder& TheRunFolder() {
    static const TRunFolder folder = MakeRunFolder();
    return folder;
}

} // namespace

const std::string& RunFolder() {
    return TheRunFolder().Path;
}

const std::string& RunFolderError() {
    return TheRunFolder().Error;
}

std::string WindowSocketPath(unsigned Handle) {
    return RunFolder() + "/" + std::to_string(Handle);
}
