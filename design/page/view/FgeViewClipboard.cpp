// The view's clipboard: the selected pages or layers as an XML document (UTF-8, root
// TFgeObjectList2, one element per object) under the page or the layer format.
#include <vector>

#include "design/core/FgeClipboardFormats.h"
#include "design/core/FgeXml.h"
#include "design/page/FgePage.h"
#include "design/page/layers/FgeLayer.h"
#include "design/page/view/FgeView.h"

namespace {

// vcm_ActivePage maps to the page format; every other mode maps to the layer format.
TClipboardFormat FormatOf(TFgeViewClipboardMode Mode) {
    return Mode == vcm_ActivePage ? PageCollectionFormat : LayerCollectionFormat;
}

// Whether every child of the document's root is an element naming a registered class of Kind:
// anything else refuses the whole paste.
bool OnlyOfKind(const TFgeXml& Xml, const TFgeClass& Kind) {
    const TFgeXmlNote root = Xml.Root();
    for (pugi::xml_node child : root.Node().children()) {
        // Whitespace-only text between elements, such as indentation, is allowed. Comments, other
        // text, and elements of unknown or other classes all fail the check.
        if (child.type() == pugi::node_pcdata &&
            std::string_view(child.value()).find_first_not_of(" \t\r\n") == std::string_view::npos)
            continue;
        if (child.type() != pugi::node_element || !FindFgeClassOf(child.name(), Kind))
            return false;
    }
    return true;
}

} // namespace

bool TFgeView::Copy(TFgeViewClipboardMode Mode) {
    try {
        // Fails on an empty selection, a failed save, or any exception.
        TFgeObjectList2* selection = Mode == vcm_ActivePage ? mActivePages : mActiveLayers;
        if (selection->Count() == 0)
            return false;
        TFgeXml xml;
        if (!selection->Save(xml, nullptr))
            return false;
        const std::vector<uint8_t> bytes = xml.SaveToBytes();
        // A copy replaces whatever the clipboard held, as every copy does.
        IClipboard& clipboard = Clipboard();
        // If SetData then fails, the clipboard stays cleared.
        clipboard.Clear();
        return clipboard.SetData(FormatOf(Mode), bytes);
    } catch (...) {
        return false;
    }
}

bool TFgeView::Cut(TFgeViewClipboardMode Mode) {
    // Stays false when anything throws, so Cut reports the copy's result and nothing more.
    bool copied = false;
    try {
        // A drag still running is a change of its own, not part of the cut.
        if (TFgeHistory* history = History())
            history->EndForced();
        InOneChange(0, [&] {
            // Deletion happens only after the copy succeeded; a failed copy leaves the selection
            // untouched inside the step.
            copied = Copy(Mode);
            if (!copied)
                return;
            TFgeObjectList2* selection = Mode == vcm_ActivePage ? mActivePages : mActiveLayers;
            // Deleting hides, and hiding takes an object out of the selection.
            const std::vector<TFgeObject*> cut = selection->Items();
            for (TFgeObject* item : cut)
                item->SetDelete(true);
        });
    } catch (...) {
        return false;
    }
    return copied;
}

bool TFgeView::IsPaste(TFgeViewClipboardModes Mode) const {
    const IClipboard& clipboard = Clipboard();
    // Mode is a bit set: vcm_ActivePage is bit 1 and vcm_ActiveLayer is bit 2. For example, Mode 3
    // is true when either format is present.
    return ((Mode & FgeClipboardModeBit(vcm_ActivePage)) &&
            clipboard.HasFormat(PageCollectionFormat)) ||
           ((Mode & FgeClipboardModeBit(vcm_ActiveLayer)) &&
            clipboard.HasFormat(LayerCollectionFormat));
}

TFgeOwned<TFgeObjectList2> TFgeView::ClipboardItems(uint32_t Format, const TFgeClass& Kind) const {
    // The result is empty when there is no data, the bytes are not XML, a child is foreign,
    // loading fails, or no item loads.
    const std::optional<std::vector<uint8_t>> block = Clipboard().GetData(Format);
    if (!block)
        return nullptr;
    TFgeXml xml;
    if (!xml.LoadFromBytes(*block) || !OnlyOfKind(xml, Kind))
        return nullptr;
    TFgeOwned<TFgeObjectList2> items = FgeCreateOwned<TFgeObjectList2>();
    // The item class is set before LoadNote so the elements are created as objects of Kind.
    items->SetItemClass(Kind);
    if (!items->LoadNote(xml.Root(), nullptr) || items->Count() == 0)
        return nullptr;
    return items;
}

