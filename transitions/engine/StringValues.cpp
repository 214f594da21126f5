/*
 * Reads and writes "Name=Value" lines in a string list; a line's name is the text before its first
 * '=', names match without regard to case, and the first matching line wins for both reading and
 * replacing.
 */
#include "transitions/engine/StringValues.h"

#include <charconv>
#include <cstdint>

#include "core/util/text/Strings.h"

namespace {

// The line's name when it has one ("Name=Value"), else nothing.
std::optional<std::string_view> LineName(std::string_view line) {
    // Only the first '=' splits the line, so "A=b=c" names A with the value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, equals);
}

} // namespace

std::optional<std::string> ReadValue(const TTEStrings& list, std::string_view name) {
    for (const std::string& line : list) {
        const auto lineName = LineName(line);
        if (lineName && SameText(*lineName, name))
            return line.substr(lineName->size() + 1);
    }
    return std::nullopt;
}

std::optional<int32_t> ReadIntValue(const TTEStrings& list, std::string_view name) {
    const auto text = ReadValue(list, name);
    if (!text)
        return std::nullopt;
    const std::string_view trimmed = TrimView(*text);
    int32_t value = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // std::from_chars accepts a leading minus but not a plus, so a single '+' is skipped here; "
    // +7 " reads as 7.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Rejects out-of-range numbers, trailing text such as "12x", and values that are empty or only
    // a sign.
    if (error != std::errc{} || end != last || first == last)
        return std::nullopt;
    return value;
}

void WriteValue(TTEStrings& list, std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append("=").append(value);
    for (std::string& existing : list) {
        const auto lineName = LineName(existing);
        if (lineName && SameText(*lineName, name)) {
            // The replaced line takes the caller's spelling of the name and keeps its place in the
            // list.
            existing = std::move(line);
            return;
        }
    }
    list.push_back(std::move(line));
}
