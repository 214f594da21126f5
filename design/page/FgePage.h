#pragma once
// TFgePage: one page of a design: a background fill, filters and effects over it, its layers, two
// snap grids and a page format.
//
// A page renders its background (fill, pre filters, effects, post filters) into its own picture
// (Bitmap) whenever an update closes with a level above 0, and paints that picture, its layers
// and, with pf_Corner, its editing overlay (the border strips, the frames, the grids) into the
// view's buffer. It is always drawn with its position's top-left corner at the viewport's shift;
// layer coordinates start at its location's top-left corner, inside the border.
//
// A page made for a view (owner the view or its page collection) joins the view's pages. It holds
// its print mode itself, for itself and everything made below it. It is visible exactly while it
// is selected in its view: making it visible selects it alone, hiding it deselects it.
//
// Resizing a page scales every layer's location from the old size to the new one; the layers'
// new locations are recorded in the same history note as the page's, so one undo restores the
// page and its layers together. An axis whose old or new size is 0 leaves the layers'
// coordinates on that axis as they are.
//
// Notes: the fill and the three collections are child elements (a collection only when it has a
// live item); grids and the page format are not stored. Threads: the view's thread.

#include "design/graphics/FgeFormatPage.h"
#include "design/graphics/FgeGraphic2.h"
#include "design/graphics/FgeGridAngle.h"
#include "design/graphics/FgeGridRect.h"
#include "design/graphics/paint/FgeFill.h"
#include "design/page/FgeEffectCollection.h"
#include "design/page/FgeFilterCollection.h"
#include "design/page/FgeLayerCollection.h"

class TFgeView;

class TFgePage : public TFgeGraphic2 {
    FGE_CLASS(TFgePage, TFgeGraphic2)
  public:
    TFgeView* View() const { return mView; }
    TFgeFormatPage* Format() const { return mFormat; }
    // The rendered background.
    TBitmap32& Bitmap() { return mBitmap; }
    const TBitmap32& Bitmap() const { return mBitmap; }
    TFgeFill* Fill() const { return mFill; }
    TFgeFilterCollection* Filters() const { return mFilters; }
    TFgeEffectCollection* Effects() const { return mEffects; }
    TFgeLayerCollection* Layers() const { return mLayers; }
    TFgeGridRect* GridRect() const { return mGridRect; }
    TFgeGridAngle* GridAngle() const { return mGridAngle; }

    void BeginUpdateLayers();
    void EndUpdateLayers(int Level);

    TCursor HitTest(TFloatPoint Point, TFgeHitTestFlag Flag) override;
    void MouseDown(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseUp(TFgeMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
    void MouseMove(TShiftState Shift, TFloatPoint Point) override;
    void Paint(TBitmap32& Buffer, TFgePaintFlag Flag) override;
    // The page at its stored size, border included, with its layers rendered afresh.
    void Print(TBitmap32& Buffer) override;

    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Attach() override;
    void Construct() override;
    void AfterConstruct() override;
    void Destruct() override;
    void Detach() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void Update() override;
    void ChangeVisible(bool Value, bool Old) override;
    void ChangeLocation(const TFloatRect& Value, const TFloatRect& Old) override;
    bool VisibleIsSelection() const override { return true; }

  private:
    void RenderBackground();
    void PaintOverlay(TBitmap32& Buffer, const TFloatRect& Position, const TFloatRect& Location);
    void ScaleLayers(const TFloatRect& Value, const TFloatRect& Old);

    TFgeView* mView = nullptr;
    TFgeFormatPage* mFormat = nullptr;
    bool mPrintMode = false;
    TBitmap32 mBitmap;
    TBitmap32 mTempBitmap;
    TFgeFill* mFill = nullptr;
    TFgeFilterCollection* mFilters = nullptr;
    TFgeEffectCollection* mEffects = nullptr;
    TFgeLayerCollection* mLayers = nullptr;
    TFgeGridRect* mGridRect = nullptr;
    TFgeGridAngle* mGridAngle = nullptr;
};

// Sizes Bitmap to the rounded size of Rect; a size beyond 2^27 pixels or one the bitmap cannot
// have leaves it empty (nothing is drawn into it).
void FgeSizeBitmapTo(TBitmap32& Bitmap, const TFloatRect& Rect);
