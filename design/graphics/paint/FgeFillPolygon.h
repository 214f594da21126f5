#pragma once
// TFgeFillPolygon: a polygon fill that can "grow": with GrowEnable the polygon is replaced, before
// it is filled, by the outline of its lines drawn GrowWidth wide with the chosen joins and ends,
// filled even-odd; with closed ends that outline is a band between an outer and an inner edge.
// The caller sees the grown polygon afterwards.
//
// GrowWidth is a design value (1 .. 10000), stored in the fill's own pixels. Changes
// ("GrowEnable", "GrowWidth", "JoinStyle", "EndStyle") are recorded and end with level 2.

#include "design/graphics/paint/FgeFill.h"

enum TFgeFillJoinStyle : uint8_t { fjs_Bevelled, fjs_Rounded, fjs_Mitered };
enum TFgeFillEndStyle : uint8_t { fes_Butt, fes_Squared, fes_Rounded, fes_Closed };

class TFgeFillPolygon : public TFgeFill {
    FGE_CLASS(TFgeFillPolygon, TFgeFill)
  public:
    bool GrowEnable() const { return mGrowEnable; }
    void SetGrowEnable(bool Value);
    float GrowWidth() const { return OrigToDesign(mGrowWidth); }
    void SetGrowWidth(float Value);
    TFgeFillJoinStyle JoinStyle() const { return mJoinStyle; }
    void SetJoinStyle(TFgeFillJoinStyle Value);
    TFgeFillEndStyle EndStyle() const { return mEndStyle; }
    void SetEndStyle(TFgeFillEndStyle Value);

    void DrawPolygon(TBitmap32& Buffer, TPolygon32& Polygon) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeGrowEnable(bool Value, bool Old);
    virtual void ChangeGrowWidth(float Value, float Old);
    virtual void ChangeJoinStyle(TFgeFillJoinStyle Value, TFgeFillJoinStyle Old);
    virtual void ChangeEndStyle(TFgeFillEndStyle Value, TFgeFillEndStyle Old);

  private:
    void Grow(TPolygon32& Polygon) const;

    bool mGrowEnable = false;
    float mGrowWidth = 1;
    TFgeFillJoinStyle mJoinStyle = fjs_Rounded;
    TFgeFillEndStyle mEndStyle = fes_Closed;
};
