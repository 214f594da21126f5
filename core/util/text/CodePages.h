#pragma once
// Conversion between the system's text and 8-bit code pages (through iconv), for stored texts
// that an 8-bit system wrote: EXIF strings, language files without a byte-order mark.

#include <string>
#include <string_view>

// The code page that 8-bit texts without other marking are taken to be in. A setting: 1251
// (windows-1251) unless changed.
int SystemAnsiCodePage();
void SetSystemAnsiCodePage(int codePage);

// UTF-8 -> 8-bit text in the code page. Characters the code page lacks become "?"; an empty
// input gives "". An unknown code page gives "".
std::string UnicodeToCodePage(std::string_view text, int codePage);
// 8-bit text in the code page -> UTF-8 (composed form as the code page gives it). Bytes the code
// page does not define become U+FFFD; an unknown code page gives "".
std::string CodePageToUnicode(std::string_view text, int codePage);
