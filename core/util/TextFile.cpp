/*
 * Decodes stored bytes to UTF-8 by their byte-order mark and encodes UTF-8 as UTF-16LE; the Lines
 * variants apply JoinLinesCrLf after decoding or before encoding, so line breaks are normalised on
 * the UTF-8 text itself.
 */
#include "core/util/TextFile.h"

#include <algorithm>

#include "core/util/CodePages.h"
#include "core/util/Strings.h"
#include "core/util/Utf16Units.h"

namespace {

constexpr uint8_t KMarkUtf8[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t KMarkUtf16LE[] = {0xFF, 0xFE};
constexpr uint8_t KMarkUtf16BE[] = {0xFE, 0xFF};

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// Converted straight from the bytes: a project's text runs to hundreds of megabytes, and a copy
// as units first would cost twice that again.
std::string Utf16BytesToUtf8(std::span<const uint8_t> bytes, bool bigEndian) {
    // There are size / 2 units, so a last odd byte is ignored; the bytes 41 00 read little-endian
    // give unit 0x0041.
    return Utf16UnitsToUtf8(bytes.size() / 2, [&](size_t i) -> char16_t {
        const uint8_t first = bytes[2 * i];
        const uint8_t second = bytes[2 * i + 1];
        return bigEndian ? static_cast<char16_t>(first << 8 | second)
                         : static_cast<char16_t>(second << 8 | first);
    });
}

std::string_view AsChars(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::string DecodeTextFile(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, KMarkUtf16LE))
        return Utf16BytesToUtf8(bytes.subspan(2), false);
    if (StartsWith(bytes, KMarkUtf16BE))
        return Utf16BytesToUtf8(bytes.subspan(2), true);
    if (StartsWith(bytes, KMarkUtf8)) // the round trip turns malformed sequences into U+FFFD
        return Utf16ToUtf8(Utf8ToUtf16(AsChars(bytes.subspan(3))));
    // With no mark the whole byte run, with nothing dropped, is read in the system ANSI code page.
    return CodePageToUnicode(AsChars(bytes), SystemAnsiCodePage());
}

std::vector<uint8_t> EncodeUtf16LE(std::string_view text, bool withMark) {
    const std::u16string units = Utf8ToUtf16(text);
    // mark is 0 or 2 bytes; each unit then takes two bytes, low byte first.
    const size_t mark = withMark ? std::size(KMarkUtf16LE) : 0;
    std::vector<uint8_t> bytes(mark + 2 * units.size());
    std::copy_n(std::begin(KMarkUtf16LE), mark, bytes.begin());
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[mark + 2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        bytes[mark + 2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    return bytes;
}

std::string JoinLinesCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    size_t pos = 0;
    while (pos < text.size()) {
        // find_first_of gives npos when no break remains, which min turns into the text's end, so
        // a last line without a break still gets CR LF: "x" becomes "x\r\n".
        const size_t lineEnd = std::min(text.find_first_of("\r\n", pos), text.size());
        out.append(text, pos, lineEnd - pos);
        out += "\r\n";
        pos = lineEnd;
        // A CR and then an LF count as one break; "a\rb\n" gives "a\r\nb\r\n", while "\n\r" is two
        // breaks with an empty line between them.
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return out;
}

std::string DecodeTextLines(std::span<const uint8_t> bytes) {
    return JoinLinesCrLf(DecodeTextFile(bytes));
}

std::vector<uint8_t> EncodeUtf16LELines(std::string_view text) {
    return EncodeUtf16LE(JoinLinesCrLf(text), true);
}
