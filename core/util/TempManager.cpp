#include "core/util/TempManager.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/util/FileSystem.h"

namespace {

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
    return folder.Path();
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
    std::error_code ignored;
    if (!FTempPath.empty() && !std::filesystem::is_directory(FTempPath, ignored))
        std::filesystem::create_directories(FTempPath, ignored);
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
