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
// becomes an element name.
//
// Reading splits the text into tokens. In text, "<![CDATA[" (any letter case) up to the first
// "]]>" adds its content to the text; without a "]]>" only its "<!" is skipped. A tag runs from
// "<" to the next ">", and a "<" inside it belongs to it; an unfinished token at the end is
// dropped. A token that is blank (only spaces and control characters), or a tag starting "?xml"
// (the declaration), is passed over; in the others every "&lt;" becomes "<" and every "&gt;" ">",
// and the text is otherwise kept untrimmed. The tree is built from the first tag on: the tag "/"
// + an element's name ends that element, any other tag adds a child named with the whole tag
// text, which is built next, and a text replaces the element's text. Once the first element (the
// root) is complete, nothing after it is read; where the tokens run out, what was built stays.
// The tree is built without recursion, so neither deep nesting nor long sibling lists use the
// call stack.
//
// The API takes and gives UTF-8; conversion from the stored UTF-16 is the caller's business,
// except in LoadFromFile and SaveAsFile. One thread at a time per document.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/ElementDocXML.h"

// The most elements a read holds at once unless its document is given another bound: the whole
// tree of a document read whole, the root and the child being read of one read a child at a
// time. Each costs some 70 bytes while read, so a text of elements never closed, or of a great
// many, costs at most some 70 MiB however long it is, where a real settings document holds a few
// hundred.
inline constexpr size_t KMostXmlElementsHeld = size_t{1} << 20;

// A read that would hold more elements at once than its document's bound.
class EXmlTooManyElements : public std::runtime_error {
  public:
    explicit EXmlTooManyElements(size_t most)
        : std::runtime_error("more elements at once than the " + std::to_string(most) +
                             " a read may hold") {}
};

// Appends the element and everything below it to out, without recursion.
void XmlWriteElement(std::string& out, const TElementDocXML& element);

// The block of memory a read document keeps its elements and their child lists in: taken a piece
// at a time from larger and larger chunks, given back all at once, or all that came after a mark
// (the chunks are kept for what comes next).
class TXmlArena {
  public:
    // Where the next allocation goes.
    struct TMark {
        size_t InUse;
        std::byte* Free;
        size_t Left;
    };

    // Room for size bytes, aligned for any element or pointer; throws std::bad_alloc.
    void* Allocate(size_t size);
    TMark Mark() const { return {FInUse, FFree, FLeft}; }
    // Gives back everything allocated since the mark.
    void RollBack(const TMark& mark);
    void Release();

  private:
    struct TChunk {
        std::unique_ptr<std::byte[]> Bytes;
        size_t Size;
    };
    std::vector<TChunk> FChunks;
    size_t FInUse = 0; // the chunks allocations have come from, the last one FFree's
    std::byte* FFree = nullptr;
    size_t FLeft = 0;
};

class TVerovaXML {
  public:
    TVerovaXML() = default;
    TVerovaXML(const TVerovaXML&) = delete;
    TVerovaXML& operator=(const TVerovaXML&) = delete;

    // Called with the document when LoadFromString fails, after the document was cleared.
    std::function<void(TVerovaXML& sender)> OnXMLError;
    // The most elements a read of this document holds at once.
    size_t MostElementsHeld = KMostXmlElementsHeld;

    // Empties the document.
    void Clear();
    // Clears the document and gives it a new root with that name.
    void CreateRoot(std::string name);
    // The root element, owned by the document; null when the document is empty.
    TElementDocXML* Root();
    const TElementDocXML* Root() const;

    // The document's text; empty when there is no root.
    std::string AsString() const;

    // Replaces the tree by the one read from text. Only an empty text, a tree of more than
    // MostElementsHeld elements (or exhausted memory) fails: the document is then empty,
    // OnXMLError is called and the result is false. Malformed
    // text is no failure; it yields whatever tree the reading rules give. A termination signal
    // that has come stops the reading too: the document is empty and the result false, without
    // OnXMLError. Never throws.
    //
    // The document keeps the text, read in place: its elements' names and texts are views of
    // it, not copies, and no list of its tokens is made, so a document takes little more memory
    // than its text and one small element for each of its elements.
    [[nodiscard]] bool LoadFromString(std::string text);
    // Reads text as LoadFromString does, but hands each child of the root to onChild as soon as
    // it is complete and forgets it once onChild returns, so besides the text only the root and
    // the child being read are held: a long document takes hardly more memory than its text.
    // The root keeps no children. Reading stops when onChild returns false; what onChild throws
    // stops it too and is thrown on, the document as it then is, and so does
    // EXmlTooManyElements once the root and the child being read are more than MostElementsHeld.
    // Forgetting a child gives its memory back at once, with no destructor run: onChild must keep
    // no reference into the child and leave it as it is (a name or text set on it, or an element
    // added below it, would own memory that is never freed).
    [[nodiscard]] bool ReadRootChildren(std::string text,
                                        const std::function<bool(const TElementDocXML&)>& onChild);
    // During ReadRootChildren's onChild: how far into the text the reading has come, the end of
    // the child's closing tag.
    size_t ReadEnd() const { return FReadEnd; }
    // Reads a file: a byte-order mark chooses UTF-16LE, UTF-16BE or UTF-8, otherwise the bytes
    // are in the system ANSI code page; lines are joined with CR LF, one after every line. A file
    // that cannot be read leaves the document empty and gives false.
    [[nodiscard]] bool LoadFromFile(const std::string& fileName);
    // Writes AsString as UTF-16LE with a byte-order mark, as the declaration says, every line
    // ended by CR LF. The file is created or replaced; false when it cannot be written.
    [[nodiscard]] bool SaveAsFile(const std::string& fileName) const;

  private:
    bool Read(std::string text, const std::function<bool(const TElementDocXML&)>* onRootChild);

    // The text of the last read, which its elements' long names and texts are views of, and the
    // memory its elements lie in. Both go only after the tree: declared before it, they are
    // destroyed after it.
    std::string FText;
    TXmlArena FArena;
    size_t FReadEnd = 0;
    // The unnamed holder; its first child is the root.
    TElementDocXML FDoc;
};
