#include "core/model/ElementDocXML.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

std::string_view TXmlString::View() const {
    if (Tag() & KShort)
        return {FBytes, size_t(Tag() & ~KShort)};
    const char* data = nullptr;
    uint32_t size = 0;
    std::memcpy(&data, FBytes, sizeof data);
    std::memcpy(&size, FBytes + sizeof data, sizeof size);
    return {data, size};
}

void TXmlString::Assign(std::string_view text) {
    if (AssignShort(text))
        return;
    if (text.size() > UINT32_MAX)
        throw std::length_error("an XML name or text of 4 GiB or more");
    // Copied before the old text goes: text may be part of it.
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    Release();
    SetLong(copy, text.size(), KOwned);
}

void TXmlString::Refer(std::string_view text) {
    if (AssignShort(text))
        return;
    if (text.size() > UINT32_MAX)
        throw std::length_error("an XML name or text of 4 GiB or more");
    Release();
    SetLong(text.data(), text.size(), 0);
}

bool TXmlString::AssignShort(std::string_view text) {
    if (text.size() > KShortLength)
        return false;
    char bytes[sizeof FBytes] = {};
    std::copy(text.begin(), text.end(), bytes);
    bytes[KShortLength] = static_cast<char>(KShort | text.size());
    Release();
    std::memcpy(FBytes, bytes, sizeof FBytes);
    return true;
}

void TXmlString::SetLong(const char* data, size_t size, uint8_t tag) {
    const auto length = static_cast<uint32_t>(size);
    std::memset(FBytes, 0, sizeof FBytes);
    std::memcpy(FBytes, &data, sizeof data);
    std::memcpy(FBytes + sizeof data, &length, sizeof length);
    FBytes[KShortLength] = static_cast<char>(tag);
}

void TXmlString::Release() {
    if (Tag() & KOwned)
        delete[] View().data();
    std::memset(FBytes, 0, sizeof FBytes);
}

TElementDocXML::~TElementDocXML() {
    Clear();
}

TElementDocXML* TElementDocXML::AddElement(std::string_view name) {
    if (FCount >= FCapacity) {
        // A list in a document's block has no room to grow: it becomes the element's own.
        const size_t room = std::max<size_t>(4, size_t{FCount} * 2);
        if (room > (uint32_t{1} << 31) - 1)
            throw std::length_error("an XML element of 2^31 children");
        auto** children = new TElementDocXML*[room];
        std::copy_n(FChildren, FCount, children);
        const uint32_t count = FCount;
        DropChildren();
        FChildren = children;
        FCount = count;
        FCapacity = static_cast<uint32_t>(room);
    }
    auto* child = new TElementDocXML(name);
    FChildren[FCount++] = child;
    return child;
}

bool TElementDocXML::Delete(int index) {
    if (index < 0 || static_cast<size_t>(index) >= FCount)
        return false;
    TElementDocXML* child = FChildren[index];
    // Moved down in place even in a document's block: the list only ever shrinks there.
    std::copy(FChildren + index + 1, FChildren + FCount, FChildren + index);
    --FCount;
    child->Clear();
    Destroy(child);
    return true;
}

std::vector<TElementDocXML*> TElementDocXML::ElementsByName(std::string_view name) const {
    std::vector<TElementDocXML*> found;
    for (TElementDocXML* child : Elements())
        if (child->Name() == name)
            found.push_back(child);
    return found;
}

void TElementDocXML::Clear() {
    if (FCount == 0) {
        DropChildren();
        return;
    }
    // Destroying a child's children from its own destructor would recurse once per level, and
    // project texts can nest as deep as their author likes. Instead the tree is walked depth
    // first with a stack of its own, which holds one entry for each level, and every element is
    // freed once its children are.
    struct TLevel {
        TElementDocXML* Element;
        uint32_t Next; // the child to go down to next
    };
    std::vector<TLevel> levels{{this, 0}};
    while (!levels.empty()) {
        TLevel& level = levels.back();
        if (level.Next < level.Element->FCount) {
            levels.push_back({level.Element->FChildren[level.Next++], 0});
            continue;
        }
        TElementDocXML* element = level.Element;
        levels.pop_back();
        element->DropChildren();
        if (element != this)
            Destroy(element);
    }
}

void TElementDocXML::Destroy(TElementDocXML* element) {
    if (element->FInBlock)
        element->~TElementDocXML();
    else
        delete element;
}

void TElementDocXML::DropChildren() {
    if (FCapacity > 0)
        delete[] FChildren;
    FChildren = nullptr;
    FCount = 0;
    FCapacity = 0;
}
