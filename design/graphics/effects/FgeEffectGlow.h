#pragma once
// TFgeEffectGlow: a soft halo of Color round the content's shape, blurred by Smooth (0 .. 10000
// design units, a fraction with Persent), taking Round(Smooth) * 1.5 of room on every side.

#include "design/graphics/effects/FgeEffect.h"

class TFgeEffectGlow : public TFgeEffect {
    FGE_CLASS(TFgeEffectGlow, TFgeEffect)
  public:
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    float Smooth() const { return ReadSize(mSmooth); }
    void SetSmooth(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);

    TFloatRect CalcBorder(TFgeObject* Target, const TFloatRect& Border) override;
    void Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeColor(TColor32 Value, TColor32 Old);
    virtual void ChangeSmooth(float Value, float Old);
    virtual void ChangeTransparent(float Value, float Old);

  private:
    TColor32 mColor = 0xFFFFFF00;
    float mSmooth = 2;
    float mTransparent = 0;
};
