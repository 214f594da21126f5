#pragma once
// TFgeEffect: the base of the decorations a layer's or page's rendered content gets: contour
// bands, a frame, soft and inner shadows, a glow, a reflection and a bleed (one class each).
//
// How a layer uses its effects (the effect collection does this for each enabled effect):
//
//     TFloatRect border{};                        // the room the effects need round the content
//     border = effect->CalcBorder(layer, border); // grown outward: Left and Top decrease
//     ... the bitmap is made that much larger, the content drawn into Rect inside it ...
//     effect->Apply(layer, bitmap, rect);         // draws, and grows rect by what it drew
//
// Sizes are absolute, in the effect's own pixels (shown in design units), or with Persent
// fractions of the picture's smaller side; effects with Persent take no room in CalcBorder. Every
// effect is created disabled except the bleed. Changes are recorded under the property's name and
// end with level 2; a changed effect makes its owner (layer, page or collection) render again.
// Apply never throws.

#include "design/graphics/FgeGraphic.h"
#include "design/graphics/FgeRects.h"

class TFgeEffect : public TFgeGraphic {
    FGE_CLASS(TFgeEffect, TFgeGraphic)
  public:
    bool Persent() const { return mPersent; }
    void SetPersent(bool Value);

    // Border grown by the room this effect needs; the base returns it unchanged.
    virtual TFloatRect CalcBorder(TFgeObject* Target, const TFloatRect& Border);
    // Draws the effect into Buffer round the content in Rect and grows Rect by what it drew; the
    // base only grows Rect.
    virtual void Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect);

    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AfterUpdate() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangePersent(bool Value, bool Old);

    // A size read or written through a property: a fraction with Persent, else a design value
    // stored in the effect's own pixels; clamped to low .. high (design units or fractions).
    float ReadSize(float Stored) const;
    float WriteSize(float Value, float Low, float High) const;

    bool mPersent = false;
};
