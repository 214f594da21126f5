/*
 * Keeps one process-wide list of TrueType face names with no two differing only in letter case,
 * sorted ignoring case. On first use it is filled with the Cyrillic faces. Later fills for another
 * charset add faces that are not yet listed and record that charset, but never remove names.
 */
#include "core/imaging/text/TrueTypeFontList.h"

#include <algorithm>
#include <unordered_set>

#include "core/util/text/Strings.h"
#include "platform/fonts/FontFaces.h"

namespace {

struct TFontList {
    std::vector<std::string> Names;
    uint8_t Charset = 0;
};

TFontList& FontList() {
    // Filled once, on the first call.
    static TFontList list = [] {
        TFontList filled;
        CollectTrueTypeNames(csCyrillic, filled.Names);
        filled.Charset = csCyrillic;
        return filled;
    }();
    return list;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string lowerA = LowerCase(a), lowerB = LowerCase(b);
    // Names differing only in case are ordered by their exact spelling, so the sort is stable in
    // result.
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

} // namespace

void CollectTrueTypeNames(int charset, std::vector<std::string>& names) {
    std::unordered_set<std::string> present;
    for (const std::string& name : names)
        present.insert(LowerCase(name));
    for (std::string& name : TrueTypeFaceNames(charset))
        if (present.insert(LowerCase(name)).second)
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end(), LessIgnoringCase);
}

std::vector<std::string>& TrueTypeFontNames() {
    return FontList().Names;
}

uint8_t TrueTypeFontCharset() {
    return FontList().Charset;
}

void FontListFill(uint8_t charset) {
    TFontList& list = FontList();
    CollectTrueTypeNames(charset, list.Names);
    list.Charset = charset;
}

void BuildFontList(uint8_t charset) {
    FontListFill(charset);
}
