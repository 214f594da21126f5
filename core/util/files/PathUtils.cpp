/*
 * Turns texts into floats with either decimal separator and takes apart stored path texts ("\" or
 * "/" between parts, a drive before ":") without touching the file system. UniqueFileName alone
 * asks the file system, probing names with EntryExists until one is free.
 */
#include "core/util/files/PathUtils.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <sys/stat.h>

#include "core/util/files/FileSystem.h"
#include "core/util/text/Strings.h"

namespace {

constexpr std::string_view kSeparators = "/\\";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

float StrToFloatAnySep(std::string_view text, float def) {
    std::string number = ReplaceAll(TrimView(text), ",", ".");
    // std::from_chars takes no leading "+", so one is dropped here. " +1,5 " becomes "1.5" and
    // gives 1.5, while "+-2" keeps its "+" and falls to def at the digit check below.
    if (!number.empty() && number[0] == '+' && (number.size() < 2 || number[1] != '-'))
        number.erase(0, 1);
    // Only plain decimal forms are numbers here: no "inf", "nan" or hexadecimal digits.
    const size_t first = (!number.empty() && number[0] == '-') ? 1 : 0;
    if (first >= number.size() || !(IsDigit(number[first]) || number[first] == '.'))
        return def;
    float value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value, std::chars_format::general);
    // An out-of-range text such as "1e40" sets ec, and trailing text such as "1.5x" leaves ptr
    // short of end; both give def.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return def;
    return value;
}

std::string ExtractPathNoDrive(std::string_view path) {
    const size_t lastSep = path.find_last_of(kSeparators);
    const size_t colon = path.rfind(':');
    std::string_view folder;
    if (colon != std::string_view::npos) {
        // Skip the ":" and the character after it (the root separator of a drive path).
        size_t start = colon + 1;
        if (start < path.size())
            NextCodePoint(path, start);
        // For "C:\dir\f.txt" start passes the "\" after the colon, so the folder is "dir\" with
        // its separator kept. "C:\f.txt" has its last separator before start and gives "".
        if (lastSep != std::string_view::npos && lastSep >= start)
            folder = path.substr(start, lastSep - start + 1);
    } else if (lastSep != std::string_view::npos) {
        // Without a drive the last separator is dropped: "a/b/c" gives "a\b".
        folder = path.substr(0, lastSep);
    }
    return NormalizeSlashes(folder);
}

std::string StoredExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A dot followed later by a separator or colon belongs to a folder, so "a.d/x" has no
    // extension.
    if (dot == std::string_view::npos || name.find_first_of("/\\:", dot) != std::string_view::npos)
        return "";
    return std::string(name.substr(dot));
}

std::string ExtractFileTitle(std::string_view path) {
    const std::string name = FileNameOf(path, psStored);
    // With no dot, rfind gives npos and substr keeps the whole name.
    return name.substr(0, name.rfind('.'));
}

std::string NormalizeSlashes(std::string_view path) {
    return ReplaceAll(path, "/", "\\");
}

std::string NormalizeDirPath(std::string_view path) {
    if (path.empty())
        return {};
    std::string result = NormalizeSlashes(path);
    if (path.back() != '\\')
        result += '\\';
    return result;
}

std::string UniqueFileName(const std::string& folder, const std::string& name,
                           const std::string& ext) {
    const std::string base = IncludeTrailingSlash(folder) + name;
    std::string candidate = base + ext;
    // The counter stops at the largest int, so a folder where every name is taken cannot hold
    // the caller in an endless loop.
    for (int counter = 0; EntryExists(candidate); ++counter) {
        if (counter == INT_MAX)
            return {};
        candidate = base + "_" + std::to_string(counter) + ext;
    }
    return candidate;
}
