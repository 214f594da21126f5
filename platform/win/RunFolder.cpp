#include "platform/win/RunFolder.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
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

// Every process using a fresh folder holds a shared lock on it for as long as it lives, so a
// later start can tell a folder nobody uses any longer (its processes killed before they could
// remove it) from one in use: only the former can be locked exclusively. The lock goes with the
// process however it ends.
void HoldFreshFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        (void)::flock(fd, LOCK_SH);
    // Kept open for the rest of the process's life.
}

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
// are told where it is. Empty when it was made, else why not.
std::string MakeFreshFolder(TRunFolder& folder, const std::string& prefix) {
    std::string path = prefix + "-XXXXXX";
    if (path.size() > MaxFolderLength)
        return "path too long for a socket";
    if (!::mkdtemp(path.data()))
        return std::strerror(errno);
    folder.Path = path;
    folder.Fresh = true;
    HoldFreshFolder(path);
    ::setenv(InheritedVariable, path.c_str(), 1);
    return "";
}

TRunFolder MakeRunFolder() {
    TRunFolder folder;
    if (const char* inherited = std::getenv(InheritedVariable);
        inherited && inherited[0] == '/' && CheckPrivate(inherited).empty()) {
        folder.Path = inherited;
        folder.Fresh = true;
        HoldFreshFolder(folder.Path);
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
    if (const std::string fresh = MakeFreshFolder(folder, path); fresh.empty())
        folder.Error.clear();
    else
        folder.Error += "; no fresh folder beside it: " + fresh;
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

// Removes the sockets of the windows Handles in Folder that are there and that nobody holds
// bound, the kernel's list read once for them all.
void RemoveLeftSocketsIn(const std::string& Folder, const std::vector<unsigned>& Handles) {
    if (Folder.empty() || Handles.empty())
        return;
    // Another process may have taken a number since the window's own process removed it.
    bool read = false;
    const std::unordered_set<std::string> bound = BoundSocketNames(read);
    if (!read)
        return;
    for (const unsigned handle : Handles) {
        const std::string name = std::to_string(handle);
        const std::string path = Folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid() &&
            !bound.contains(name))
            (void)::unlink(path.c_str());
    }
}

} // namespace

void RemoveLeftWindowSocket(unsigned Handle) {
    RemoveLeftSocketsIn(RunFolder(), {Handle});
}

namespace {

// Never freed: a process that must end at once reads it from a thread of its own while the main
// thread may be running the exit handlers.
struct TStartedSockets {
    std::mutex Lock;
    std::vector<unsigned> Handles;
};
TStartedSockets& StartedSockets() {
    static auto* sockets = new TStartedSockets;
    return *sockets;
}

} // namespace

void AddStartedWindowSocket(unsigned Handle) {
    TStartedSockets& sockets = StartedSockets();
    const std::lock_guard lock(sockets.Lock);
    sockets.Handles.push_back(Handle);
}

void ForgetStartedWindowSocket(unsigned Handle) {
    TStartedSockets& sockets = StartedSockets();
    const std::lock_guard lock(sockets.Lock);
    std::erase(sockets.Handles, Handle);
}

void RemoveLeftStartedSockets(const std::string& Folder) {
    std::vector<unsigned> handles;
    {
        TStartedSockets& sockets = StartedSockets();
        const std::unique_lock lock(sockets.Lock, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        handles = sockets.Handles;
    }
    RemoveLeftSocketsIn(Folder, handles);
}

void RemoveSocketsBoundHere(const std::string& Folder) {
    if (Folder.empty())
        return;
    // Asked of each descriptor of ours, never read from the kernel's list of sockets: that list
    // prints the names other processes bind as they are, line breaks and all.
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return;
    const int own = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        sockaddr_un address{};
        socklen_t length = sizeof address;
        if (::getsockname(int(fd), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            address.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path) ||
            address.sun_path[0] == '\0')
            continue;
        const std::string path(address.sun_path,
                               strnlen(address.sun_path, length - offsetof(sockaddr_un, sun_path)));
        if (path.size() > Folder.size() + 1 &&
            path.compare(0, Folder.size() + 1, Folder + "/") == 0 &&
            path.find('/', Folder.size() + 1) == std::string::npos)
            (void)::unlink(path.c_str());
    }
    ::closedir(fds);
}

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

namespace {

// A fresh folder's name: the shared folder's, "-" and six characters of mkdtemp's.
bool FreshFolderName(const std::string& Name, const std::string& Prefix) {
    return Name.size() == Prefix.size() + 7 && Name.compare(0, Prefix.size(), Prefix) == 0 &&
           Name[Prefix.size()] == '-';
}

// Removes the fresh folder Name of Base when it is a real folder of ours, old enough, and no
// process holds it: what it holds (the sockets its processes left) first. Decided on the folder
// as opened, so a name swapped meanwhile for a link or another's folder is left alone.
bool RemoveAbandoned(int Base, const char* Name) {
    const int fd = ::openat(Base, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The maker of a folder takes its lock right after making it; the age leaves it that moment.
    const bool candidate = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                           std::time(nullptr) - st.st_mtime >= StaleSocketSeconds &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    DIR* dir = candidate ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    for (const std::string& name : names)
        (void)::unlinkat(::dirfd(dir), name.c_str(), 0);
    // Still locked: nobody can have started to use it meanwhile.
    const bool removed = ::unlinkat(Base, Name, AT_REMOVEDIR) == 0;
    ::closedir(dir);
    return removed;
}

} // namespace

int SweepAbandonedRunFolders() {
    const std::string base = TempBase();
    const std::string prefix = std::string(FolderName) + "-" + std::to_string(::geteuid());
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0)
        return 0;
    std::vector<std::string> candidates;
    if (DIR* dir = ::opendir(base.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (FreshFolderName(entry->d_name, prefix))
                candidates.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    const std::string own = TheRunFolder().Fresh ? TheRunFolder().Path : std::string();
    int removed = 0;
    for (const std::string& name : candidates)
        if (base + "/" + name != own && RemoveAbandoned(baseFd, name.c_str()))
            ++removed;
    ::close(baseFd);
    return removed;
}
