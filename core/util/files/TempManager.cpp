#include "core/util/files/TempManager.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/process/TerminationSignals.h"

namespace {

// Makes sure the private folder (with its trailing "/") is there, making it again, mode 0700,
// when it has been removed. Its name is known, so another user may have put something under it
// in the shared parent folder meanwhile: only a real folder of this user's counts.
bool EnsurePrivateFolder(const std::string& path) {
    if (path.empty())
        return false;
    const std::string bare = path.substr(0, path.size() - 1);
    if (::mkdir(bare.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(bare.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

constexpr const char* KFolderPrefix = "reelrunner-";

std::string BaseFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string folder = (base && *base) ? base : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

// The owner's pid and start time in a folder's name ("reelrunner-PID-START-XXXXXX"); false for
// any other name.
bool ParseOwner(const std::string& name, pid_t& pid, unsigned long long& start) {
    const std::string prefix = KFolderPrefix;
    if (name.rfind(prefix, 0) != 0)
        return false;
    const char* at = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    long long number = 0;
    auto parsed = std::from_chars(at, end, number);
    if (parsed.ec != std::errc() || parsed.ptr == end || *parsed.ptr != '-' || number <= 0)
        return false;
    pid = pid_t(number);
    parsed = std::from_chars(parsed.ptr + 1, end, start);
    return parsed.ec == std::errc() && parsed.ptr != end && *parsed.ptr == '-' &&
           end - parsed.ptr == 7;
}

// A helper started by a player keeps its folder inside the player's, which goes with the player
// however the helper ends.
std::string ParentFolder() {
    const char* parent = std::getenv(KTempParentVariable);
    if (!parent || parent[0] != '/')
        return BaseFolder();
    struct stat st {};
    if (::lstat(parent, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return BaseFolder();
    const std::string folder = parent;
    return folder.back() == '/' ? folder : folder + "/";
}

class TPrivateFolder {
  public:
    TPrivateFolder() {
        FOwner = ::getpid();
        // The owner in the name lets a later start tell a folder left by a killed process.
        std::string pattern = ParentFolder() + KFolderPrefix + std::to_string(FOwner) + "-" +
                              std::to_string(ProcessStartTime(FOwner).value_or(0)) + "-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            FPath = pattern + "/";
            AddPathToRemoveAtEnd(FPath);
        } else
            FError =
                "cannot make a private folder in " + ParentFolder() + ": " + std::strerror(errno);
    }
    ~TPrivateFolder() {
        // A spawned child that exits through the normal path must not delete its parent's folder.
        if (!FPath.empty() && ::getpid() == FOwner) {
            RemoveTree(FPath);
            ForgetPathToRemoveAtEnd(FPath);
        }
    }
    const std::string& Path() const { return FPath; }
    const std::string& Error() const { return FError; }

  private:
    std::string FPath;
    std::string FError;
    pid_t FOwner;
};

TPrivateFolder& PrivateFolder() {
    static TPrivateFolder folder;
    return folder;
}

} // namespace

std::string GetTempFolder() {
    TPrivateFolder& folder = PrivateFolder();
    return EnsurePrivateFolder(folder.Path()) ? folder.Path() : std::string();
}

std::string TempFolderError() {
    TPrivateFolder& folder = PrivateFolder();
    if (!folder.Error().empty())
        return folder.Error();
    return EnsurePrivateFolder(folder.Path()) ? std::string()
                                              : folder.Path() + " is not a folder of this user's";
}

std::optional<unsigned long long> ProcessStartTime(pid_t Pid) {
    std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return std::nullopt;
    // The name in parentheses may hold anything, spaces and parentheses too.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::size_t at = close + 1;
    // The start time is the 22nd field; the name was the 2nd, the state after it the 3rd.
    for (int field = 3; field < 22; ++field) {
        at = text.find(' ', at + 1);
        if (at == std::string::npos)
            return std::nullopt;
    }
    unsigned long long start = 0;
    const auto parsed = std::from_chars(text.data() + at + 1, text.data() + text.size(), start);
    if (parsed.ec != std::errc())
        return std::nullopt;
    return start;
}

int SweepStaleTempFolders() {
    const std::string base = BaseFolder();
    DIR* folder = ::opendir(base.c_str());
    if (!folder)
        return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        pid_t pid = 0;
        unsigned long long start = 0;
        if (!ParseOwner(entry->d_name, pid, start))
            continue;
        struct stat st {};
        const std::string path = base + entry->d_name;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // A pid taken again by a later process keeps no folder alive: its start time differs.
        if (ProcessStartTime(pid) != start)
            stale.push_back(path);
    }
    ::closedir(folder);
    int removed = 0;
    for (const std::string& path : stale)
        removed += RemoveTree(path) ? 1 : 0;
    return removed;
}

std::string SafeExtension(const std::string& ext) {
    const std::string body = (!ext.empty() && ext[0] == '.') ? ext.substr(1) : ext;
    if (body.empty() || body.size() > 8)
        return "";
    for (const unsigned char c : body)
        if (c >= 0x80 || !std::isalnum(c))
            return "";
    return "." + body;
}

TTempManager::TTempManager() : FTempPath(GetTempFolder()) {}

TTempManager::~TTempManager() {
    ClearFiles();
}

std::string TTempManager::AddFile(const std::string& ext) {
    // Without the private folder there is nowhere safe to put a file: a name relative to the
    // working folder would overwrite, and at exit delete, a file of the user's.
    if (!EnsurePrivateFolder(FTempPath))
        return "";
    ++Counter;
    std::string path = FTempPath + std::to_string(Counter) + SafeExtension(ext);
    FFilesList.push_back(path);
    return path;
}

void TTempManager::ClearFiles() {
    for (const std::string& path : FFilesList)
        ::unlink(path.c_str());
    FFilesList.clear();
    Counter = 0;
}

TTempManager& TempManager() {
    static TTempManager instance;
    return instance;
}
