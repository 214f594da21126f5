#pragma once
// One element of a project XML document: a name, one text and the child elements in document
// order. Attributes and the other parts of general XML are not modelled (see VerovaXML.h).
//
// Ownership: every element owns its children. Pointers handed out by AddElement, Elements and
// ElementsByName stay valid until that child is deleted, or its parent is cleared or destroyed.
// Constness is shallow, as for the child array itself: a const element still hands out its
// children for change.
//
// Clearing and destruction walk the tree without recursion, so a tree of any depth can go.
// One thread at a time per tree. Nothing here throws except on exhausted memory.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TElementDocXML;

// The owning array of an element's children, in document order.
using TBlockDocXML = std::vector<std::unique_ptr<TElementDocXML>>;

class TElementDocXML {
  public:
    TElementDocXML() = default;
    explicit TElementDocXML(std::string name) : FName(std::move(name)) {}
    ~TElementDocXML();
    TElementDocXML(const TElementDocXML&) = delete;
    TElementDocXML& operator=(const TElementDocXML&) = delete;

    const std::string& Text() const { return FText; }
    void SetText(std::string text) { FText = std::move(text); }
    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    const TBlockDocXML& Elements() const { return FElements; }

    // Appends a child with that name and an empty text; the returned child stays owned here.
    TElementDocXML* AddElement(std::string name);
    // Frees the child at index and moves the later ones down; false when index is out of range.
    bool Delete(int index);
    // The direct children named exactly (case-sensitively) name, in document order.
    std::vector<TElementDocXML*> ElementsByName(std::string_view name) const;
    // Frees every descendant; the element's own name and text stay.
    void Clear();

  private:
    std::string FText;
    std::string FName;
    TBlockDocXML FElements;
};
