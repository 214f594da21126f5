/*
 * Keeps one process-wide TFgeLang, created by CreateLang and returned by Lang(), and reads
 * language text through its TFgeIni. Lookups match section and key names exactly, and an empty
 * file name passed to Load or Save means mFileName.
 */
#include "design/files/FgeLang.h"

#include "core/util/text/Strings.h"

namespace {
TFgeOwned<TFgeLang> TheLang;
}

void TFgeLang::Construct() {
    inherited::Construct();
    mIni = TFgeIni::Create(this);
    mStringList = {"Caption", "Hint"};
    mIntegerList = {"ItemIndex"};
}

void TFgeLang::Destruct() {
    mExtendedList.clear();
    mIntegerList.clear();
    mStringList.clear();
    mIgnoreList.clear();
    FgeFree(mIni);
    mIni = nullptr;
    inherited::Destruct();
}

bool TFgeLang::Load(const std::string& FileName) {
    return mIni->Load(FileName.empty() ? mFileName : FileName);
}

bool TFgeLang::Save(const std::string& FileName) {
    return mIni->Save(FileName.empty() ? mFileName : FileName);
}

TFgeIniKey* TFgeLang::FindKey(std::string_view Section, std::string_view Key) const {
    const TFgeIniSection* section = mIni->Find(Section);
    return section ? section->Find(Key) : nullptr;
}

bool TFgeLang::SetValue(std::string_view Section, std::string_view Key, const std::string& Value) {
    TFgeIniKey* key = FindKey(Section, Key);
    // Only existing keys change; a missing section or key is never created.
    if (!key)
        return false;
    key->SetValue(Value);
    return true;
}

bool TFgeLang::GetValue(std::string_view Section, std::string_view Key, std::string& Value) const {
    const TFgeIniKey* key = FindKey(Section, Key);
    if (!key)
        return false;
    // A value that is empty after trimming counts as absent: False is returned and Value is left
    // unchanged.
    std::string trimmed = Trim(key->Value());
    if (trimmed.empty())
        return false;
    Value = std::move(trimmed);
    return true;
}

TFgeLang* Lang() {
    // Returns nullptr until CreateLang has run.
    return TheLang.get();
}

void CreateLang() {
    if (!TheLang)
        TheLang = FgeCreateOwned<TFgeLang>();
}
