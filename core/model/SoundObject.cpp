/*
 * Reads and writes a sound object's XML fields after its base slide-object fields, with the sound
 * fields named Duration, CutBegin, CutEnd and FileName.
 */
#include "core/model/SoundObject.h"

#include "core/model/ProjectXmlValues.h"

bool TSoundObject::LoadFromXML(const TElementDocXML* element, const std::string& folder,
                               TShowModeXML mode) {
    // If the base fields fail to load, false returns before any sound field is touched.
    if (!TSlideObject::LoadFromXML(element, folder, mode))
        return false;
    Params.Duration = XmlGetInt(*element, "Duration", 0);
    Params.CutBegin = XmlGetInt(*element, "CutBegin", 0);
    // Duration must be read first: with no stored CutEnd the track runs to its end, so Duration
    // 5000 gives CutEnd 5000.
    Params.CutEnd = XmlGetInt(*element, "CutEnd", Params.Duration);
    Params.FileName = ReadMediaPath(*element, "FileName", folder);
    return true;
}

bool TSoundObject::SaveToXML(TElementDocXML* element, const std::string& folder,
                             TShowModeXML mode) const {
    if (!TSlideObject::SaveToXML(element, folder, mode))
        return false;
    XmlAddInt(*element, "Duration", Params.Duration);
    XmlAddInt(*element, "CutBegin", Params.CutBegin);
    XmlAddInt(*element, "CutEnd", Params.CutEnd);
    XmlAddText(*element, "FileName", Params.FileName);
    return true;
}
