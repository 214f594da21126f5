/*
 * Normalises line breaks to CR LF and converts stored text bytes to and from UTF-8, choosing the
 * decoding from a byte-order mark and writing UTF-16LE with a mark.
 */
#include "core/model/TextLines.h"

#include <algorithm>

#include "core/util/CodePages.h"
#include "core/util/Strings.h"

std::string JoinLinesCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at the next CR or LF, or at the text's end when none follows.
        const size_t lineEnd = std::min(text.find_first_of("\r\n", pos), text.size());
        out.append(text, pos, lineEnd - pos);
        out += "\r\n";
        pos = lineEnd;
        // CR LF counts as one break, but LF CR as two, so "a\n\rb" gives an empty middle line; a
        // final break adds no empty line, so "a\n" gives "a\r\n" and an empty text gives an empty
        // result.
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return out;
}

namespace {

std::string DecodeUtf16(const uint8_t* data, size_t size, bool bigEndian) {
    // The size is halved with truncation, so an odd last byte is dropped.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const uint8_t first = data[2 * i];
        const uint8_t second = data[2 * i + 1];
        units[i] = bigEndian ? static_cast<char16_t>(first << 8 | second)
                             : static_cast<char16_t>(second << 8 | first);
    }
    return Utf16ToUtf8(units);
}

bool HasMark(const uint8_t* data, size_t size, std::string_view mark) {
    // The size test comes first, so input shorter than the mark is never read past its end.
    return size >= mark.size() && std::equal(mark.begin(), mark.end(), data, [](char m, uint8_t b) {
               return static_cast<uint8_t>(m) == b;
           });
}

} // namespace

std::string DecodeTextLines(const uint8_t* data, size_t size) {
    std::string text;
    if (HasMark(data, size, "\xFF\xFE"))
        text = DecodeUtf16(data + 2, size - 2, false);
    else if (HasMark(data, size, "\xFE\xFF"))
        text = DecodeUtf16(data + 2, size - 2, true);
    else if (HasMark(data, size, "\xEF\xBB\xBF")) // round trip turns malformed UTF-8 into U+FFFD
        text = Utf16ToUtf8(Utf8ToUtf16({reinterpret_cast<const char*>(data) + 3, size - 3}));
    else
        text = CodePageToUnicode({reinterpret_cast<const char*>(data), size}, SystemAnsiCodePage());
    return JoinLinesCrLf(text);
}

std::vector<uint8_t> EncodeUtf16LELines(std::string_view text) {
    const std::u16string units = Utf8ToUtf16(JoinLinesCrLf(text));
    std::vector<uint8_t> bytes;
    bytes.reserve(2 + 2 * units.size());
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (const char16_t unit : units) {
        // Low byte first, as UTF-16LE requires: unit 0x0041 becomes bytes 41 00.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}
