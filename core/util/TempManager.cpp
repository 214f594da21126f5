#include "core/util/TempManager.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/FileSystem.h"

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

class TPrivateFolder {
public:
    TPrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = (base && *base) ? base : "/tmp";
        if (pattern.back() != '/')
            pattern += '/';
        pattern += "reelrunner-XXXXXX";
        if (::mkdtemp(pattern.data()))
            FPath = pattern + "/";
        FOwner = ::getpid();
    }
    ~TPrivateFolder() {
        // A spawned child that exits through the normal path must not delete its parent's folder.
        if (!FPath.empty() && ::getpid() == FOwner)
            RemoveTree(FPath);
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
    pid_t FOwner;
};

} // namespace

std::string GetTempFolder() {
    static TPrivateFolder folder;
    return EnsurePrivateFolder(folder.Path()) ? folder.Path() : std::string();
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

TTempManager::~TTempManager() { ClearFiles(); }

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
