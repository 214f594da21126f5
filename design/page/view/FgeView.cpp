/*
 * Runs the editor view, which owns the page collection, the lists of selected pages and layers,
 * the print format, a name/value database, the handle corners, its own history and a bitmap
 * buffer. Each setting is stored between BeginUpdate and EndUpdate. Update fits the viewport to
 * the selected pages, and AfterUpdate paints the pages into the buffer and flushes a copy with the
 * handle overlay onto the canvas. Loads clear and disable the history around the content. A
 * database edit becomes one history note through the OnChanging and OnChange pair, and
 * HistoryApply puts the text back without firing them.
 */
#include "design/page/view/FgeView.h"

#include "core/imaging/pictures/BitmapSettings.h"
#include "core/util/geometry/FloatGeometry.h"
#include "design/page/FgePage.h"
#include "design/page/layers/FgeLayerText.h"
#include "platform/gr32/Kernels.h"
#include "platform/gr32/LinearResampler.h"

// Objects that ask through these hooks always read pixels and 96 dpi, and setting units or dpi is
// ignored; the design scale and viewport read and write the view's own fields.
void TFgeView::Attach() {
    OnGetUnits = [](TFgeObject*, TFgeUnits& Units) { Units = TFgeUnits::u_Px; };
    OnSetUnits = [](TFgeObject*, TFgeUnits) {};
    OnGetDpi = [](TFgeObject*, float& Dpi) { Dpi = 96; };
    OnSetDpi = [](TFgeObject*, float) {};
    OnGetDesign = [this](TFgeObject*, float& Scale) { Scale = mDesignScale; };
    OnSetDesign = [this](TFgeObject*, float Scale) { mDesignScale = Scale; };
    OnGetViewport = [this](TFgeObject*, TFloatPoint& Shift, TFloatPoint& Scale) {
        Shift = mViewShift;
        Scale = mViewScale;
    };
    OnSetViewport = [this](TFgeObject*, TFloatPoint Shift, TFloatPoint Scale) {
        mViewShift = Shift;
        mViewScale = Scale;
    };
    inherited::Attach();
}

void TFgeView::Construct() {
    inherited::Construct();
    SetupResampler<TLinearResampler, TBoxKernel>(mBuffer, pamTransparentEdge);
    SetBitmapModes(mBuffer, dmOpaque, cmBlend);
    // The view owns its history and passes each history action on to OnHistoryAction when one is
    // set.
    mOwnHistory = std::make_unique<TFgeHistory>();
    mOwnHistory->OnAction = [this](TFgeHistory*, TFgeHistoryAction Action) {
        if (OnHistoryAction)
            OnHistoryAction(this, Action);
    };
    SetHistory(mOwnHistory.get());
    mDesignScale = 1;
    mColor = 0xFF000000;
    for (TFgeViewCorner*& corner : mCorner)
        corner = TFgeViewCorner::Create(this);
    mViewScale = {1, 1};
    mViewShift = {0, 0};
    mViewMode = vm_Fit;
    mPages = TFgePageCollection::Create(this);
    mActivePages = TFgeObjectList2::Create(this);
    mActiveLayers = TFgeObjectList2::Create(this);
    mFormat = TFgeFormatPrint::Create(this);
    mDatabase.OnChanging = [this] { DatabaseChanging(); };
    mDatabase.OnChange = [this] { DatabaseChanged(); };
    OnChangeActivePage = nullptr;
    OnChangeActiveLayer = nullptr;
    OnHistoryAction = nullptr;
}

void TFgeView::Destruct() {
    // The flag is set first, and the selection lists are emptied before the objects they point at
    // are freed.
    mDestroying = true;
    mActivePages->Clear(false);
    mActiveLayers->Clear(false);
    // The database hooks are dropped so no later change calls back into a view being torn down.
    mDatabase.OnChanging = nullptr;
    mDatabase.OnChange = nullptr;
    FgeFree(mFormat);
    FgeFree(mPages);
    FgeFree(mActiveLayers);
    FgeFree(mActivePages);
    mFormat = nullptr;
    mPages = nullptr;
    mActiveLayers = nullptr;
    mActivePages = nullptr;
    for (TFgeViewCorner*& corner : mCorner) {
        FgeFree(corner);
        corner = nullptr;
    }
    (void)mBuffer.SetSize(0, 0);
    inherited::Destruct();
    // The history is detached only after the inherited teardown, so that teardown can still reach
    // it, and is freed last.
    SetHistory(nullptr);
    mOwnHistory.reset();
}

// Every view setting is written through one update round at level 1.
template <class T> void TFgeView::StoreViewLevel(T& Field, const T& Value) {
    BeginUpdate();
    Field = Value;
    EndUpdate(1);
}

// Equal values are skipped, so no update round runs when nothing changes.
void TFgeView::SetDesignScale(float Value) {
    if (Value != mDesignScale)
        ChangeDesignScale(Value, mDesignScale);
}

