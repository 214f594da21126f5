#include "platform/win/RunFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* FolderName = "reelrunner";

// Where a process finds the folder its parent made under a name nobody could foresee.
constexpr const char* InheritedVariable = "REELRUNNER_RUN_FOLDER";

// Room for the folder, "/" and a ten-digit handle in a socket address.
constexpr std::size_t MaxFolderLength = sizeof(sockaddr_un{}.sun_path) - 12;

struct TRunFolder {
    std::string Path;
    std::string Error;
    // Made under a name of its own, by this process or the one that started it.
    bool Fresh = false;
};

// Nothing else uses a fresh folder: whichever of its processes ends last, when its sockets have
// gone, takes it away.
struct TRemoveWhenEmpty {
    std::string Path;
    ~TRemoveWhenEmpty() {
        if (!Path.empty())
            ::rmdir(Path.c_str());
    }
};

std::string Problem(const std::string& path, const char* what) {
    return path + ": " + what;
}

// A real folder of ours that nobody else can enter, or why not.
std::string CheckPrivate(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Problem(path, std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return Problem(path, "not a folder");
    if (st.st_uid != ::geteuid())
        return Problem(path, "owned by another user");
    if ((st.st_mode & 077) != 0)
        return Problem(path, "open to other users");
    return "";
}

// Makes the folder (or finds it) and checks that nobody else can have a hand in it. A folder of
// ours with a looser mode is tightened: sockets planted there by another user are refused by the
// peer check anyway.
std::string PrepareFolder(const std::string& path) {
    if (path.size() > MaxFolderLength)
        return Problem(path, "path too long for a socket");
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return Problem(path, std::strerror(errno));
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return Problem(path, std::strerror(errno));
    return CheckPrivate(path);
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

std::string TempBase() {
    const char* base = std::getenv("TMPDIR");
    return base && base[0] == '/' ? base : "/tmp";
}

// A folder under the temporary folder's name that is foreseeable (so another user can make it
// first) is passed over for a fresh one whose name is not; the programs this process starts
// are told where it is.
bool MakeFreshFolder(TRunFolder& folder, const std::string& prefix) {
    std::string path = prefix + "-XXXXXX";
    if (path.size() > MaxFolderLength || !::mkdtemp(path.data()))
        return false;
    folder.Path = path;
    folder.Fresh = true;
    ::setenv(InheritedVariable, path.c_str(), 1);
    return true;
}

TRunFolder MakeRunFolder() {
    TRunFolder folder;
    if (const char* inherited = std::getenv(InheritedVariable);
        inherited && inherited[0] == '/' && CheckPrivate(inherited).empty()) {
        folder.Path = inherited;
        folder.Fresh = true;
        return folder;
    }
    const std::string base = RuntimeBase();
    if (!base.empty()) {
        const std::string path = base + "/" + FolderName;
        if (PrepareFolder(path).empty()) {
            folder.Path = path;
            return folder;
        }
    }
    const std::string path = TempBase() + "/" + FolderName + "-" + std::to_string(::geteuid());
    folder.Error = PrepareFolder(path);
    if (folder.Error.empty()) {
        folder.Path = path;
        return folder;
    }
    if (MakeFreshFolder(folder, path))
        folder.Error.clear();
    else
        folder.Error += std::string("; no fresh folder beside it: ") + std::strerror(errno);
    return folder;
}

const TRunFolder& TheRunFolder() {
    static const TRunFolder folder = MakeRunFolder();
    static const TRemoveWhenEmpty removal{folder.Fresh ? folder.Path : std::string()};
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

namespace {

// How old a socket must be before the sweep may take it: a window binds its socket and listens
// on it at once, so a socket this old that nobody holds is left over.
constexpr std::time_t StaleSocketSeconds = 10;

// The names of the sockets of ours in the folder old enough to be left over.
std::vector<std::string> OldSocketNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime >= StaleSocketSeconds)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// The last parts of the paths every Unix socket in this system is bound to, as the kernel lists
// them (each line's path follows its seven other fields). Names, not whole paths: another process
// may have spelt the folder differently (a "//", a link), and a handle's number is never reused
// while its socket is bound, so a name bound anywhere counts as in use. Read is false when the
// list cannot be read.
std::unordered_set<std::string> BoundSocketNames(bool& Read) {
    std::unordered_set<std::string> names;
    std::ifstream list("/proc/net/unix");
    Read = bool(list);
    std::string line;
    std::getline(list, line); // the heading
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 7 && fields >> field; ++i) {
        }
        std::string path;
        std::getline(fields >> std::ws, path);
        if (const std::size_t slash = path.rfind('/'); slash != std::string::npos)
            names.insert(path.substr(slash + 1));
    }
    return names;
}

} // namespace

int SweepStaleSockets() {
    const std::string& folder = RunFolder();
    if (folder.empty())
        return 0;
    // The folder first, then what is bound: a socket bound in between is in the kernel's list.
    const std::vector<std::string> candidates = OldSocketNames(folder);
    if (candidates.empty())
        return 0;
    bool read = false;
    const std::unordered_set<std::string> bound = BoundSocketNames(read);
    if (!read)
        return 0;
    int removed = 0;
    for (const std::string& name : candidates)
        if (!bound.contains(name) && ::unlink((folder + "/" + name).c_str()) == 0)
            ++removed;
    return removed;
}
