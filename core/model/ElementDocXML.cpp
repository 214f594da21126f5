#include "core/model/ElementDocXML.h"

TElementDocXML::~TElementDocXML() {
    Clear();
}

TElementDocXML* TElementDocXML::AddElement(std::string name) {
    FElements.push_back(std::make_unique<TElementDocXML>(std::move(name)));
    return FElements.back().get();
}

bool TElementDocXML::Delete(int index) {
    if (index < 0 || static_cast<size_t>(index) >= FElements.size())
        return false;
    FElements.erase(FElements.begin() + index);
    return true;
}

std::vector<TElementDocXML*> TElementDocXML::ElementsByName(std::string_view name) const {
    std::vector<TElementDocXML*> found;
    for (const auto& child : FElements)
        if (child->FName == name)
            found.push_back(child.get());
    return found;
}

void TElementDocXML::Clear() {
    // Destroying a child's children from its own destructor would recurse once per level, and
    // project texts can nest as deep as their author likes. Instead every element is detached
    // from its children before it is freed, so each destructor finds nothing left to free.
    TBlockDocXML pending = std::move(FElements);
    FElements.clear();
    while (!pending.empty()) {
        std::unique_ptr<TElementDocXML> element = std::move(pending.back());
        pending.pop_back();
        for (auto& child : element->FElements)
            pending.push_back(std::move(child));
        element->FElements.clear();
    }
}
