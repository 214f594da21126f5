/*
 * Finds keys by exact name in list order, and owns the key list: Construct creates it with the
 * section as owner, and Destruct frees it before the base class.
 */
#include "design/files/FgeIniSection.h"

TFgeIniKey* TFgeIniSection::Find(std::string_view Name) const {
    for (TFgeObject* item : mKeys->Items())
        if (auto* key = dynamic_cast<TFgeIniKey*>(item); key && key->Name() == Name)
            return key;
    return nullptr;
}

void TFgeIniSection::Construct() {
    inherited::Construct();
    mKeys = TFgeObjectList::Create(this);
}

void TFgeIniSection::Destruct() {
    FgeFree(mKeys);
    mKeys = nullptr;
    inherited::Destruct();
}
