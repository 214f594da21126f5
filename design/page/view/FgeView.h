#pragma once
// TFgeView: the root of a design. It owns the pages, the selections of pages and of layers, the
// print format, the undo history and the database of name=value lines that fills tagged text
// layers. It answers every graphic object's questions about design scale and viewport, fits the
// selected pages into its buffer, paints the design into the buffer and copies it, with the
// editing overlay, onto its canvas.
//
// Rendering: every closed update of the view fits the viewport (ViewMode), paints the selected
// pages into Buffer (pf_Bitmap) and flushes: when a canvas is set, a copy of the buffer gets the
// editing overlay (pf_Corner: frames, handles, grids) and is drawn onto the canvas at (0, 0).
// The buffer itself never holds the overlay.
//
// Mouse: HitTest, MouseDown, MouseMove and MouseUp take screen points of the buffer and go to the
// pages (TFgeGraphicList: the item under the mouse is chosen by HitTest while no button is held,
// so a host calls HitTest on every move). No window is needed: tests inject the events.
//
// Selection: a page is visible exactly while it is selected. Selecting one layer gives it the
// transform handles (a curve its vertex handles); selecting several makes them move together.
// Selections list their items from the one that lies highest in its collection down.
//
// Clipboard (FgeViewClipboard.cpp): Copy, Cut and Paste carry the selected pages or layers
// between views and programs as an XML document under the two named formats of
// FgeClipboardFormats.h. A paste makes only pages from the page format and only layers from the
// layer format; a document with anything else is refused whole, and a paste that fails leaves
// the view as it was. A cut and a paste are each one step of the history.
//
// Alignment (FgeViewAlign.cpp): the selected layers centre in a rectangle or align among
// themselves, in one history step.
//
// The history is created disabled; the host enables it. Database changes are recorded under
// "Database" and undone with the layers' texts. Threads: one thread, the host's GUI thread.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "design/core/FgeHistory.h"
#include "design/graphics/FgeFormatPrint.h"
#include "design/graphics/FgeGraphic.h"
#include "design/page/FgePageCollection.h"
#include "design/page/view/FgeNameValueList.h"
#include "design/page/view/FgeViewCorner.h"

class TFgePage;
class TFgeLayer;

enum TFgeViewMode : uint8_t { vm_Custom, vm_Stretch, vm_Fit };
enum TFgeViewClipboardMode : uint8_t { vcm_ActivePage, vcm_ActiveLayer };
// A set of TFgeViewClipboardMode bits.
using TFgeViewClipboardModes = uint8_t;
constexpr TFgeViewClipboardModes FgeClipboardModeBit(TFgeViewClipboardMode Mode) {
    return TFgeViewClipboardModes(1u << Mode);
}
enum TFgeViewLayerCenter : uint8_t { vlc_Vertical, vlc_Horizontal, vlc_Absolute };
enum TFgeViewLayerAlign : uint8_t {
    vla_Left,
    vla_Top,
    vla_Right,
    vla_Bottom,
    vla_MinWidth,
    vla_MaxWidth,
    vla_MinHeight,
    vla_MaxHeight
};

using TFgeNotifyEvent = std::function<void(TFgeObject* Sender)>;
// The history's actions as the view relays them, Sender being the view.
using TFgeViewHistoryActionEvent =
    std::function<void(TFgeObject* Sender, TFgeHistoryAction Action)>;

class TFgeView : public TFgeGraphic, public TFgePagesSizer {
    FGE_CLASS(TFgeView, TFgeGraphic)
  public:
    static constexpr int kCornerCount = 12;

    // Where Flush draws; none at construction. Not owned.
    TBitmap32* Canvas() const { return mCanvas; }
    void SetCanvas(TBitmap32* Value) { mCanvas = Value; }
    TBitmap32& Buffer() { return mBuffer; }
    const TBitmap32& Buffer() const { return mBuffer; }
    // Read through DesignScale(), as every graphic object of the view reads it.
    void SetDesignScale(float Value);
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    TFgeViewMode ViewMode() const { return mViewMode; }
    void SetViewMode(TFgeViewMode Value);
    TFloatPoint ViewShift() const { return mViewShift; }
    void SetViewShift(TFloatPoint Value);
    TFloatPoint ViewScale() const { return mViewScale; }
    void SetViewScale(TFloatPoint Value);
    TFgeViewCorner* Corners(int Index) const { return mCorner[size_t(Index)]; }
    TFgePageCollection* Pages() const { return mPages; }
    TFgeObjectList2* ActivePages() const { return mActivePages; }
    TFgeObjectList2* ActiveLayers() const { return mActiveLayers; }
    TFgeFormatPrint* Format() const { return mFormat; }
    TFgeNameValueList& Database() { return mDatabase; }
    // True while the view is being destroyed: its pages and layers skip their view work.
    bool Destroying() const { return mDestroying; }

