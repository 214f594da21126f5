/*
 * Holds one INI key as a name and a value string, which TFgeIni fills when loading and writes when
 * saving; the setters move their argument in.
 */
#pragma once
// TFgeIniKey: one key of an INI section (TFgeIni).

#include "design/core/FgeObject.h"

class TFgeIniKey : public TFgeObject {
    FGE_CLASS(TFgeIniKey, TFgeObject)
  public:
    const std::string& Name() const { return mName; }
    void SetName(std::string Value) { mName = std::move(Value); }
    const std::string& Value() const { return mValue; }
    void SetValue(std::string Value) { mValue = std::move(Value); }

  private:
    std::string mName;
    std::string mValue;
};
