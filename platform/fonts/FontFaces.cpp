#include "platform/fonts/FontFaces.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <unordered_set>

namespace {

struct TLetterRange {
    FcChar32 First, Last;
};

// A face belongs to a character set when it has the letters that set exists for: the letters
// that set away from plain Latin, upper and lower case.
struct TCharsetLetters {
    int Charset;
    std::vector<TLetterRange> Letters;
};

const std::vector<TCharsetLetters>& CharsetTable() {
    static const std::vector<TCharsetLetters> table = {
        // Western: A-Z, a-z and the accented letters of Latin-1.
        {csAnsi, {{0x41, 0x5A}, {0x61, 0x7A}, {0xC0, 0xFF}}},
        // Greek: the capitals (U+03A2 is unassigned) and the small letters.
        {csGreek, {{0x391, 0x3A1}, {0x3A3, 0x3A9}, {0x3B1, 0x3C9}}},
        // Turkish: Ğğ İı Şş.
        {csTurkish, {{0x11E, 0x11F}, {0x130, 0x131}, {0x15E, 0x15F}}},
        // Baltic: Āā Ēē Ėė Ģģ Īī Įį Ķķ Ļļ Ņņ Ūū Ųų.
        {csBaltic,
         {{0x100, 0x101},
          {0x112, 0x113},
          {0x116, 0x117},
          {0x122, 0x123},
          {0x12A, 0x12B},
          {0x12E, 0x12F},
          {0x136, 0x137},
          {0x13B, 0x13C},
          {0x145, 0x146},
          {0x16A, 0x16B},
          {0x172, 0x173}}},
        // Cyrillic: the basic Russian alphabet А-я.
        {csCyrillic, {{0x410, 0x44F}}},
        // Central European: Ąą Čč Ęę Ěě Łł Ńń Őő Řř Śś Šš Ůů Űű Žž.
        {csEastEurope,
         {{0x104, 0x105},
          {0x10C, 0x10D},
          {0x118, 0x119},
          {0x11A, 0x11B},
          {0x141, 0x144},
          {0x150, 0x151},
          {0x158, 0x159},
          {0x15A, 0x15B},
          {0x160, 0x161},
          {0x16E, 0x171},
          {0x17D, 0x17E}}},
    };
    return table;
}

struct TFcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
template <class T> using TFcPtr = std::unique_ptr<T, TFcDeleter>;

// The letters a face must have, or none for every face; false for an unknown id.
bool RequiredLetters(int charset, TFcPtr<FcCharSet>& required) {
    if (charset == csDefault)
        return true;
    const auto& table = CharsetTable();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [&](const TCharsetLetters& e) { return e.Charset == charset; });
    if (entry == table.end())
        return false;
    required.reset(FcCharSetCreate());
    for (const TLetterRange& range : entry->Letters)
        for (FcChar32 c = range.First; c <= range.Last; ++c)
            FcCharSetAddChar(required.get(), c);
    return true;
}

bool Covers(FcPattern* face, const FcCharSet* required) {
    if (!required)
        return true;
    FcCharSet* letters = nullptr;
    return FcPatternGetCharSet(face, FC_CHARSET, 0, &letters) == FcResultMatch &&
           FcCharSetIsSubset(required, letters);
}

void AddFamilies(FcPattern* face, std::unordered_set<std::string>& seen,
                 std::vector<std::string>& names) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        const std::string name = reinterpret_cast<const char*>(family);
        if (seen.insert(name).second)
            names.push_back(name);
    }
}

} // namespace

std::vector<std::string> TrueTypeFaceNames(int charset) {
    TFcPtr<FcCharSet> required;
    if (!RequiredLetters(charset, required))
        return {};
    // Asked of the configuration itself so that the listing never reloads it from disk, which
    // would drop the process's private fonts.
    FcConfig* config = FcConfigGetCurrent();
    if (!config)
        return {};
    TFcPtr<FcPattern> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    TFcPtr<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, FC_CHARSET, nullptr));
    TFcPtr<FcFontSet> faces(FcFontList(config, pattern.get(), objects.get()));
    std::unordered_set<std::string> seen;
    std::vector<std::string> names;
    for (int i = 0; faces && i < faces->nfont; ++i)
        if (Covers(faces->fonts[i], required.get()))
            AddFamilies(faces->fonts[i], seen, names);
    return names;
}
