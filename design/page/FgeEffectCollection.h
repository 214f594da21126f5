#pragma once
// TFgeEffectCollection: the effects of a page or layer, applied in list order. Stored data makes
// only effects in it. A change of an effect, or of the list, makes the owner render again.

#include "design/graphics/FgeGraphicList.h"

class TFgeEffectCollection : public TFgeGraphicList {
    FGE_CLASS(TFgeEffectCollection, TFgeGraphicList)
  public:
    // The room round the content that the enabled effects without Persent need, chained in list
    // order; Left and Top come back as positive widths.
    virtual TFloatRect CalcBorder(TFgeObject* Target);
    // Applies the enabled effects in order round the content in Rect. A bleed that is the first
    // enabled effect is skipped: with nothing drawn round the content there is no room to fill.
    virtual void Apply(TFgeObject* Target, TBitmap32& Buffer, const TFloatRect& Rect);

  protected:
    void Construct() override;
    void AfterUpdate() override;
};
