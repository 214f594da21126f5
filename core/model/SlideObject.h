#pragma once
// The base of every object of a slide or of the show: background, picture, music track, text,
// theme marker, menu settings and photo-effect settings. Each class reads and writes its own
// element of the project document.
//
// Reading: LoadFromXML takes the element's children, missing ones giving the class's defaults.
// A value that does not convert throws EConvertError (ProjectXmlValues.h) and leaves the object
// partly read. Writing: SaveToXML appends the children to the element, "Type" first.
// Both give false only for a null element, unless a class says otherwise.
//
// Folder is the folder that stored paths are resolved against when reading, and the folder that
// template copies go to when writing. Objects are used on the GUI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "core/model/ElementDocXML.h"
#include "core/model/ModelTypes.h"

class TSlideObject {
  public:
    explicit TSlideObject(int32_t objectType = 0) : FObjectType(objectType) {}
    virtual ~TSlideObject() = default;

    // The object code (TSlideObjectType); a bare object holds what its element's "Type" said.
    int32_t ObjectType() const { return FObjectType; }

    // The base versions read and write only the child "Type" (reader default 0).
    virtual bool LoadFromXML(const TElementDocXML* element, const std::string& folder,
                             TShowModeXML mode);
    virtual bool SaveToXML(TElementDocXML* element, const std::string& folder,
                           TShowModeXML mode) const;

  protected:
    TSlideObject(const TSlideObject&) = default;
    TSlideObject& operator=(const TSlideObject&) = default;

    int32_t FObjectType;
};

// The path as stored, resolved against the load folder (ResolveMediaPath).
std::string ReadMediaPath(const TElementDocXML& element, const char* name,
                          const std::string& folder);

// What a picture path is written as: in template mode the file is copied into folder (an
// existing copy replaced, a failed copy ignored) and only its file name is written; otherwise
// the path as it is.
std::string TemplatePicturePath(const std::string& path, const std::string& folder,
                                TShowModeXML mode);
