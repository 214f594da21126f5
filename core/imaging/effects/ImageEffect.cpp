/*
 * Gives every filter the shared head of its stored element: SaveHeader and LoadHeader handle E and
 * D, so each filter's SaveToXML and LoadFromXML add only their own values after them.
 */
#include "core/imaging/effects/ImageEffect.h"

TImageEffect::TImageEffect() : Name("Unkown") {}

void TImageEffect::CopyFrom(const TImageEffect* effect) {
    if (!effect)
        Enabled = false;
}

TElementDocXML* TImageEffect::SaveHeader(TProjectFile& file, TElementDocXML* root) const {
    TElementDocXML* element = file.AddElementXML(std::string(ClassName()), root);
    file.WriteBoolean(element, "E", Enabled);
    // Raw writes the number as read, so a stage outside the enumeration survives a load and a save
    // unchanged.
    file.WriteInteger(element, "D", Data.Raw());
    return element;
}

const TElementDocXML* TImageEffect::LoadHeader(TProjectFile& file, const TElementDocXML* root) {
    // A null root would make the readers look at the document's root instead.
    const TElementDocXML* element = root ? file.GetElementXML(ClassName(), root) : nullptr;
    if (!element)
        return nullptr;
    Enabled = file.ReadBoolean(element, "E", false);
    Data = TFilterStage::FromStored(file.ReadInteger(element, "D", esNoDynamic));
    return element;
}
