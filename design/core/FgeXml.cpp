/*
 * Wraps a pugixml document: loading parses a byte buffer read whole from a file, and saving writes
 * UTF-8 text with its own declaration through an atomic file write.
 */
#include "design/core/FgeXml.h"

#include <sstream>

#include "core/util/files/AtomicFile.h"
#include "core/util/files/Stream.h"

TFgeXml::TFgeXml() {
    // An unnamed element, so Root() is valid before anything is loaded.
    FDocument.append_child(pugi::node_element);
}

TFgeXmlNote TFgeXml::Root() const {
    return TFgeXmlNote(FDocument.document_element());
}

bool TFgeXml::LoadFromBytes(std::span<const uint8_t> Bytes) {
    const pugi::xml_parse_result result =
        FDocument.load_buffer(Bytes.data(), Bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        // Clears whatever was parsed, so the document has no root and a later Load fails.
        FDocument.reset();
        return false;
    }
    return true;
}

bool TFgeXml::LoadFromFile(const std::string& FileName) {
    // When the file cannot be read, the document keeps its old content.
    auto bytes = ReadWholeFile(FileName);
    return bytes && LoadFromBytes(bytes.Value());
}

std::vector<uint8_t> TFgeXml::SaveToBytes() const {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // The declaration is written by hand above, so pugixml's own is suppressed; children are
    // indented by two spaces.
    FDocument.save(out, "  ", pugi::format_indent | pugi::format_no_declaration,
                   pugi::encoding_utf8);
    const std::string text = out.str();
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool TFgeXml::SaveToFile(const std::string& FileName) const {
    const std::vector<uint8_t> bytes = SaveToBytes();
    return WriteFileAtomically(FileName, bytes.data(), bytes.size()).Ok();
}
