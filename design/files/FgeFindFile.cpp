/*
 * Collects matching entries of one folder and, when fSubFolder is set, of every real folder below
 * it. ListEntries reads a folder, using stat for what an entry leads to and lstat for what it is
 * itself. FileSearch filters those entries, appends full paths to s and then recurses.
 */
#include "design/files/FgeFindFile.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"

namespace {

struct TEntry {
    std::string Name;
    bool Folder = false;     // by what a link leads to
    bool RealFolder = false; // a folder itself, no link
};

// The entries of a folder but "." and "..", sorted by name; links that lead nowhere are left out.
std::vector<TEntry> ListEntries(const std::string& Folder) {
    std::vector<TEntry> entries;
    DIR* dir = ::opendir(Folder.c_str());
    if (!dir)
        return entries;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = Folder + name;
        struct stat target {};
        struct stat self {};
        // stat fails on a link that leads nowhere, so such entries are skipped.
        if (::stat(path.c_str(), &target) != 0 || ::lstat(path.c_str(), &self) != 0)
            continue;
        entries.push_back({name, S_ISDIR(target.st_mode), S_ISDIR(self.st_mode)});
    }
    ::closedir(dir);
    // std::string comparison orders by byte value, so upper-case names sort before lower-case
    // ones.
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
    return entries;
}

} // namespace

TFgeFindFile::TFgeFindFile() {
    char buffer[4096];
    // If getcwd fails, "." is used; SetPath adds the trailing slash either way.
    SetPath(::getcwd(buffer, sizeof buffer) ? buffer : ".");
}

void TFgeFindFile::SetPath(const std::string& Value) {
    fPath = IncludeTrailingSlash(Value);
}

const std::vector<std::string>& TFgeFindFile::SearchForFiles() {
    s.clear();
    FileSearch(fPath);
    return s;
}

void TFgeFindFile::FileSearch(const std::string& Folder) {
    const std::vector<TEntry> entries = ListEntries(Folder);
    // any holds only when every bit of ffaAnyFile is set in fAttr.
    const bool any = (fAttr & ffaAnyFile) == ffaAnyFile;
    for (const TEntry& entry : entries) {
        if (entry.Folder && !any && !(fAttr & ffaDirectory))
            continue;
        if (entry.Name.front() == '.' && !any && !(fAttr & ffaHidden))
            continue;
        // "*.*" is treated as matching every name, including names without a dot that fnmatch
        // would reject.
        if (::fnmatch(fFileMask.c_str(), entry.Name.c_str(), FNM_CASEFOLD) == 0 ||
            fFileMask == "*.*")
            s.push_back(Folder + entry.Name);
    }
    if (!fSubFolder)
        return;
    // Recursion starts only after this folder's own matches and goes only into RealFolder entries,
    // so links to folders are never followed.
    for (const TEntry& entry : entries)
        if (entry.RealFolder)
            FileSearch(Folder + entry.Name + "/");
}
