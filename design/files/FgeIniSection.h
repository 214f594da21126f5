#pragma once
// TFgeIniSection: a section of an INI object (TFgeIni) with its keys in order.

#include "design/core/FgeObjectList.h"
#include "design/files/FgeIniKey.h"

class TFgeIniSection : public TFgeObject {
    FGE_CLASS(TFgeIniSection, TFgeObject)
  public:
    const std::string& Name() const { return mName; }
    void SetName(std::string Value) { mName = std::move(Value); }
    // The keys (TFgeIniKey), owned: a key made with Keys() as owner joins it.
    TFgeObjectList* Keys() const { return mKeys; }
    // The first key named exactly Name (letter case counts); nullptr when none.
    TFgeIniKey* Find(std::string_view Name) const;

  protected:
    void Construct() override;
    void Destruct() override;

  private:
    std::string mName;
    TFgeObjectList* mKeys = nullptr;
};
