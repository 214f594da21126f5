#pragma once
// TFgeStrokePolygon: the outline of a polygon drawn as a line Width wide, solid or dashed, painted
// with any pattern of the fill it derives from. Used like a fill (a cache bracket around
// PrepareSurface and DrawPolygon). A new stroke is disabled and draws nothing until enabled.
//
// A closed polygon is outlined all round; an open one gets butt ends. DashStyle sets the joins
// (butt: mitred, squared: bevelled, rounded: rounded) and the ends of dashes; DashLength holds the
// dash and gap lengths in multiples of the width (each 0.1 .. 5). The dash pattern runs on across
// corners (DashLine.h). Width is a design value (1 .. 10000) stored in the stroke's own pixels;
// the notes keep the stored width as it is.

#include "design/graphics/paint/FgeFill.h"

enum TFgeStrokeStyle : uint8_t { ss_Solid, ss_Dash };
enum TFgeStrokeDashStyle : uint8_t { sds_Butt, sds_Squared, sds_Rounded };

class TFgeStrokePolygon : public TFgeFill {
    FGE_CLASS(TFgeStrokePolygon, TFgeFill)
  public:
    float Width() const { return OrigToDesign(mWidth); }
    void SetWidth(float Value);
    TFgeStrokeStyle Style() const { return mStyle; }
    void SetStyle(TFgeStrokeStyle Value);
    TFgeStrokeDashStyle DashStyle() const { return mDashStyle; }
    void SetDashStyle(TFgeStrokeDashStyle Value);
    TFloatPoint DashLength() const { return mDashLength; }
    void SetDashLength(TFloatPoint Value);

    // The polygons that cover the stroke of Polygon (to fill with non-zero winding).
    TPolygons Outline(const TPolygon32& Polygon) const;
    void DrawPolygon(TBitmap32& Buffer, TPolygon32& Polygon) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeWidth(float Value, float Old);
    virtual void ChangeStyle(TFgeStrokeStyle Value, TFgeStrokeStyle Old);
    virtual void ChangeDashStyle(TFgeStrokeDashStyle Value, TFgeStrokeDashStyle Old);
    virtual void ChangeDashLength(TFloatPoint Value, TFloatPoint Old);

  private:
    float mWidth = 1;
    TFgeStrokeStyle mStyle = ss_Solid;
    TFgeStrokeDashStyle mDashStyle = sds_Rounded;
    TFloatPoint mDashLength{4, 1.5f};
};
