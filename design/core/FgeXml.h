#pragma once
// TFgeXml: a design document: an XML declaration and one root element (TFgeXmlNote).
//
// A new document has an unnamed root that the first object saved into it names. Reading takes
// the encoding from a byte-order mark or the declaration (UTF-8 or UTF-16); writing always gives
// UTF-8 with the declaration's encoding "utf-8". Nothing throws: reading reports whether the
// whole text parsed, and a document that did not parse has no root.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "design/core/FgeXmlNote.h"

class TFgeXml {
  public:
    TFgeXml();

    // The root element; an invalid note when the document has none.
    TFgeXmlNote Root() const;

    // Replaces the document by the bytes' text; False (and no root) when it does not parse.
    bool LoadFromBytes(std::span<const uint8_t> Bytes);
    bool LoadFromFile(const std::string& FileName);
    std::vector<uint8_t> SaveToBytes() const;
    // Writes the document beside the file first and then puts it in the file's place, so a failed
    // write leaves the old file as it was. Missing folders of the path are created.
    bool SaveToFile(const std::string& FileName) const;

  private:
    pugi::xml_document FDocument;
};
