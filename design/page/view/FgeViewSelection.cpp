// The view's selections of pages and layers.
#include "design/page/FgePage.h"
#include "design/page/layers/FgeLayerBitmap.h"
#include "design/page/layers/FgeLayerCurve.h"
#include "design/page/view/FgeView.h"

namespace {

// The handles a layer gets when it is the only one selected; other kinds keep their mode.
void GiveSoleDragMode(TFgeLayer& Layer) {
    // The curve test comes first, so a layer that is both kinds gets ldm_Polygon.
    if (dynamic_cast<TFgeLayerCurve*>(&Layer))
        Layer.SetDragMode(ldm_Polygon);
    else if (dynamic_cast<TFgeLayerBitmap*>(&Layer))
        Layer.SetDragMode(ldm_Transform);
}

// Runs Change inside an update bracket of Object closed with level 1.
template <class F> void InViewBracket(TFgeView& View, F&& Change) {
    View.BeginUpdate();
    try {
        // The bracket is closed with level 1 on both the normal and the throwing path, so a failed
        // change does not leave the view in update.
        Change();
    } catch (...) {
        View.EndUpdate(1);
        throw;
    }
    View.EndUpdate(1);
}

} // namespace

void TFgeView::SignalPage() {
    if (OnChangeActivePage)
        OnChangeActivePage(this);
}

void TFgeView::SignalLayer() {
    if (OnChangeActiveLayer)
        OnChangeActiveLayer(this);
}

int TFgeView::GetActivePageCount() const {
    return mActivePages->Count();
}

int TFgeView::GetActiveLayerCount() const {
    return mActiveLayers->Count();
}

TFgePage* TFgeView::GetActivePage() const {
    // After Sort, item 0 is the highest-lying selected page. A non-page item gives null.
    return mActivePages->Count() > 0 ? dynamic_cast<TFgePage*>(mActivePages->Items(0)) : nullptr;
}

TFgeLayer* TFgeView::GetActiveLayer() const {
    return mActiveLayers->Count() > 0 ? dynamic_cast<TFgeLayer*>(mActiveLayers->Items(0)) : nullptr;
}

bool TFgeView::SelectPage(TFgePage* Page, bool MultyMode) {
    if (!Page)
        return false;
    bool selected = false;
    // The page list is sorted and the event is raised even when nothing changed. In that case the
    // result is false, for example single mode on an already selected page.
    InViewBracket(*this, [&] {
        const bool listed = mActivePages->IndexOf(Page) >= 0;
        if (!MultyMode) {
            if (!listed) {
                // Clearing pages also clears the layer selection, because DeSelectPage does so.
                UnSelectPage(false);
                mActivePages->Add(Page);
                Page->SetVisible(true);
                selected = true;
            }
        } else if (!listed) {
            mActivePages->Add(Page);
            Page->SetVisible(true);
            selected = true;
        } else {
            // Multi mode toggles an already selected page off. Here the event fires once inside
            // DeSelectPage and again after the bracket.
            DeSelectPage(Page, true);
        }
        mActivePages->Sort();
    });
    SignalPage();
    return selected;
}

void TFgeView::DeSelectPage(TFgePage* Page, bool Signal) {
    if (Page && mActivePages->IndexOf(Page) >= 0) {
        InViewBracket(*this, [&] {
            mActivePages->Remove(Page);
            Page->SetVisible(false);
            mActivePages->Sort();
        });
        if (Signal)
            SignalPage();
    }
    // This runs even when Page is null or not selected, so every call clears the layer selection
    // and raises its event.
    UnSelectLayer(true);
}

void TFgeView::UnSelectPage(bool Signal) {
    if (mActivePages->Count() == 0)
        return;
    InViewBracket(*this, [&] {
        // Pages are removed from the end of the list, and the single event is raised once after
        // the whole removal.
        while (mActivePages->Count() > 0)
            DeSelectPage(static_cast<TFgePage*>(mActivePages->Items(mActivePages->Count() - 1)),
                         false);
    });
    if (Signal)
        SignalPage();
}

bool TFgeView::SelectLayer(TFgeLayer* Layer, bool MultyMode) {
    if (!Layer)
        return false;
    bool selected = false;
    InViewBracket(*this, [&] {
        // An already selected layer is dropped in multi mode, or kept in single mode. In single
        // mode the method returns false and raises no event of its own.
        if (mActiveLayers->IndexOf(Layer) >= 0) {
            if (MultyMode)
                DeSelectLayer(Layer, true);
            return;
        }
        if (!MultyMode)
            UnSelectLayer(false);
        mActiveLayers->Add(Layer);
        // For example, selecting curve A gives it ldm_Polygon; adding B in multi mode sets both to
        // ldm_MultyTransform.
        if (mActiveLayers->Count() == 1) {
            GiveSoleDragMode(*Layer);
        } else {
            for (TFgeObject* item : mActiveLayers->Items())
                if (auto* layer = dynamic_cast<TFgeLayer*>(item))
                    layer->SetDragMode(ldm_MultyTransform);
        }
        mActiveLayers->Sort();
        selected = true;
    });
    if (selected)
        SignalLayer();
    return selected;
}

void TFgeView::DeSelectLayer(TFgeLayer* Layer, bool Signal) {
    if (!Layer || mActiveLayers->IndexOf(Layer) < 0)
        return;
    InViewBracket(*this, [&] {
        mActiveLayers->Remove(Layer);
        Layer->SetDragMode(ldm_None);
        // When only one layer remains, it gets its sole-layer handles back.
        if (mActiveLayers->Count() == 1)
            if (auto* sole = dynamic_cast<TFgeLayer*>(mActiveLayers->Items(0)))
                GiveSoleDragMode(*sole);
        mActiveLayers->Sort();
    });
    if (Signal)
        SignalLayer();
}

void TFgeView::UnSelectLayer(bool Signal) {
    if (mActiveLayers->Count() == 0)
        return;
    InViewBracket(*this, [&] {
        // Layers are removed from the end of the list, each without its own event, and one event
        // follows when Signal is set.
        while (mActiveLayers->Count() > 0)
            DeSelectLayer(static_cast<TFgeLayer*>(mActiveLayers->Items(mActiveLayers->Count() - 1)),
                          false);
    });
    if (Signal)
        SignalLayer();
}