    TFgeNotifyEvent OnChangeActivePage;
    TFgeNotifyEvent OnChangeActiveLayer;
    TFgeViewHistoryActionEvent OnHistoryAction;

    // One new visible page and an empty history.
    void Empty();
    // Every load (TFgePersistent: a file, a document, a note) of a design saved from a view (or a
    // packed file with Pack) clears the history and keeps it off meanwhile; False, the view and
    // its history as they were, when what is given is no saved view.
    // The buffer's size in pixels.
    virtual void Resize(int Width, int Height);
    // Every page gets Size, in one history step.
    void SetPagesSize(TFloatPoint Size) override;
    void Flush();

    bool SelectPage(TFgePage* Page, bool MultyMode);
    void DeSelectPage(TFgePage* Page, bool Signal);
    void UnSelectPage(bool Signal);
    bool SelectLayer(TFgeLayer* Layer, bool MultyMode);
    void DeSelectLayer(TFgeLayer* Layer, bool Signal);
    void UnSelectLayer(bool Signal);
    int GetActivePageCount() const;
    int GetActiveLayerCount() const;
    TFgePage* GetActivePage() const;
    TFgeLayer* GetActiveLayer() const;

    bool Copy(TFgeViewClipboardMode Mode);
    bool Cut(TFgeViewClipboardMode Mode);
    // Pages when the clipboard holds the page format, else layers moved by Offset on both axes
    // onto the active page; False when there is nothing to paste.
    bool Paste(float Offset);
    bool IsPaste(TFgeViewClipboardModes Mode) const;

    void LayerCenter(const TFloatRect& Rect, TFgeViewLayerCenter Mode);
    void LayerAlign(const TFloatRect& Rect, TFgeViewLayerAlign Mode);

    TCursor HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) override;
    void MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseMove(TShiftState Shift, TFloatPoint Point) override;
    void Paint(TBitmap32& Buffer, TFgePaintFlag Flag) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Attach() override;
    void Construct() override;
    void Destruct() override;
    void Update() override;
    void AfterUpdate() override;
    void LoadNoteContent(TFgeXmlNote Note, TFgePacked* Pack) override;
    virtual void ChangeDesignScale(float Value, float Old);
    virtual void ChangeColor(TColor32 Value, TColor32 Old);
    virtual void ChangeViewMode(TFgeViewMode Value, TFgeViewMode Old);
    virtual void ChangeViewShift(TFloatPoint Value, TFloatPoint Old);
    virtual void ChangeViewScale(TFloatPoint Value, TFloatPoint Old);

  private:
    template <class T> void StoreViewLevel(T& Field, const T& Value);
    void FitViewport();
    void DatabaseChanging();
    void DatabaseChanged();
    void FillTaggedTexts();
    void SignalPage();
    void SignalLayer();
    // The clipboard's document for Format loaded into a list of the kind Kind; none when there is
    // none or it holds anything else.
    TFgeOwned<TFgeObjectList2> ClipboardItems(uint32_t Format, const TFgeClass& Kind) const;
    template <class F, class R> void PasteStep(TFgeObjectList2& Selection, R&& Reselect, F&& Paste);
    void PastePages(TFgeObjectList2& Items);
    bool PasteLayers(TFgeObjectList2& Items, float Offset);

    TBitmap32* mCanvas = nullptr;
    TBitmap32 mBuffer;
    float mDesignScale = 1;
    TColor32 mColor = 0xFF000000;
    std::array<TFgeViewCorner*, kCornerCount> mCorner{};
    TFgeViewMode mViewMode = vm_Fit;
    TFloatPoint mViewShift{0, 0};
    TFloatPoint mViewScale{1, 1};
    TFgePageCollection* mPages = nullptr;
    TFgeObjectList2* mActivePages = nullptr;
    TFgeObjectList2* mActiveLayers = nullptr;
    TFgeFormatPrint* mFormat = nullptr;
    TFgeNameValueList mDatabase;
    std::unique_ptr<TFgeHistory> mOwnHistory;
    bool mDestroying = false;
    // The database text before the change being made.
    std::string mDatabaseBefore;
    bool mDatabaseOpen = false;
};