void TFgeView::SetColor(TColor32 Value) {
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

void TFgeView::SetViewMode(TFgeViewMode Value) {
    if (Value != mViewMode)
        ChangeViewMode(Value, mViewMode);
}

void TFgeView::SetViewShift(TFloatPoint Value) {
    if (Value != mViewShift)
        ChangeViewShift(Value, mViewShift);
}

void TFgeView::SetViewScale(TFloatPoint Value) {
    if (Value != mViewScale)
        ChangeViewScale(Value, mViewScale);
}

void TFgeView::ChangeDesignScale(float Value, float) {
    StoreViewLevel(mDesignScale, Value);
}

void TFgeView::ChangeColor(TColor32 Value, TColor32) {
    StoreViewLevel(mColor, Value);
}

void TFgeView::ChangeViewMode(TFgeViewMode Value, TFgeViewMode) {
    StoreViewLevel(mViewMode, Value);
}

void TFgeView::ChangeViewShift(TFloatPoint Value, TFloatPoint) {
    StoreViewLevel(mViewShift, Value);
}

void TFgeView::ChangeViewScale(TFloatPoint Value, TFloatPoint) {
    StoreViewLevel(mViewScale, Value);
}

void TFgeView::Resize(int Width, int Height) {
    BeginUpdate();
    // A non-positive size or a failed resize leaves an empty buffer, and Update then skips fitting
    // the viewport.
    const bool sized = Width > 0 && Height > 0 && mBuffer.SetSize(Width, Height);
    if (!sized)
        (void)mBuffer.SetSize(0, 0);
    EndUpdate(1);
}

// The selected pages and their layers update once, after the viewport changed: their handles
// depend on it.
void TFgeView::Update() {
    if (GetActivePageCount() > 0 && !mBuffer.Empty()) {
        // The selected pages are collected first so the same pages are opened and closed.
        std::vector<TFgePage*> pages;
        for (TFgeObject* item : mActivePages->Items())
            if (auto* page = dynamic_cast<TFgePage*>(item))
                pages.push_back(page);
        for (TFgePage* page : pages) {
            page->BeginUpdate();
            page->BeginUpdateLayers();
        }
        // Only the first exception is kept and rethrown after every page has had its
        // EndUpdateLayers and EndUpdate calls, so no page stays open.
        std::exception_ptr failure;
        try {
            FitViewport();
        } catch (...) {
            failure = std::current_exception();
        }
        for (TFgePage* page : pages) {
            try {
                page->EndUpdateLayers(0);
                page->EndUpdate(0);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    inherited::Update();
}

void TFgeView::FitViewport() {
    // Unites the positions of the selected pages; a union with zero width or height leaves the
    // viewport unchanged.
    TFloatRect u{};
    bool first = true;
    for (TFgeObject* item : mActivePages->Items()) {
        auto* page = dynamic_cast<TFgePage*>(item);
        if (!page)
            continue;
        const TFloatRect p = page->Position();
        if (first) {
            u = p;
            first = false;
        } else {
            u = {std::min(u.Left, p.Left), std::min(u.Top, p.Top), std::max(u.Right, p.Right),
                 std::max(u.Bottom, p.Bottom)};
        }
    }
    const TFloatSize size{u.Right - u.Left, u.Bottom - u.Top};
    if (!(size.Width > 0 && size.Height > 0))
        return;
    const TFloatSize bounds{float(mBuffer.Width()), float(mBuffer.Height())};
    // Stretch sets only the scale and leaves the shift as it was; Fit centres the fitted size, so
    // 400 by 400 in 800 by 400 gives a shift of (200, 0).
    if (mViewMode == vm_Stretch) {
        SetViewScale(CalcFitScale(bounds, size, 0));
    } else if (mViewMode == vm_Fit) {
        const TFloatSize fitted = FitSizeToBounds(bounds, size, 0);
        SetViewShift({bounds.Width / 2 - fitted.Width / 2, bounds.Height / 2 - fitted.Height / 2});
        SetViewScale(CalcFitScale(bounds, size, 1));
    }
}

void TFgeView::AfterUpdate() {
    Paint(mBuffer, pf_Bitmap);
    inherited::AfterUpdate();
}

void TFgeView::Paint(TBitmap32& Buffer, TFgePaintFlag Flag) {
    // Only the buffer pass clears to the view colour and ends with a flush.
    if (Flag & pf_Bitmap)
        Buffer.Clear(mColor);
    if (Flag & pf_Corner)
        Buffer.ResetClipRect();
    mPages->Paint(Buffer, Flag);
    if (Flag & pf_Bitmap)
        Flush();
}

void TFgeView::Flush() {
    if (!mCanvas)
        return;
    // The overlay is drawn on a clone so the handles never land in the buffer itself.
    TBitmap32 shown = mBuffer.Clone();
    Paint(shown, pf_Corner);
    shown.SetDrawMode(dmOpaque);
    mCanvas->Draw(0, 0, shown);
}

TCursor TFgeView::HitTest(TFloatPoint Point, TFgeHitTestFlag) {
    return mPages->HitTest(Point);
}

void TFgeView::MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    mPages->MouseDown(Button, Shift, Point);
}

void TFgeView::MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) {
    mPages->MouseUp(Button, Shift, Point);
}

void TFgeView::MouseMove(TShiftState Shift, TFloatPoint Point) {
    mPages->MouseMove(Shift, Point);
}

void TFgeView::Empty() {
    BeginUpdate();
    TFgeHistory* history = History();
    // The history's enable state is restored on both the normal and the failing path.
    const bool enabled = history->Enable();
    try {
        history->Clear();
        history->SetEnable(false);
        UnSelectLayer(false);
        UnSelectPage(false);
        mPages->Clear(true);
        // The new page is made visible by hand so the emptied design shows one page.
        TFgePage::Create(mPages)->SetVisible(true);
    } catch (...) {
        history->SetEnable(enabled);
        EndUpdate(0);
        throw;
    }
    history->SetEnable(enabled);
    EndUpdate(0);
}

// Reached by every load once the note is known to be a saved view, so the file, the document
// and the note loads all start the design with an empty history.
void TFgeView::LoadNoteContent(TFgeXmlNote Note, TFgePacked* Pack) {
    TFgeHistory* history = History();
    const bool enabled = history->Enable();
    history->Clear();
    history->SetEnable(false);
    try {
        // EndUpdate runs whether or not the content loads, before the enable state is restored.
        BeginUpdate();
        try {
            inherited::LoadNoteContent(Note, Pack);
        } catch (...) {
            EndUpdate(1);
            throw;
        }
        EndUpdate(1);
    } catch (...) {
        history->SetEnable(enabled);
        throw;
    }
    history->SetEnable(enabled);
}

// Pages answer the design scale and viewport through the view; in print mode they read 1 and
// the identity, so every page takes the stored size.
void TFgeView::SetPagesSize(TFloatPoint Size) {
    // All pages are resized inside one change, so one undo reverses every page.
    InOneChange(2, [&] {
        for (TFgeObject* item : mPages->Items()) {
            auto* page = dynamic_cast<TFgeGraphic1*>(item);
            if (!page)
                continue;
            // Each page's print mode is put back as it was, even when resizing throws.
            const bool printing = page->PrintMode();
            if (!printing)
                page->SetPrintMode(true);
            try {
                page->SetLocationSize(Size);
            } catch (...) {
                if (!printing)
                    page->SetPrintMode(false);
                throw;
            }
            if (!printing)
                page->SetPrintMode(false);
        }
    });
}

void TFgeView::DatabaseChanging() {
    // This BeginUpdate is matched by the EndUpdate in DatabaseChanged. mDatabaseOpen records
    // whether a history change was opened, and the text is captured before it is replaced.
    BeginUpdate();
    TFgeHistory* history = History();
    mDatabaseOpen = history && history->BeginChange(this);
    mDatabaseBefore = mDatabase.Text();
}

void TFgeView::DatabaseChanged() {
    TFgeHistory* history = History();
    std::exception_ptr failure;
    try {
        FillTaggedTexts();
        // The note gets the new and old database text, so undo and redo can restore the list.
        if (mDatabaseOpen && history->ActiveNote())
            history->ActiveNote()->SetValue(*this, "Database", mDatabase.Text(), mDatabaseBefore,
                                            false);
    } catch (...) {
        failure = std::current_exception();
    }
    // The opened change is always ended, even when filling the texts failed, and the failure is
    // rethrown after the update closes.
    if (mDatabaseOpen)
        history->EndChange();
    mDatabaseOpen = false;
    EndUpdate(2);
    if (failure)
        std::rethrow_exception(failure);
}

// For each text layer with a tag, the text becomes the value of the matching line: tag Name with
// Name=Ada gives Ada, and a tag with no line gives an empty text.
void TFgeView::FillTaggedTexts() {
    for (TFgeObject* pageItem : mPages->Items()) {
        auto* page = dynamic_cast<TFgePage*>(pageItem);
        if (!page)
            continue;
        for (TFgeObject* item : page->Layers()->Items())
            if (auto* text = dynamic_cast<TFgeLayerText*>(item);
                text && !text->DatabaseTag().empty())
                text->Text()->SetText(mDatabase.Values(text->DatabaseTag()));
    }
}

// The database list comes back with undo and redo; the layers' texts have their own keys.
void TFgeView::HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) {
    std::string text;
    if (HistoryRestore(Action, Note, "Database", text))
        mDatabase.RestoreText(text);
    inherited::HistoryApply(Action, Note);
}

void TFgeView::LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    // The selections are emptied before the pages they refer to are cleared and replaced.
    UnSelectLayer(false);
    UnSelectPage(false);
    inherited::LoadNoteProp(Note, Pack);
    mPages->Clear(true);
    (void)mPages->LoadNoteChild(Note, Pack);
    // A missing Database property loads as an empty list.
    mDatabase.SetText(Note.GetProperty("Database", std::string()));
    (void)mFormat->LoadNoteChild(Note, Pack);
}

void TFgeView::SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) {
    inherited::SaveNoteProp(Note, Pack);
    // The page collection is written only when ValidCount is above zero.
    if (mPages->ValidCount() > 0)
        (void)mPages->SaveNoteChild(Note, Pack);
    Note.SetProperty("Database", mDatabase.Text(), std::string());
    (void)mFormat->SaveNoteChild(Note, Pack);
}
