/*
 * Reads the XDG user-dirs file into a map from name to path and answers lookups from it.
 * UserDirsFile picks the file, ReadUserDirs keeps each NAME="value" line that ParseValue accepts,
 * and ReadXdgUserDir and ReadShellFolders query the result. Both reread the file on every call, so
 * a changed file or environment takes effect at once.
 */
#include "core/util/media/ShellFolders.h"

#include <cstdlib>
#include <iterator>
#include <map>

#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"

std::array<std::string, 8> ShellFolders;

namespace {

// The XDG name standing in for each folder value name, in ShellFolders order.
constexpr const char* kXdgNames[] = {
    "XDG_VIDEOS_DIR", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR", "XDG_MUSIC_DIR",
    "XDG_VIDEOS_DIR", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR", "XDG_MUSIC_DIR",
};
// ReadShellFolders indexes both arrays with one counter, so they must keep the same length.
static_assert(std::size(kXdgNames) == std::tuple_size_v<decltype(ShellFolders)>);

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string UserDirsFile() {
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated like an unset one. Without HOME as well there is no
    // file, and every lookup gives "".
    if (config.empty() || config[0] != '/') {
        const std::string home = EnvOrEmpty("HOME");
        if (home.empty())
            return {};
        config = home + "/.config";
    }
    return config + "/user-dirs.dirs";
}

// The value of a line NAME="$HOME/..." or NAME="/...": shell quoting removed, "$HOME" expanded.
// "" for any other form.
std::string ParseValue(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return {};
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    std::string value;
    for (size_t i = 0; i < body.size(); ++i) {
        // A backslash makes the next character literal: the body My \"Music\" becomes My "Music".
        // A backslash as the last character is kept.
        if (body[i] == '\\' && i + 1 < body.size())
            ++i;
        value += body[i];
    }
    // Only "$HOME" as a whole first folder expands: with HOME=/home/u, "$HOME/Videos" gives
    // "/home/u/Videos", while "$HOMEX" falls through and is rejected as not absolute.
    if (StartsWith(value, "$HOME") && (value.size() == 5 || value[5] == '/')) {
        const std::string home = EnvOrEmpty("HOME");
        if (home.empty())
            return {};
        value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
        return {};
    }
    // Trailing slashes are removed, so "/srv/x/" becomes "/srv/x", but a lone "/" stays.
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    return value;
}

std::map<std::string, std::string> ReadUserDirs() {
    std::map<std::string, std::string> dirs;
    const std::string file = UserDirsFile();
    if (file.empty())
        return dirs;
    auto bytes = ReadWholeFile(file);
    if (!bytes)
        return dirs;
    const std::string text(bytes->begin(), bytes->end());
    for (const std::string& rawLine : SplitString(text, '\n')) {
        const std::string_view line = TrimView(rawLine);
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string_view::npos)
            continue;
        const std::string value = ParseValue(TrimView(line.substr(eq + 1)));
        // Like the shell that reads this file, a later line overrides an earlier one.
        if (!value.empty())
            dirs.insert_or_assign(std::string(TrimView(line.substr(0, eq))), value);
    }
    return dirs;
}

} // namespace

std::string ReadXdgUserDir(const std::string& name) {
    const auto dirs = ReadUserDirs();
    const auto it = dirs.find(name);
    return it == dirs.end() ? std::string() : it->second;
}

void ReadShellFolders() {
    const auto dirs = ReadUserDirs();
    for (size_t i = 0; i < ShellFolders.size(); ++i) {
        const auto it = dirs.find(kXdgNames[i]);
        if (it != dirs.end())
            ShellFolders[i] = it->second;
    }
}
