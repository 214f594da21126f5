#pragma once
// An INI file read into memory: "[Section]" lines open sections, "Key=Value" lines inside a
// section give values, lines starting with ";" are comments. Section and key names match without
// regard to letter case (through LowerCase). Keys and values are trimmed of surrounding blanks;
// a value is otherwise kept as written after the first "=". Lines before the first section and
// lines without "=" are ignored. When a key appears twice in a section the first one counts; a
// section that appears twice is one section.
//
// A loaded file is read-only and may be read from any thread.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/basics/Result.h"

class TIniFile {
  public:
    TIniFile() = default;

    // Reads and decodes the file (see LoadFromBytes); an error text when it cannot be read.
    static TResult<TIniFile> LoadFromFile(const std::string& path);
    // The encoding comes from a byte-order mark (UTF-8, UTF-16LE, UTF-16BE); without one the
    // bytes are taken to be in the system ANSI code page.
    static TIniFile LoadFromBytes(std::span<const uint8_t> bytes);
    // Text already in UTF-8.
    static TIniFile LoadFromText(std::string_view text);

    bool SectionExists(std::string_view section) const;
    // The section names in the order of their first appearance, spelt as there.
    std::vector<std::string> SectionNames() const;
    // The key names of a section in the order of their first appearance, spelt as there; empty
    // for a missing section.
    std::vector<std::string> KeyNames(std::string_view section) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // The value as a decimal integer (optional sign); def when missing, not a number or out of
    // range.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;

  private:
    const std::string* FindValue(std::string_view section, std::string_view key) const;

    // Lower-cased section name -> lower-cased key -> value.
    std::map<std::string, std::map<std::string, std::string>, std::less<>> FSections;
    // The names as the file spells them, in file order.
    struct TSectionNames {
        std::string Name;
        std::vector<std::string> Keys;
    };
    std::vector<TSectionNames> FOrder;
};
