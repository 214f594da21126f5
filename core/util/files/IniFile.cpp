/*
 * Parses INI text line by line into two structures that must stay in step. FSections maps
 * lower-cased names to values for lookups, and FOrder keeps the file's spelling and order for
 * listing. A section gets its one FOrder entry when FSections first gains it. Every lookup
 * lower-cases its arguments and goes through FindValue.
 */
#include "core/util/files/IniFile.h"

#include <charconv>

#include "core/util/files/Stream.h"
#include "core/util/text/Strings.h"
#include "core/util/text/TextFile.h"

TResult<TIniFile> TIniFile::LoadFromFile(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes)
        return TResult<TIniFile>::Fail(bytes.Error());
    return LoadFromBytes(bytes.Value());
}

TIniFile TIniFile::LoadFromBytes(std::span<const uint8_t> bytes) {
    return LoadFromText(DecodeTextFile(bytes));
}

TIniFile TIniFile::LoadFromText(std::string_view text) {
    TIniFile ini;
    std::map<std::string, std::string>* section = nullptr;
    std::vector<std::string>* keyNames = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        // A "\r\n" pair leaves an empty line between its two characters, which the empty-line test
        // skips.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = TrimView(text.substr(start, end - start));
        start = end + 1;
        // A comment is a line whose first character after trimming is ";".
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string_view name = TrimView(line.substr(1, line.size() - 2));
            // try_emplace keeps the first spelling, so "[Main]" followed later by "[MAIN]" adds
            // keys to one section listed as "Main".
            const auto [entry, added] = ini.FSections.try_emplace(LowerCase(name));
            section = &entry->second;
            if (added)
                ini.FOrder.push_back({std::string(name), {}});
            // keyNames is looked up again in FOrder after every header, because push_back may move
            // the vector and leave an earlier pointer dangling.
            keyNames = nullptr;
            for (auto& order : ini.FOrder)
                if (SameText(order.Name, name))
                    keyNames = &order.Keys;
            continue;
        }
        const size_t eq = line.find('=');
        // Key lines before any section, and lines without "=", are dropped.
        if (section && eq != std::string_view::npos) {
            const std::string_view key = TrimView(line.substr(0, eq));
            // A repeated key keeps its first value and is not listed again; "a = b = c" gives key
            // "a" and value "b = c".
            if (section->try_emplace(LowerCase(key), TrimView(line.substr(eq + 1))).second &&
                keyNames)
                keyNames->emplace_back(key);
        }
    }
    return ini;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FSections.find(LowerCase(section)) != FSections.end();
}

std::vector<std::string> TIniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& order : FOrder)
        names.push_back(order.Name);
    return names;
}

std::vector<std::string> TIniFile::KeyNames(std::string_view section) const {
    for (const auto& order : FOrder)
        if (SameText(order.Name, section))
            return order.Keys;
    return {};
}

const std::string* TIniFile::FindValue(std::string_view section, std::string_view key) const {
    const auto s = FSections.find(LowerCase(section));
    if (s == FSections.end())
        return nullptr;
    const auto k = s->second.find(LowerCase(key));
    // The pointer leads into FSections and stays valid as long as the object lives.
    return k == s->second.end() ? nullptr : &k->second;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
    const std::string* value = FindValue(section, key);
    return value ? *value : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const std::string* value = FindValue(section, key);
    if (!value || value->empty())
        return def;
    std::string_view digits = *value;
    // from_chars takes "-" but not "+", so a "+" is stripped here and "+-5" is refused. "+12"
    // gives 12.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-')
            return def;
    }
    int result = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, result);
    // "12abc" stops before its end and "99999999999" is out of range, so both give def.
    return (ec == std::errc() && ptr == end) ? result : def;
}
