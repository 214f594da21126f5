/*
 * Decodes stored text files into UTF-8 and encodes UTF-8 as UTF-16LE. TTextDecoder takes bytes in
 * pieces: Add joins each piece to bytes held back in FWaiting and passes it to Take, which on
 * first use picks the form from a leading mark or the system code page and reserves room, then
 * hands the rest to TakeUtf16, TakeUtf8 or the code page path. These return how many bytes they
 * consumed; the unconsumed tail of a cut character waits for the next piece. Put applies the break
 * mode, and Finish flushes the tail and resets the state.
 */
#include "core/util/text/TextFile.h"

#include <algorithm>

#include "core/util/text/CodePages.h"
#include "core/util/text/Strings.h"
#include "core/util/text/Utf16Units.h"

namespace {

constexpr uint8_t KMarkUtf8[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t KMarkUtf16LE[] = {0xFF, 0xFE};
constexpr uint8_t KMarkUtf16BE[] = {0xFE, 0xFF};

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

std::string_view AsChars(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::string DecodeTextFile(std::span<const uint8_t> bytes) {
    // The expected size lets the first Take reserve the output room.
    TTextDecoder decoder(TTextDecoder::TBreaks::AsStored, bytes.size());
    decoder.Add(bytes);
    return decoder.Finish();
}

std::vector<uint8_t> EncodeUtf16LE(std::string_view text, bool withMark) {
    const std::u16string units = Utf8ToUtf16(text);
    const size_t mark = withMark ? std::size(KMarkUtf16LE) : 0;
    // Two bytes per unit, low byte first, after the optional two-byte mark.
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
    // One extra byte per 16 for breaks growing to CR LF, plus a final break.
    out.reserve(text.size() + text.size() / 16 + 2);
    size_t pos = 0;
    while (pos < text.size()) {
        // Every line, the last included, ends with CR LF, and an existing final break adds no
        // extra one: "a\nb" gives "a\r\nb\r\n" and "a\n" gives "a\r\n".
        const size_t lineEnd = std::min(text.find_first_of("\r\n", pos), text.size());
        out.append(text, pos, lineEnd - pos);
        out += "\r\n";
        pos = lineEnd;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return out;
}

std::string DecodeTextLines(std::span<const uint8_t> bytes) {
    TTextDecoder decoder(TTextDecoder::TBreaks::CrLf, bytes.size());
    decoder.Add(bytes);
    return decoder.Finish();
}

void TTextDecoder::Add(std::span<const uint8_t> bytes) {
    if (FWaiting.empty()) {
        // Nothing held back: the piece is decoded in place and only its unconsumed tail is copied.
        FWaiting.assign(bytes.begin() + static_cast<ptrdiff_t>(Take(bytes, false)), bytes.end());
        return;
    }
    // The few bytes of a cut character come first; the piece is joined to them, a copy that
    // costs a moment against the decoding of the piece.
    std::vector<uint8_t> joined = std::move(FWaiting);
    joined.insert(joined.end(), bytes.begin(), bytes.end());
    FWaiting.assign(joined.begin() + static_cast<ptrdiff_t>(Take(joined, false)), joined.end());
}

std::string TTextDecoder::Finish() {
    // Moved out so Take sees the held bytes as the final piece.
    const std::vector<uint8_t> waiting = std::move(FWaiting);
    FWaiting.clear();
    Take(waiting, true);
    // A text whose last output was a character gets a closing CR LF; one ending in a break already
    // has it.
    if (FBreaks == TBreaks::CrLf && FEnd == TEnd::Character)
        FText += "\r\n";
    // Resetting form and end lets the same decoder start another text.
    FForm = TForm::Unknown;
    FEnd = TEnd::Nothing;
    return std::move(FText);
}

size_t TTextDecoder::Take(std::span<const uint8_t> bytes, bool last) {
    size_t mark = 0;
    if (FForm == TForm::Unknown) {
        // Until three bytes have arrived the mark cannot be judged, so nothing is consumed and the
        // bytes wait.
        if (bytes.size() < std::size(KMarkUtf8) && !last)
            return 0;
        // Room for a text of one byte a character (two for UTF-16) and a little more, for the
        // few characters that take more and for breaks that grow to CR LF.
        size_t room = FExpected;
        if (StartsWith(bytes, KMarkUtf16LE) || StartsWith(bytes, KMarkUtf16BE)) {
            FForm = bytes[0] == 0xFF ? TForm::Utf16LE : TForm::Utf16BE;
            mark = std::size(KMarkUtf16LE);
            // At least two bytes per character, so half the byte count.
            room /= 2;
        } else if (StartsWith(bytes, KMarkUtf8)) {
            FForm = TForm::Utf8;
            mark = std::size(KMarkUtf8);
        } else {
            // With no mark, a system code page of 65001 means UTF-8; any other goes through
            // CodePageToUnicode.
            FForm = SystemAnsiCodePage() == 65001 ? TForm::Utf8 : TForm::CodePage;
        }
        // For 1600 expected bytes this reserves 1600 + 100 + 2 = 1702.
        FText.reserve(room + room / 16 + 2);
    }
    const std::span<const uint8_t> rest = bytes.subspan(mark);
    switch (FForm) {
    case TForm::Utf16LE:
    case TForm::Utf16BE:
        return mark + TakeUtf16(rest, last);
    case TForm::Utf8:
        return mark + TakeUtf8(rest, last);
    default: {
        // The code pages read here take one byte a character, so a piece is never cut inside one.
        const std::string text = CodePageToUnicode(AsChars(rest), SystemAnsiCodePage());
        // The converted text is complete UTF-8, so it is fed to TakeUtf8 as a last piece to get
        // the same break handling.
        TakeUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, true);
        return bytes.size();
    }
    }
}

size_t TTextDecoder::TakeUtf16(std::span<const uint8_t> bytes, bool last) {
    const bool bigEndian = FForm == TForm::Utf16BE;
    const auto unit = [&](size_t i) -> char16_t {
        // Unit i is built from bytes 2i and 2i+1 in the file's byte order.
        const uint8_t first = bytes[2 * i], second = bytes[2 * i + 1];
        return bigEndian ? static_cast<char16_t>(first << 8 | second)
                         : static_cast<char16_t>(second << 8 | first);
    };
    // The units used are doubled back into bytes; the rest stays for the next piece.
    const size_t used = 2 * DecodeUtf16Units(bytes.size() / 2, unit, last, [this](char32_t cp) {
                            // ASCII other than breaks is appended directly; the rest goes through
                            // Put for encoding and break handling.
                            if (cp < 0x80 && cp != '\r' && cp != '\n') {
                                FText += static_cast<char>(cp);
                                FEnd = TEnd::Character;
                            } else {
                                Put(cp);
                            }
                        });
    // A last odd byte waits too; at the end of the text it is dropped.
    return last ? bytes.size() : used;
}

size_t TTextDecoder::TakeUtf8(std::span<const uint8_t> bytes, bool last) {
    const std::string_view text = AsChars(bytes);
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80 && lead != '\r' && lead != '\n') {
            FText += static_cast<char>(lead);
            FEnd = TEnd::Character;
            ++at;
            continue;
        }
        // The continuation bytes the lead promises; 0 for a stray byte or a break.
        const size_t extra = (lead & 0xF8) == 0xF0   ? 3
                             : (lead & 0xF0) == 0xE0 ? 2
                             : (lead & 0xE0) == 0xC0 ? 1
                                                     : 0;
        // With E2 82 as the last two bytes, extra is 2 and at + 2 equals the size, so the
        // character waits.
        if (!last && at + extra >= text.size())
            break; // the rest of its bytes may begin the next piece
        Put(NextCodePoint(text, at));
    }
    return at;
}

void TTextDecoder::Put(char32_t cp) {
    // AsStored keeps CR and LF as they were.
    if (FBreaks == TBreaks::AsStored) {
        AppendCodePoint(FText, cp);
    } else if (cp == '\r') {
        FText += "\r\n";
        FEnd = TEnd::Cr;
    } else if (cp == '\n') {
        if (FEnd != TEnd::Cr)
            FText += "\r\n";
        FEnd = TEnd::Lf;
    } else {
        AppendCodePoint(FText, cp);
        FEnd = TEnd::Character;
    }
}

std::vector<uint8_t> EncodeUtf16LELines(std::string_view text) {
    // Breaks become CR LF first, then the text is encoded with the mark.
    return EncodeUtf16LE(JoinLinesCrLf(text), true);
}
