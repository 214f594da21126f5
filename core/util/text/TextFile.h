#pragma once
// Stored text files and the system's UTF-8 text. Reading honours a byte-order mark (UTF-8,
// UTF-16LE or UTF-16BE; the mark itself is dropped); bytes without one are in the system ANSI
// code page (see CodePages.h). Writing gives UTF-16LE. Texts that are stored as lines (project
// files, settings documents) have every line ended by CR LF.
//
// Pure functions; any thread.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Decodes the bytes by their byte-order mark as above. A last odd byte of UTF-16 is dropped;
// malformed sequences become U+FFFD.
std::string DecodeTextFile(std::span<const uint8_t> bytes);

// The text in UTF-16LE, after the mark FF FE when withMark is set.
std::vector<uint8_t> EncodeUtf16LE(std::string_view text, bool withMark);

// The text split at its line breaks (CR, LF or CR LF) with every line then ended by CR LF. An
// empty text stays empty.
std::string JoinLinesCrLf(std::string_view text);

// A stored line list: DecodeTextFile, then JoinLinesCrLf, in one pass.
std::string DecodeTextLines(std::span<const uint8_t> bytes);
// A line list for storing: the mark FF FE and the text's lines in UTF-16LE, each ended by CR LF.
std::vector<uint8_t> EncodeUtf16LELines(std::string_view text);

// Decodes stored text a piece at a time into the text DecodeTextFile (or, with its line breaks
// made CR LF, DecodeTextLines) gives for all the pieces together, so a reader needs only one piece
// of the bytes at a time. A character whose bytes a piece cuts (and a byte-order mark, while
// fewer than three bytes have come) waits for the next piece. One decoder per text; any thread.
class TTextDecoder {
  public:
    enum class TBreaks { AsStored, CrLf };
    // expectedBytes: how many bytes are to come, when known, so the text is given its room once.
    explicit TTextDecoder(TBreaks breaks, size_t expectedBytes = 0)
        : FBreaks(breaks), FExpected(expectedBytes) {}

    void Add(std::span<const uint8_t> bytes);
    // The text decoded so far, the start of what Finish gives.
    const std::string& Text() const { return FText; }
    // The whole text, once every piece has come; the decoder is then empty.
    std::string Finish();

  private:
    enum class TForm { Unknown, Utf16LE, Utf16BE, Utf8, CodePage };
    // Decodes from the start of bytes and returns how many it used: a cut character at the end
    // is left unless last.
    size_t Take(std::span<const uint8_t> bytes, bool last);
    size_t TakeUtf16(std::span<const uint8_t> bytes, bool last);
    size_t TakeUtf8(std::span<const uint8_t> bytes, bool last);
    void Put(char32_t cp);

    const TBreaks FBreaks;
    const size_t FExpected;
    TForm FForm = TForm::Unknown;
    std::string FText;
    std::vector<uint8_t> FWaiting;
    // What the text ends with: a line's characters, or a line break (CR LF written); after a CR an
    // LF belongs to it.
    enum class TEnd { Nothing, Character, Cr, Lf } FEnd = TEnd::Nothing;
};
