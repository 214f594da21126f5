#pragma once
// Lists of TrueType font names. Names come from the process's font configuration: the installed
// fonts and the fonts private to this process (platform/fonts), as family names. There is no
// device context on this system; listing needs none. GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

// Adds to names every TrueType font name of the character set (1: every set) that is not
// already there, letter case ignored, then sorts names, letter case ignored.
void CollectTrueTypeNames(int charset, std::vector<std::string>& names);

// The process-wide sorted list of TrueType font names, filled for Cyrillic (204) on first use.
std::vector<std::string>& TrueTypeFontNames();
// The character set of the list's last fill.
uint8_t TrueTypeFontCharset();

// Adds the fonts of the character set to TrueTypeFontNames (which is not emptied first), sorts
// it and remembers the character set.
void FontListFill(uint8_t charset);
// The same: the listing needs no device context to be taken and released around it.
void BuildFontList(uint8_t charset);
