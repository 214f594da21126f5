/*
 * Checks decoding by byte-order mark, with the ANSI fallback, both on whole inputs and through a
 * TTextDecoder fed the same bytes in small pieces. The piece sizes are chosen so that a cut lands
 * in every possible place: inside a mark, a UTF-16 unit, a surrogate pair, a UTF-8 sequence or a
 * CR LF. InPieces is the shared feeder, and its result must equal the whole-input decoding. The
 * file also checks UTF-16LE encoding with and without the mark, and the joining of lines with CR
 * LF.
 */
#include "core/util/text/TextFile.h"

#include <gtest/gtest.h>

#include "core/util/text/CodePages.h"
#include "tests/TestSupport.h"

namespace {

struct TDecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string text;
};

// The text of the bytes given to a decoder in pieces of Size bytes (the last one shorter).
std::string InPieces(const std::vector<uint8_t>& bytes, size_t size, TTextDecoder::TBreaks breaks) {
    TTextDecoder decoder(breaks);
    // The last piece is shorter when size does not divide the length: 5 bytes in pieces of 2 go as
    // 2, 2 and 1.
    for (size_t at = 0; at < bytes.size(); at += size)
        decoder.Add(std::span(bytes).subspan(at, std::min(size, bytes.size() - at)));
    return decoder.Finish();
}

} // namespace

TEST(TextFile, DecodesByByteOrderMarkElseAnsi) {
    // The unmarked cases decode through code page 1251, so the whole test stops on a system with
    // another page.
    ASSERT_EQ(SystemAnsiCodePage(), 1251);
    const TDecodeCase cases[] = {
        {"empty", {}, ""},
        {"UTF-16LE", {0xFF, 0xFE, 'A', 0, 0x16, 0x04}, "AЖ"},
        {"UTF-16BE", {0xFE, 0xFF, 0, 'A', 0x04, 0x16}, "AЖ"},
        {"a mark alone", {0xFF, 0xFE}, ""},
        {"a last odd byte", {0xFF, 0xFE, 'A', 0, 'B'}, "A"},
        {"a surrogate pair", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
        {"an unpaired surrogate", {0xFE, 0xFF, 0xD8, 0x3D, 0, 'x'}, "\xEF\xBF\xBDx"},
        {"a big-endian pair", {0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80"},
        {"a high surrogate last", {0xFF, 0xFE, 'a', 0, 0x3D, 0xD8}, "a\xEF\xBF\xBD"},
        {"a low surrogate alone",
         {0xFF, 0xFE, 0x00, 0xDE, 'b', 0},
         "\xEF\xBF\xBD"
         "b"},
        {"UTF-8", {0xEF, 0xBB, 0xBF, 0xD0, 0x96}, "Ж"},
        {"malformed UTF-8", {0xEF, 0xBB, 0xBF, 'a', 0xFF}, "a\xEF\xBF\xBD"},
        {"ANSI", {'A', 0xC6}, "AЖ"},
        {"half a UTF-8 mark", {0xEF, 0xBB}, "п»"},
        {"half a UTF-16 mark", {0xFF}, "я"},
    };
    // A cut mark (two bytes of the UTF-8 mark, or a lone FF) is no mark at all and decodes as ANSI
    // characters; a high surrogate at the very end becomes the replacement character because
    // Finish takes it as last.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << c.name;
        // Pieces that cut the mark, a unit, a surrogate pair or a UTF-8 sequence anywhere.
        for (size_t size = 1; size <= 4; ++size)
            EXPECT_EQ(InPieces(c.bytes, size, TTextDecoder::TBreaks::AsStored), c.text)
                << c.name << ", " << size;
    }
}

// Line breaks a piece's end divides, in every stored form: CR at the end of one piece and LF at
// the start of the next are one break.
TEST(TextFile, LinesDecodeAlikeWholeAndInPieces) {
    // The text mixes CR LF, a lone CR, a lone LF, two LFs in a row and a final CR after an astral
    // character, so pieces can separate CR from LF and split a surrogate pair just before a break.
    const std::string text = "a\r\nЖ\rb\n\n😀\r";
    const TDecodeCase cases[] = {
        {"UTF-16LE", Utf16Bytes(text, false), ""},
        {"UTF-16BE", Utf16Bytes(text, true), ""},
        {"UTF-8", Bytes("\xEF\xBB\xBF" + text), ""},
        {"ANSI", Bytes("a\r\n\xC6\rb\n\n\r"), ""},
        {"no break at the end", Utf16Bytes("x\r\ny", false), ""},
    };
    for (const auto& c : cases) {
        // The expected result is the two-step path (whole decoding, then CR LF joining), which
        // both DecodeTextLines and the piecewise decoder must reproduce.
        const std::string whole = JoinLinesCrLf(DecodeTextFile(c.bytes));
        EXPECT_EQ(DecodeTextLines(c.bytes), whole) << c.name;
        // Pieces of up to 5 bytes also split a UTF-16 CR LF, which is 4 bytes, at each of its
        // offsets.
        for (size_t size = 1; size <= 5; ++size)
            EXPECT_EQ(InPieces(c.bytes, size, TTextDecoder::TBreaks::CrLf), whole)
                << c.name << ", " << size;
    }
}

TEST(TextFile, EncodesUtf16LEWithOrWithoutMark) {
    EXPECT_EQ(EncodeUtf16LE("AЖ", true), (std::vector<uint8_t>{0xFF, 0xFE, 'A', 0, 0x16, 0x04}));
    EXPECT_EQ(EncodeUtf16LE("AЖ", false), (std::vector<uint8_t>{'A', 0, 0x16, 0x04}));
    // An astral character is written as a surrogate pair, with the low byte of each unit first.
    EXPECT_EQ(EncodeUtf16LE("\xF0\x9F\x98\x80", false),
              (std::vector<uint8_t>{0x3D, 0xD8, 0x00, 0xDE}));
    // An empty text still gets the two mark bytes when withMark is set.
    EXPECT_EQ(EncodeUtf16LE("", true), (std::vector<uint8_t>{0xFF, 0xFE}));
    EXPECT_TRUE(EncodeUtf16LE("", false).empty());
}

TEST(TextFile, LinesAreEndedByCrLf) {
    const struct {
        std::string text, joined;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\n\r", "a\r\n\r\n"}, // LF then CR is two breaks
        {"\n\n", "\r\n\r\n"},
    };
    // A text without a final break gets one, a final CR LF is kept as it is, and every lone CR or
    // LF becomes CR LF.
    for (const auto& c : cases)
        EXPECT_EQ(JoinLinesCrLf(c.text), c.joined) << c.text;

    EXPECT_EQ(EncodeUtf16LELines("a\nb"), (std::vector<uint8_t>{0xFF, 0xFE, 'a', 0, '\r', 0, '\n',
                                                                0, 'b', 0, '\r', 0, '\n', 0}));
    // Big-endian input without a final break still comes out with CR LF after every line, the last
    // included.
    EXPECT_EQ(DecodeTextLines(Utf16Bytes("x\ny", true)), "x\r\ny\r\n");
    // Encoding and then decoding lines gives the same CR LF-ended text, with the lone CR turned
    // into CR LF.
    EXPECT_EQ(DecodeTextLines(EncodeUtf16LELines("Слайд\r1")), "Слайд\r\n1\r\n");
}
