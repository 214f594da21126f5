#pragma once
// Auto-text: keywords a slide text may hold, written "[&Keyword]", and their values for a slide.
// Keywords match without regard to letter case.
//
// Process-wide lists, used from the GUI thread only.

#include <string>
#include <string_view>
#include <vector>

#include "core/util/language/IOParamsVals.h"

// The 21 keyword names: 0 SlideNum, 1 SlideCount, 2 NameSlide, 3 FilePath, 4 FileName,
// 5 FileNameExt, 6 SizeImage, 7 exif-Time, 8 exif-Date, 9 exif-Comment, 10 exif-Descript, then
// the Russian synonyms of 0 .. 4 and 6 .. 10. Empty until InitAutoTextMacros runs.
extern std::vector<std::string> AutoTextMacros;
// The captions of keywords 0 .. 10, from the language file or their defaults.
extern std::vector<std::string> AutoTextCaptions;

// Refills both lists; the captions through LangReadString.
void InitAutoTextMacros();
void RefreshAutoTextCaptions();

// The value of one keyword for the slide at index (0-based) of count slides. params may be null
// (then size and EXIF keywords give " "). A keyword not in AutoTextMacros gives " ".
std::string AutoTextMacroValue(std::string_view keyword, int index, int count,
                               const TIOParamsVals* params, std::string_view path,
                               std::string_view name);

// text with every "[&Keyword]" replaced by its value. A "[&" without a closing "]" ends the
// text: it and everything after it are dropped.
std::string ExpandAutoText(std::string_view text, int index, int count, const TIOParamsVals* params,
                           std::string_view path, std::string_view name);
