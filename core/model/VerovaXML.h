#pragma once
// The XML document that carries a project and the settings documents of photo effects and
// overlay layers. Its reader and writer are our own and deliberately literal: names such as
// "2Passes" are not legal XML, and stored texts rely on the reading rules below, so no general
// XML library can stand in.
//
// Text form: the declaration <?xml version="1.0" encoding="UTF-16"?> followed directly by the
// root element. An element is "<name>", its text, its children, "</name>", with no whitespace
// added; "<" and ">" in names and texts are written as "&lt;" and "&gt;" and nothing else is
// escaped. Reading decodes exactly those two references and passes every other one unchanged.
// Attributes, comments, self-closing tags and the like are not rejected: a tag's whole text
// becomes an element name (see XmlReadElement).
//
// The API takes and gives UTF-8; conversion from the stored UTF-16 is the caller's business,
// except in LoadFromFile and SaveAsFile. One thread at a time per document.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/ElementDocXML.h"

// A token of the reader: a tag's text between "<" and ">", or the text between tags.
struct TXmlToken {
    bool IsTag = false;
    std::string Text;
};
using TTagList = std::vector<TXmlToken>;

// Splits the text into tokens. In text, "<![CDATA[" (any letter case) up to the first "]]>"
// adds its content to the text; without a "]]>" only its "<!" is skipped. A tag runs from "<" to
// the next ">", and a "<" inside it belongs to it. An unfinished token at the end is dropped.
// A termination signal (TerminationSignals.h) stops the reading with an exception that
// TVerovaXML::LoadFromString takes as its failure; XmlReadElement stops the same way.
TTagList XmlSplitTags(std::string_view text);

// Stores one token, unless it is blank (only spaces and control characters) or it is a tag
// starting "?xml" (the declaration). Every "&lt;" becomes "<" and every "&gt;" ">"; the text is
// otherwise kept untrimmed.
void XmlAddTag(TTagList& tags, bool isTag, std::string_view text);

// Builds element from the token at pos on, advancing pos past what it used, with these rules:
// the tag "/" + element's name ends the element; any other tag adds a child named with the
// whole tag text and builds it; a text token replaces the element's text. After its first
// child is complete an unnamed element (the document's holder) is complete too. Building stops
// where the tokens run out; what was built stays. Works with an explicit stack, so neither deep
// nesting nor long sibling lists use the call stack. The texts of the tokens it uses are moved
// into the tree and left unspecified.
void XmlReadElement(TTagList& tags, size_t& pos, TElementDocXML& element);

// Appends the element and everything below it to out, without recursion.
void XmlWriteElement(std::string& out, const TElementDocXML& element);

class TVerovaXML {
  public:
    TVerovaXML() = default;
    TVerovaXML(const TVerovaXML&) = delete;
    TVerovaXML& operator=(const TVerovaXML&) = delete;

    // Called with the document when LoadFromString fails, after the document was cleared.
    std::function<void(TVerovaXML& sender)> OnXMLError;

    // Empties the document.
    void Clear();
    // Clears the document and gives it a new root with that name.
    void CreateRoot(std::string name);
    // The root element, owned by the document; null when the document is empty.
    TElementDocXML* Root();
    const TElementDocXML* Root() const;

    // The document's text; empty when there is no root.
    std::string AsString() const;

    // Replaces the tree by the one read from text. Only an empty text (or exhausted memory)
    // fails: the document is then empty, OnXMLError is called and the result is false. Malformed
    // text is no failure; it yields whatever tree the reading rules give. A termination signal
    // that has come stops the reading too: the document is empty and the result false, without
    // OnXMLError. Never throws.
    [[nodiscard]] bool LoadFromString(std::string_view text);
    // Reads a file: a byte-order mark chooses UTF-16LE, UTF-16BE or UTF-8, otherwise the bytes
    // are in the system ANSI code page; lines are joined with CR LF, one after every line. A file
    // that cannot be read leaves the document empty and gives false.
    [[nodiscard]] bool LoadFromFile(const std::string& fileName);
    // Writes AsString as UTF-16LE with a byte-order mark, as the declaration says, every line
    // ended by CR LF. The file is created or replaced; false when it cannot be written.
    [[nodiscard]] bool SaveAsFile(const std::string& fileName) const;

  private:
    // The unnamed holder; its first child is the root.
    TElementDocXML FDoc;
};
