#pragma once
// One element of a project XML document: a name, one text and the child elements in document
// order. Attributes and the other parts of general XML are not modelled (see VerovaXML.h).
//
// An element is small, for a project's document holds one for every value it stores: its name
// and text each take 16 bytes, holding a short one in place, and a long one as a copy of its own
// or, in a document that was read (TVerovaXML), where it lies in that document's text. A read
// document keeps its elements and their child lists in one block of memory of its own.
//
// Ownership: every element owns its children. Pointers handed out by AddElement, Elements and
// ElementsByName stay valid until that child is deleted, or its parent is cleared or destroyed.
// The views Name, Text and Elements give stay valid until that element is changed, cleared or
// destroyed. Constness is shallow, as for the child list itself: a const element still hands
// out its children for change.
//
// Clearing and destruction walk the tree without recursion, so a tree of any depth can go.
// One thread at a time per tree. Nothing here throws except on exhausted memory, a name or text
// of 4 GiB or more, or an element's 2^31st child (std::length_error).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class TElementDocXML;

// An element's children, in document order; the element owns them.
using TBlockDocXML = std::span<TElementDocXML* const>;

// A name or a text: up to 15 characters in place, a longer one by where its characters lie.
class TXmlString {
  public:
    TXmlString() = default;
    ~TXmlString() { Release(); }
    TXmlString(const TXmlString&) = delete;
    TXmlString& operator=(const TXmlString&) = delete;

    std::string_view View() const;
    // A copy of text, held by this string.
    void Assign(std::string_view text);
    // text itself, where it lies: it must outlive this string, or its next change. A short
    // text is copied in place all the same.
    void Refer(std::string_view text);

  private:
    static constexpr uint8_t KShort = 0x80; // with the length in the low bits
    static constexpr uint8_t KOwned = 0x40; // a long text this string is to free
    static constexpr size_t KShortLength = 15;
    uint8_t Tag() const { return static_cast<uint8_t>(FBytes[KShortLength]); }
    // Sets a short text in place and returns true, when it is one.
    bool AssignShort(std::string_view text);
    void SetLong(const char* data, size_t size, uint8_t tag);
    void Release();

    // A long text: its address in bytes 0-7 and its length in 8-11. A short one: its characters
    // from byte 0. Byte 15 is the tag; all zeros is the empty text.
    alignas(8) char FBytes[16] = {};
};
static_assert(sizeof(TXmlString) == 16);

class TElementDocXML {
  public:
    TElementDocXML() = default;
    explicit TElementDocXML(std::string_view name) { FName.Assign(name); }
    ~TElementDocXML();
    TElementDocXML(const TElementDocXML&) = delete;
    TElementDocXML& operator=(const TElementDocXML&) = delete;

    std::string_view Text() const { return FText.View(); }
    void SetText(std::string_view text) { FText.Assign(text); }
    std::string_view Name() const { return FName.View(); }
    void SetName(std::string_view name) { FName.Assign(name); }
    TBlockDocXML Elements() const { return {FChildren, FCount}; }

    // Appends a child with that name and an empty text; the returned child stays owned here.
    TElementDocXML* AddElement(std::string_view name);
    // Frees the child at index and moves the later ones down; false when index is out of range.
    bool Delete(int index);
    // The direct children named exactly (case-sensitively) name, in document order.
    std::vector<TElementDocXML*> ElementsByName(std::string_view name) const;
    // Frees every descendant; the element's own name and text stay.
    void Clear();

  private:
    // Builds a read document's elements in its block of memory (VerovaXML.cpp).
    friend class TXmlTreeBuilder;

    // Frees the element, or ends it when it lies in a document's block; its children must be
    // gone already.
    static void Destroy(TElementDocXML* element);
    // Forgets the child list, freeing it when it is this element's own.
    void DropChildren();

    TXmlString FText;
    TXmlString FName;
    TElementDocXML** FChildren = nullptr;
    uint32_t FCount = 0;
    // The room of FChildren when it is this element's own; 0 when it lies in a document's block.
    uint32_t FCapacity : 31 = 0;
    // Whether the element lies in a document's block, which frees its memory.
    uint32_t FInBlock : 1 = 0;
};
static_assert(sizeof(TElementDocXML) == 48);
