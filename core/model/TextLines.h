#pragma once
// Texts stored as lines, the way project files and streams hold them: the text is split at its
// line breaks (CR, LF or CR LF) and every line is ended by CR LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text with every line ended by CR LF.
std::string JoinLinesCrLf(std::string_view text);

// Bytes of a stored text as lines: a byte-order mark chooses UTF-16LE, UTF-16BE or UTF-8 (the
// mark itself is dropped); bytes without one are in the system ANSI code page. A last odd byte
// of UTF-16 is dropped; malformed sequences become U+FFFD.
std::string DecodeTextLines(const uint8_t* data, size_t size);

// The byte-order mark FF FE and the text's lines in UTF-16LE, each ended by CR LF.
std::vector<uint8_t> EncodeUtf16LELines(std::string_view text);
