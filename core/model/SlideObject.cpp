/*
 * Reads and writes the Type child of the object base, and turns picture paths into paths to read
 * and paths to write. ReadMediaPath resolves a stored path against the load folder.
 * TemplatePicturePath copies a picture into the template folder and gives back its bare name.
 */
#include "core/model/SlideObject.h"

#include <filesystem>
#include <system_error>

#include "core/model/ProjectXmlValues.h"
#include "core/util/files/FileSystem.h"
#include "core/util/media/MediaPaths.h"

bool TSlideObject::LoadFromXML(const TElementDocXML* element, const std::string&, TShowModeXML) {
    if (!element)
        return false;
    FObjectType = XmlGetInt32(*element, "Type", 0);
    return true;
}

bool TSlideObject::SaveToXML(TElementDocXML* element, const std::string&, TShowModeXML) const {
    if (!element)
        return false;
    XmlAddInt(*element, "Type", FObjectType);
    return true;
}

std::string ReadMediaPath(const TElementDocXML& element, const char* name,
                          const std::string& folder) {
    return ResolveMediaPath(XmlGetText(element, name, ""), folder);
}

std::string TemplatePicturePath(const std::string& path, const std::string& folder,
                                TShowModeXML mode) {
    if (mode != smxTemplate)
        return path;
    const std::string name = FileNameOf(path, psStored);
    // An empty, "." or ".." name is returned uncopied, since joined to folder it would name the
    // folder itself or its parent.
    if (name.empty() || name == "." || name == "..")
        return name;
    std::error_code error; // a failed copy leaves the template without the file, as intended
    std::filesystem::copy_file(path, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    return name;
}
