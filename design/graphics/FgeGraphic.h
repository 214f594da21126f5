#pragma once
// TFgeGraphic: the base of every design object that is drawn or hit by the mouse (pages, layers,
// grids, fills, effects, filters, text, the view).
//
// A graphic object holds no print mode, units, resolution, design scale or viewport of its own:
// it asks through its eleven events, which it takes at construction from the nearest graphic
// owner (lists in between are passed over), so one view and one page answer for their whole
// tree. Only construction copies them: an object made before its owner's handlers were set never
// gets them. Without handlers an object is in no print mode, counts in pixels at 96 dpi, has the
// design scale 1 and the identity viewport; in print mode the design scale reads 1 and the
// viewport the identity, so an object prints at its stored size.
//
// Geometry is stored without the design scale; properties read and write it multiplied by the
// scale (OrigToDesign, DesignToOrig). The viewport maps view coordinates to the screen:
// screen = view * Scale + Shift per axis.
//
// Drawing: Paint(Buffer, Flag) draws the object into Buffer (the view's screen bitmap, or a
// print bitmap) with the parts Flag asks for; Print(Buffer) paints once in print mode, sizing an
// empty Buffer to the object's size first. Threads: the thread that owns the view.

#include <string>

#include "design/core/FgeObject6.h"
#include "design/graphics/FgeGraphicTypes.h"
#include "platform/gr32/Bitmap32.h"

class TFgeGraphic : public TFgeObject6 {
    FGE_CLASS(TFgeGraphic, TFgeObject6)
  public:
    TFgeSetPrintModeEvent OnSetPrintMode;
    TFgeGetPrintModeEvent OnGetPrintMode;
    TFgeSetUnitsEvent OnSetUnits;
    TFgeGetUnitsEvent OnGetUnits;
    TFgeSetDpiEvent OnSetDpi;
    TFgeGetDpiEvent OnGetDpi;
    TFgeSetDesignEvent OnSetDesign;
    TFgeGetDesignEvent OnGetDesign;
    TFgeSetViewportEvent OnSetViewport;
    TFgeGetViewportEvent OnGetViewport;
    TFgeUpdateArea OnUpdateArea;

    bool PrintMode() const;
    void SetPrintMode(bool Value);
    const std::string& Data() const { return mData; }
    void SetData(const std::string& Value) { mData = Value; }
    TFgeUnits Units() const;
    void SetUnits(TFgeUnits Value);
    float Dpi() const;
    void SetDpi(float Value);

    void SetDesign(float Scale);
    void GetDesign(float& Scale) const;
    float DesignScale() const;
    float OrigToDesign(float Value) const;
    TFloatPoint OrigToDesign(TFloatPoint Value) const;
    TFloatRect OrigToDesign(const TFloatRect& Value) const;
    float DesignToOrig(float Value) const;
    TFloatPoint DesignToOrig(TFloatPoint Value) const;
    TFloatRect DesignToOrig(const TFloatRect& Value) const;

    // With the smaller of the two scales and the smaller of the two shifts for a single value,
    // and for points and rectangles with Mini.
    float ScreenToView(float Value) const;
    TFloatPoint ScreenToView(TFloatPoint Value) const;
    TFloatRect ScreenToView(const TFloatRect& Value) const;
    float ViewToScreen(float Value) const;
    TFloatPoint ViewToScreen(TFloatPoint Value, bool Mini = false) const;
    TFloatRect ViewToScreen(const TFloatRect& Value, bool Mini = false) const;

    virtual void SetViewport(TFloatPoint Shift, TFloatPoint Scale);
    virtual void GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const;
    // The cursor for Point (screen pixels); crNone when nothing is hit. The base hits with the
    // default cursor.
    virtual TCursor HitTest(TFloatPoint Point, TFgeHitTestFlag Flag);
    virtual void MouseDown(TFgeMouseButton /*Button*/, TShiftState /*Shift*/,
                           TFloatPoint /*Point*/) {}
    virtual void MouseUp(TFgeMouseButton /*Button*/, TShiftState /*Shift*/, TFloatPoint /*Point*/) {
    }
    virtual void MouseClick(TFgeMouseButton /*Button*/, TShiftState /*Shift*/,
                            TFloatPoint /*Point*/) {}
    virtual void MouseMove(TShiftState /*Shift*/, TFloatPoint /*Point*/) {}
    virtual void Paint(TBitmap32& /*Buffer*/, TFgePaintFlag /*Flag*/) {}
    // Paints in print mode (held for the call unless already set). An empty Buffer is first
    // sized to the object's position size (TFgeGraphic2) or location size (TFgeGraphic1),
    // rounded; a size the bitmap cannot have leaves it empty and nothing is painted.
    virtual void Print(TBitmap32& Buffer);

    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;

  private:
    std::string mData;
};
