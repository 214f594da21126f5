#pragma once
// TFgeEffectBleed: extends the content's edge pixels outward to the whole bitmap, so the room
// other effects made around the content is filled with its edges. Created enabled. It has no
// settings of its own.

#include "design/graphics/effects/FgeEffect.h"

class TFgeEffectBleed : public TFgeEffect {
    FGE_CLASS(TFgeEffectBleed, TFgeEffect)
  public:
    void Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) override;

  protected:
    void Construct() override;
};