bool TFgeView::Paste(float Offset) {
    try {
        // When both formats are present, pages win. If loading the pages fails, Paste returns
        // false without trying the layers.
        if (Clipboard().HasFormat(PageCollectionFormat)) {
            TFgeOwned<TFgeObjectList2> items =
                ClipboardItems(PageCollectionFormat, TFgePage::StaticClass());
            if (!items)
                return false;
            PastePages(*items);
            return true;
        }
        if (Clipboard().HasFormat(LayerCollectionFormat)) {
            // The layers go onto the first selected page, which is the highest-lying one.
            if (!GetActivePage())
                return false;
            TFgeOwned<TFgeObjectList2> items =
                ClipboardItems(LayerCollectionFormat, TFgeLayer::StaticClass());
            return items && PasteLayers(*items, Offset);
        }
    } catch (...) {
    }
    // PasteStep rethrows after undoing, and the catch above turns that into false.
    return false;
}

namespace {

std::vector<TFgeWeak<TFgeObject>> WeakItems(const TFgeObjectList& List) {
    // Weak references read as null once an object is freed elsewhere, so the frees below skip it.
    return {List.Items().begin(), List.Items().end()};
}

void FreeAll(const std::vector<TFgeWeak<TFgeObject>>& Objects) {
    // Objects are freed in the reverse order of their creation.
    for (auto it = Objects.rbegin(); it != Objects.rend(); ++it)
        if (TFgeObject* object = it->Get())
            FgeFree(object);
}

} // namespace

// A paste is one step; one that fails on the way frees what it made and selects again what was
// selected (Reselect(nullptr) first clears the selection).
template <class F, class R>
void TFgeView::PasteStep(TFgeObjectList2& Selection, R&& Reselect, F&& Paste) {
    const std::vector<TFgeWeak<TFgeObject>> selected = WeakItems(Selection);
    std::vector<TFgeWeak<TFgeObject>> made;
    try {
        // Made grows as each object is created, so a throw partway through frees only what already
        // exists.
        InOneChange(0, [&] { Paste(made); });
    } catch (...) {
        FreeAll(made);
        Reselect(nullptr);
        // Only previously selected objects that still exist are selected again, in multi mode.
        for (const TFgeWeak<TFgeObject>& item : selected)
            if (TFgeObject* object = item.Get())
                Reselect(object);
        throw;
    }
}

void TFgeView::PastePages(TFgeObjectList2& Items) {
    const auto reselect = [this](TFgeObject* Page) {
        if (!Page)
            UnSelectPage(false);
        else
            SelectPage(static_cast<TFgePage*>(Page), true);
    };
    PasteStep(*mActivePages, reselect, [&](std::vector<TFgeWeak<TFgeObject>>& Made) {
        UnSelectPage(false);
        // The clipboard items are walked from the last to the first.
        for (int i = Items.Count() - 1; i >= 0; --i) {
            TFgeObject* item = Items.Items(i);
            TFgeObject* page = item->ClassType().Create(this);
            // Each page is recorded before Assign, so a throwing Assign still frees it.
            Made.emplace_back(page);
            page->Assign(item);
        }
    });
}

bool TFgeView::PasteLayers(TFgeObjectList2& Items, float Offset) {
    TFgePage* page = GetActivePage();
    const auto reselect = [this](TFgeObject* Layer) {
        if (!Layer)
            UnSelectLayer(false);
        else
            SelectLayer(static_cast<TFgeLayer*>(Layer), true);
    };
    PasteStep(*mActiveLayers, reselect, [&](std::vector<TFgeWeak<TFgeObject>>& Made) {
        UnSelectLayer(false);
        for (int i = Items.Count() - 1; i >= 0; --i) {
            TFgeObject* item = Items.Items(i);
            // The layers are created on the page captured before the step began.
            auto* layer = static_cast<TFgeLayer*>(item->ClassType().Create(page));
            Made.emplace_back(layer);
            layer->Assign(item);
            const TFloatRect r = layer->Location();
            // Offset moves both corners on both axes. For example, Offset 10 turns (0,0,50,20)
            // into (10,10,60,30).
            layer->SetLocation(
                {r.Left + Offset, r.Top + Offset, r.Right + Offset, r.Bottom + Offset});
            // The selection was cleared first, so it ends holding exactly the pasted layers. Two
            // or more of them get ldm_MultyTransform.
            SelectLayer(layer, true);
        }
    });
    // Failure never returns false here; it throws out of PasteStep instead.
    return true;
}
