/*
 * Loads an INI file into TFgeIniSection and TFgeIniKey objects under mSections and writes them
 * back. Load reads the whole file through TIniFile before touching the sections, then rebuilds
 * them in file order. Save runs Merge, builds the full text in memory and passes it to
 * WriteFileAtomically in one call. Every failure, including an exception, becomes False.
 */
#include "design/files/FgeIni.h"

#include <algorithm>

#include "core/util/files/AtomicFile.h"
#include "core/util/files/IniFile.h"
#include "core/util/text/Strings.h"

namespace {

// A name or value on one line.
std::string OneLine(std::string_view Text) {
    // Every CR and LF becomes a space, so a name like "a\nb" is written as "a b" and cannot start
    // a line or section of its own.
    std::string line(Text);
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

struct TWrittenSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;
};

// Sections and keys as the file will hold them: names that differ only in letter case are one,
// and a later value of a key replaces the earlier one.
std::vector<TWrittenSection> Merge(const TFgeObjectList& Sections) {
    std::vector<TWrittenSection> merged;
    for (TFgeObject* item : Sections.Items()) {
        auto* section = dynamic_cast<TFgeIniSection*>(item);
        if (!section)
            continue;
        const std::string name = OneLine(section->Name());
        // Section names compare with SameText, and the first spelling seen names the merged
        // section.
        auto target = std::find_if(merged.begin(), merged.end(),
                                   [&name](const auto& s) { return SameText(s.Name, name); });
        if (target == merged.end())
            target = merged.insert(merged.end(), {name, {}});
        for (TFgeObject* keyItem : section->Keys()->Items()) {
            auto* key = dynamic_cast<TFgeIniKey*>(keyItem);
            if (!key)
                continue;
            const std::string keyName = OneLine(key->Name());
            auto existing =
                std::find_if(target->Keys.begin(), target->Keys.end(),
                             [&keyName](const auto& k) { return SameText(k.first, keyName); });
            // Example: "Size=1" and later "SIZE=2" in one section become one entry spelled "Size"
            // with value "2", kept where "Size" first appeared.
            if (existing == target->Keys.end())
                target->Keys.emplace_back(keyName, OneLine(key->Value()));
            else
                existing->second = OneLine(key->Value());
        }
    }
    return merged;
}

} // namespace

// The comparison is exact, unlike Merge, so Find("main") misses a section named "Main".
TFgeIniSection* TFgeIni::Find(std::string_view Name) const {
    for (TFgeObject* item : mSections->Items())
        if (auto* section = dynamic_cast<TFgeIniSection*>(item); section && section->Name() == Name)
            return section;
    return nullptr;
}

void TFgeIni::Construct() {
    inherited::Construct();
    mSections = TFgeObjectList::Create(this);
}

void TFgeIni::Destruct() {
    FgeFree(mSections);
    mSections = nullptr;
    inherited::Destruct();
}

bool TFgeIni::Load(const std::string& FileName) {
    try {
        auto file = TIniFile::LoadFromFile(FileName);
        // Returning before Clear keeps the current sections when the file cannot be loaded.
        if (!file)
            return false;
        mSections->Clear(true);
        for (const std::string& sectionName : file->SectionNames()) {
            TFgeIniSection* section = TFgeIniSection::Create(mSections);
            section->SetName(sectionName);
            for (const std::string& keyName : file->KeyNames(sectionName)) {
                TFgeIniKey* key = TFgeIniKey::Create(section->Keys());
                key->SetName(keyName);
                key->SetValue(file->ReadString(sectionName, keyName, ""));
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TFgeIni::Save(const std::string& FileName) {
    try {
        std::string text = "\xEF\xBB\xBF";
        for (const TWrittenSection& section : Merge(*mSections)) {
            // Each section is a bracketed name line, then name=value lines, then a blank line, all
            // ending in CR LF.
            text += "[" + section.Name + "]\r\n";
            for (const auto& [name, value] : section.Keys)
                text += name + "=" + value + "\r\n";
            text += "\r\n";
        }
        return WriteFileAtomically(FileName, text.data(), text.size()).Ok();
    } catch (...) {
        return false;
    }
}
