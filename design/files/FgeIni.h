#pragma once
// TFgeIni: an INI file as design objects: sections (TFgeIniSection) in file order, each with its
// keys (TFgeIniKey) in file order. Names keep their spelling; Find compares them exactly,
// although the file itself, like every INI file, treats names without regard to letter case (a
// section or key written twice under names that differ only in case is one in the file).
//
// The file is read as TIniFile reads it (a byte-order mark chooses UTF-8 or UTF-16)
// and written as UTF-8 with a byte-order mark; line breaks inside names and values are written
// as blanks, so a value can never add a line of its own. Saving replaces the file whole.

#include "design/core/FgeObjectList.h"
#include "design/files/FgeIniSection.h"

class TFgeIni : public TFgeObject {
    FGE_CLASS(TFgeIni, TFgeObject)
  public:
    // The sections (TFgeIniSection), owned.
    TFgeObjectList* Sections() const { return mSections; }
    // The first section named exactly Name; nullptr when none.
    TFgeIniSection* Find(std::string_view Name) const;

    // Replaces the sections by the file's; False, keeping the sections, when it cannot be read.
    virtual bool Load(const std::string& FileName);
    virtual bool Save(const std::string& FileName);

  protected:
    void Construct() override;
    void Destruct() override;

  private:
    TFgeObjectList* mSections = nullptr;
};
