#pragma once
// TFgeEffectReflect: a reflection of the content below it, Offset below its bottom and Depth
// rows deep, fading out two thirds of the way down (design units 0 .. 10000; with Persent,
// fractions of the picture's height, and picture and reflection are squeezed together into the
// picture's size). Smooth and Transparent are carried but not stored.

#include "design/graphics/effects/FgeEffect.h"

class TFgeEffectReflect : public TFgeEffect {
    FGE_CLASS(TFgeEffectReflect, TFgeEffect)
  public:
    float Offset() const { return ReadSize(mOffset); }
    void SetOffset(float Value);
    float Depth() const { return ReadSize(mDepth); }
    void SetDepth(float Value);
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
    virtual void ChangeOffset(float Value, float Old);
    virtual void ChangeDepth(float Value, float Old);
    virtual void ChangeSmooth(float Value, float Old);
    virtual void ChangeTransparent(float Value, float Old);

  private:
    float mOffset = 1;
    float mDepth = 2;
    float mSmooth = 0;
    float mTransparent = 0;
};
