/*
 * Implements UTF-8 decoding and encoding, UTF-8/UTF-16 conversion, locale-free lower-casing and
 * small string helpers. NextCodePoint is the decoder the rest reads through: it advances pos by at
 * least one byte and turns malformed, overlong, surrogate or out-of-range sequences into U+FFFD,
 * so loops over it always end. LowerCodePoint looks code points up in a sorted table of runs, and
 * LowerCase and SameText build on it. PathToUtf16 and Utf16ToPath carry non-UTF-8 bytes as lone
 * surrogates U+DC80..U+DCFF.
 */
#include "core/util/text/Strings.h"
#include "core/util/text/Utf16Units.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Covers First, First+Stride, ... (Count code points), each lower-cased by adding Delta.
struct TLowerRun {
    char32_t First;
    int Count;
    int Delta;
    int Stride;
};

constexpr TLowerRun kLowerRuns[] = {
#include "core/util/text/UnicodeLowerTable.inc"
};

} // namespace

char32_t NextCodePoint(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // pos must be below text.size(); every caller's loop checks this first.
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    // The lead byte gives the length: 110xxxxx has one more byte, 1110xxxx two, 11110xxx three;
    // minimum is the smallest value needing that length.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte or a lead of 0xF8 or above: one byte is consumed as U+FFFD.
        ++pos;
        return kReplacement;
    }
    size_t i = pos + 1;
    for (int k = 0; k < extra; ++k, ++i) {
        // A cut sequence stops at the offending byte without consuming it, so "E2 41" gives U+FFFD
        // and then 'A'.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            pos = i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    pos = i;
    // Overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and surrogates are
    // rejected after all their bytes are consumed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    return cp;
}

void AppendCodePoint(std::string& out, char32_t cp) {
    // Values that cannot be encoded are replaced, so the output stays valid UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = NextCodePoint(text, pos);
        if (cp >= 0x10000) {
            // A surrogate pair: for U+1F600, cp - 0x10000 = 0xF600 gives high 0xD800 + 0x3D =
            // 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return Utf16UnitsToUtf8(text.size(), [text](size_t i) { return text[i]; });
}

char32_t LowerCodePoint(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    // The last run starting at or before cp is the only one that can hold it.
    const auto next = std::upper_bound(std::begin(kLowerRuns), std::end(kLowerRuns), cp,
                                       [](char32_t c, const TLowerRun& r) { return c < r.First; });
    if (next == std::begin(kLowerRuns))
        return cp;
    const TLowerRun& run = *std::prev(next);
    const char32_t offset = cp - run.First;
    // cp belongs to the run only if it lies on the stride and within Count steps; with Stride 2,
    // odd offsets stay unchanged.
    if (offset % run.Stride != 0 || offset / run.Stride >= static_cast<char32_t>(run.Count))
        return cp;
    // Widened to 64 bits because Delta may be negative.
    return static_cast<char32_t>(static_cast<int64_t>(cp) + run.Delta);
}

std::string LowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            // ASCII fast path, giving the same result as LowerCodePoint for these bytes.
            out += static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
            ++pos;
        } else {
            AppendCodePoint(out, LowerCodePoint(NextCodePoint(text, pos)));
        }
    }
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    return LowerCase(a) == LowerCase(b);
}

std::string_view TrimView(std::string_view text) {
    // Any byte of 0x20 or below is blank; bytes of multi-byte UTF-8 are all 0x80 or above, so they
    // are never trimmed.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // Matches do not overlap: the search resumes after each one, so replacing "aa" in "aaa" makes
    // one replacement.
    for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;
         pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos);
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<std::string> SplitString(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t hit; (hit = text.find(separator, start)) != std::string_view::npos; start = hit + 1)
        parts.emplace_back(text.substr(start, hit - start));
    // The piece after the last separator is always added: "" gives one empty part, "a," gives "a"
    // and "".
    parts.emplace_back(text.substr(start));
    return parts;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one break, a lone CR or LF as one each: "a\r\n\nb" gives "a", "" and
        // "b".
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

namespace {

constexpr char16_t kFirstByteEscape = 0xDC80; // the unit of byte 0x80; bytes below 0x80 are ASCII
constexpr char16_t kLastByteEscape = 0xDCFF;

} // namespace

// Runs of well-formed text go through the plain conversions; only the bytes between them and
// their units are handled here.
std::u16string PathToUtf16(std::string_view path) {
    std::u16string out;
    size_t run = 0;
    for (size_t pos = 0; pos < path.size();) {
        size_t next = pos;
        // Only the three bytes of U+FFFD itself decode to it; anything else that does is
        // malformed, and its first byte is kept alone before decoding goes on after it.
        if (NextCodePoint(path, next) != kReplacement ||
            path.substr(pos, next - pos) == "\xEF\xBF\xBD") {
            pos = next;
            continue;
        }
        out += Utf8ToUtf16(path.substr(run, pos - run));
        // Byte b maps to 0xDC80 + (b - 0x80); Latin-1 0xE9 becomes U+DCE9.
        out += static_cast<char16_t>(kFirstByteEscape +
                                     (static_cast<unsigned char>(path[pos]) - 0x80));
        // Only the first byte is escaped; the bytes after it are decoded afresh, each becoming its
        // own escape or part of valid text.
        run = ++pos;
    }
    // Adds the well-formed run after the last escaped byte.
    return out + Utf8ToUtf16(path.substr(run));
}

std::string Utf16ToPath(std::u16string_view units) {
    std::string out;
    size_t run = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        // After a high surrogate the unit is the second half of a character, not a byte.
        const bool paired = i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF;
        if (units[i] < kFirstByteEscape || units[i] > kLastByteEscape || paired)
            continue;
        out += Utf16ToUtf8(units.substr(run, i - run));
        // U+DCE9 gives back byte 0xE9.
        out += static_cast<char>(0x80 + (units[i] - kFirstByteEscape));
        run = i + 1;
    }
    return out + Utf16ToUtf8(units.substr(run));
}
