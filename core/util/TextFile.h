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

// A stored line list: DecodeTextFile, then JoinLinesCrLf.
std::string DecodeTextLines(std::span<const uint8_t> bytes);
// A line list for storing: the mark FF FE and the text's lines in UTF-16LE, each ended by CR LF.
std::vector<uint8_t> EncodeUtf16LELines(std::string_view text);
