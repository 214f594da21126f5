#pragma once
// Text helpers shared by every module. Text inside the system is UTF-8 std::string; UTF-16 appears
// only where a stored format or a peer needs it. Every case-insensitive comparison goes through
// LowerCase, a simple Unicode lower-casing that does not depend on the process locale.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 -> UTF-16. Malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Decodes the code point at text[pos] and advances pos; malformed input yields U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& pos);
void AppendCodePoint(std::string& out, char32_t cp);

char32_t LowerCodePoint(char32_t cp);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// Trims characters up to and including the space (spaces and control characters), as the stored
// formats' readers do.
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
std::vector<std::string> SplitString(std::string_view text, char separator);
// The lines of a text as a string list takes them: a line ends at CR LF, CR or LF, and a break
// at the very end starts no further line, so "" gives none and "a\n" one.
std::vector<std::string> SplitLines(std::string_view text);

// File-system paths are bytes that need not be UTF-8 (a folder named in Latin-1 on old media).
// PathToUtf16 turns well-formed UTF-8 into UTF-16 as Utf8ToUtf16 does and every byte outside it
// into one lone surrogate U+DC80..U+DCFF; Utf16ToPath gives those bytes back, so a path survives
// the round trip unchanged. Other unpaired surrogates become U+FFFD.
std::u16string PathToUtf16(std::string_view path);
std::string Utf16ToPath(std::u16string_view units);
