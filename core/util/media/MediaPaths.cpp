#include "core/util/media/MediaPaths.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/util/files/FileSystem.h"
#include "core/util/files/PathUtils.h"
#include "core/util/media/ShellFolders.h"
#include "core/util/text/Strings.h"

namespace {

constexpr const char* kSeparators = "/\\";

std::string DiskForm(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// The position of the first "templates/" in any letter case. No character outside ASCII
// lower-cases to a letter of "templates", so comparing the ASCII letters alone finds what a
// full lower-casing of the path would, and the position stays one in the original text.
size_t FindTemplatesFolder(const std::string& path) {
    static constexpr std::string_view folder = "templates/";
    for (size_t i = 0; i + folder.size() <= path.size(); ++i) {
        size_t k = 0;
        while (k < folder.size() && AsciiLower(path[i + k]) == folder[k])
            ++k;
        if (k == folder.size())
            return i;
    }
    return std::string::npos;
}

// Template files moved from "templates\" into "TemplatesNew\1. Static\"; projects saved before
// that still name the old place.
std::optional<std::string> MovedTemplatePath(const std::string& diskPath) {
    const size_t at = FindTemplatesFolder(diskPath);
    if (at == std::string::npos)
        return std::nullopt;
    return diskPath.substr(0, at) + "TemplatesNew/1. Static/" + diskPath.substr(at + 10);
}

bool IsFolderEntry(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    return FolderExists(folder + entry.d_name);
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_dir;
    return "";
}

} // namespace

std::string ResolveMediaPath(const std::string& path, const std::string& baseFolder) {
    // Without a base folder a relative candidate would be looked for in the working folder,
    // which has nothing to do with the project: a file of the same name there must not replace
    // the stored name (the archive knows the picture only by that name).
    const auto found = [&baseFolder](const std::string& candidate) {
        return (!baseFolder.empty() || candidate.starts_with('/')) && FileExists(candidate);
    };
    if (path.find_first_of(kSeparators) != std::string::npos && found(path))
        return path;
    const std::string folder = IncludeTrailingSlash(baseFolder);
    const std::string diskPath = DiskForm(path);
    if (found(folder + diskPath))
        return folder + diskPath;
    if (const std::string byName = folder + FileNameOf(path, psStored); found(byName))
        return byName;
    if (const auto moved = MovedTemplatePath(diskPath); moved && found(*moved))
        return *moved;
    return path;
}

std::string ExtractFileNameNoExt(const std::string& path) {
    return ExtractFileTitle(path);
}

int IndexOfNormalized(const std::string& text, const std::vector<std::string>* list) {
    if (!list)
        return -1;
    const std::string wanted = LowerCase(text);
    for (size_t i = 0; i < list->size(); ++i)
        if (LowerCase((*list)[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}

const std::vector<std::string>& ImageExtensions() {
    static const std::vector<std::string> extensions = {
        ".jpg", ".jpeg", ".tif", ".gif", ".pcx", ".bmp", ".ico",  ".cur",
        ".png", ".dcm",  ".wmf", ".emf", ".tga", ".pxm", ".wbmp", ".jp2",
        ".j2k", ".dcx",  ".crw", ".psd", ".iev", ".lyr", ".all"};
    return extensions;
}

bool IsImageFile(const std::string& name) {
    const std::string fileName = FileNameOf(name, psStored);
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = LowerCase(fileName.substr(dot));
    const auto& table = ImageExtensions();
    return std::find(table.begin(), table.end(), extension) != table.end();
}

bool ListFolder(const std::string& folder, std::vector<std::string>* folders,
                std::vector<std::string>* files, bool imagesOnly) {
    if (folders)
        folders->clear();
    if (files)
        files->clear();
    const std::string path = IncludeTrailingSlash(folder);
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (folders && IsFolderEntry(path, *entry))
            folders->push_back(name);
        else if (files && (!imagesOnly || IsImageFile(name)))
            files->push_back(name);
    }
    ::closedir(dir);
    return true;
}

std::string GetMyVideosFolder() {
    const std::string configured = ReadXdgUserDir("XDG_VIDEOS_DIR");
    return IncludeTrailingSlash(configured.empty() ? IncludeTrailingSlash(HomeFolder()) + "Videos"
                                                   : configured);
}

std::string MyVideosFolder = GetMyVideosFolder();
