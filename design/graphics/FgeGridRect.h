#pragma once
// TFgeGridRect: a page's rectangular snap grid. Drawn over the page while editing (pf_Corner,
// while Visible) and, while enabled, pulling points and rectangle edges onto its lines when they
// come within Magnet of them. A new grid neither snaps nor shows.
//
// Size (the step per axis) and Magnet are design values, stored without the design scale; Size
// is clamped to 1 .. 10000 per axis, Magnet to 1 .. 10000, Transparent (of the drawn lines) to
// 0.2 .. 0.8. With Center the grid is centred in its owner's client rectangle: the leftover space
// is split evenly on both sides (Offset). Only Visible and Enable are recorded in the history.

#include "design/graphics/FgeGraphic.h"

class TFgeGridRect : public TFgeGraphic {
    FGE_CLASS(TFgeGridRect, TFgeGraphic)
  public:
    bool Center() const { return mCenter; }
    void SetCenter(bool Value);
    TFloatPoint Size() const { return OrigToDesign(mSize); }
    void SetSize(TFloatPoint Value);
    TFloatPoint Offset() const { return mOffset; }
    float Magnet() const { return OrigToDesign(mMagnet); }
    void SetMagnet(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);

    // The point with each coordinate on the nearest grid line when it lies within Magnet of it.
    TFloatPoint Align(TFloatPoint Point) const;
    // The rectangle being resized by handle Corner (1..9 row by row: 1 top-left, 2 top-centre,
    // 3 top-right, 4 middle-left, 5 the whole rectangle moved, 6 middle-right, 7 bottom-left,
    // 8 bottom-centre, 9 bottom-right) with its moving edges snapped; with Prop its aspect ratio
    // is kept. A snap never leaves the rectangle 10 units or less across.
    TFloatRect Align(const TFloatRect& Rect, int Corner, bool Prop) const;

    void Paint(TBitmap32& Buffer, TFgePaintFlag Flag) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void ChangeVisible(bool Value, bool Old) override;
    void ChangeEnable(bool Value, bool Old) override;
    virtual void ChangeCenter(bool Value, bool Old);
    virtual void ChangeSize(TFloatPoint Value, TFloatPoint Old);
    virtual void ChangeMagnet(float Value, float Old);
    virtual void ChangeTransparent(float Value, float Old);

  private:
    void CalcOffset();
    template <class T> void Store(T& Field, const T& Value, bool Offset) {
        BeginUpdate();
        Field = Value;
        if (Offset)
            CalcOffset();
        EndUpdate(0);
    }
    // The nearest line of one axis to v (design units).
    float Line(float v, float step, float offset) const;

    bool mCenter = true;
    TFloatPoint mSize{100, 100};
    TFloatPoint mOffset{0, 0};
    float mMagnet = 10;
    float mTransparent = 0.6f;
};
