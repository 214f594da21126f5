#pragma once
// TFgeLang: a language file held as an INI object, with the lists that name, by value type, the
// properties a language file carries for user-interface components ("Caption" and "Hint" as
// strings, "ItemIndex" as an integer, none as a float) and the components to leave alone. The
// engine itself reads none of the lists.
//
// The design engine's start-up makes one process-wide language object (Lang()), which nothing
// else reads or writes.

#include <vector>

#include "design/files/FgeIni.h"

class TFgeLang : public TFgeObject {
    FGE_CLASS(TFgeLang, TFgeObject)
  public:
    TFgeIni* Ini() const { return mIni; }
    const std::string& FileName() const { return mFileName; }
    void SetFileName(std::string Value) { mFileName = std::move(Value); }
    // Components, by identity only.
    std::vector<const void*>& IgnoreList() { return mIgnoreList; }
    std::vector<std::string>& StringList() { return mStringList; }
    std::vector<std::string>& IntegerList() { return mIntegerList; }
    std::vector<std::string>& ExtendedList() { return mExtendedList; }

    // An empty FileName means the FileName property.
    bool Load(const std::string& FileName);
    bool Save(const std::string& FileName);
    // Sets an existing key's value; False, changing nothing, when the section or key is missing.
    bool SetValue(std::string_view Section, std::string_view Key, const std::string& Value);
    // The key's value without surrounding blanks, when the key exists and that is not empty;
    // otherwise False and Value unchanged.
    bool GetValue(std::string_view Section, std::string_view Key, std::string& Value) const;

  protected:
    void Construct() override;
    void Destruct() override;

  private:
    TFgeIniKey* FindKey(std::string_view Section, std::string_view Key) const;

    TFgeIni* mIni = nullptr;
    std::string mFileName;
    std::vector<const void*> mIgnoreList;
    std::vector<std::string> mStringList;
    std::vector<std::string> mIntegerList;
    std::vector<std::string> mExtendedList;
};

// The process-wide language object; none before the design engine's start-up.
TFgeLang* Lang();
// Made by the start-up, freed at exit.
void CreateLang();
