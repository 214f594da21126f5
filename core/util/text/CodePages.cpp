/*
 * Converts between UTF-8 and numbered code pages through iconv, one character at a time, so a
 * character the target lacks costs a single substitute instead of the whole string. IconvName maps
 * the numbers to iconv names, TIconv owns one conversion handle and converts a single unit into a
 * small buffer, and the code page setting lives in an atomic so any thread may read or change it.
 */
#include "core/util/text/CodePages.h"

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <string>

#include "core/util/text/Strings.h"

namespace {

// Read by TextFile decoding whenever a text carries no mark.
std::atomic<int> AnsiCodePage{1251};

std::string IconvName(int codePage) {
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    case 20866:
        return "KOI8-R";
    default:
        // Any other number becomes "CP" plus its digits, for example 1251 gives "CP1251"; a name
        // iconv does not know makes iconv_open fail, which Valid reports.
        return "CP" + std::to_string(codePage);
    }
}

class TIconv {
  public:
    TIconv(const std::string& to, const std::string& from)
        : FHandle(iconv_open(to.c_str(), from.c_str())) {}
    ~TIconv() {
        if (Valid())
            iconv_close(FHandle);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    // iconv_open returns (iconv_t)-1 on failure.
    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    // Converts one unit (a code point's bytes); false when the target cannot hold it.
    bool Convert(std::string_view in, std::string& out) {
        char buffer[16];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        // Resets the conversion state so a failed unit leaves nothing behind for the next.
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(FHandle, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            return false;
        out.append(buffer, static_cast<size_t>(dst - buffer));
        return true;
    }

  private:
    iconv_t FHandle;
};

} // namespace

int SystemAnsiCodePage() {
    return AnsiCodePage.load();
}
void SetSystemAnsiCodePage(int codePage) {
    AnsiCodePage.store(codePage);
}

std::string UnicodeToCodePage(std::string_view text, int codePage) {
    if (text.empty())
        return {};
    TIconv conv(IconvName(codePage), "UTF-8");
    if (!conv.Valid())
        return {};
    // Character by character, so one unmappable character costs only itself.
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        NextCodePoint(text, pos);
        if (!conv.Convert(text.substr(start, pos - start), out))
            out += '?';
    }
    return out;
}

std::string CodePageToUnicode(std::string_view text, int codePage) {
    if (text.empty())
        return {};
    TIconv conv("UTF-8", IconvName(codePage));
    if (!conv.Valid())
        return {};
    // Every supported code page here is single-byte, except UTF-8 itself.
    if (codePage == 65001) {
        std::string out;
        for (size_t pos = 0; pos < text.size();)
            AppendCodePoint(out, NextCodePoint(text, pos));
        return out;
    }
    std::string out;
    out.reserve(text.size() * 2);
    // Each byte is converted alone; a byte the code page does not define becomes U+FFFD.
    for (const char c : text)
        if (!conv.Convert(std::string_view(&c, 1), out))
            out += "\xEF\xBF\xBD";
    return out;
}
