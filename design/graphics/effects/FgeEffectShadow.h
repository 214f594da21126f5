#pragma once
// TFgeEffectShadow: a soft drop shadow behind the content (esm_Soft) or an inner shadow inside its
// shape (esm_Inner), in Color, moved by Offset and blurred by Smooth. Smooth is 0 .. 10000 and
// Offset -10000 .. 10000 design units (fractions 0 .. 1 with Persent); Transparent 0 .. 1. A soft
// shadow takes Round(Smooth) * 1.5 of room on every side plus the offset on its side.

#include "design/graphics/effects/FgeEffect.h"

enum TFgeEffectShadowMode : uint8_t { esm_Soft, esm_Inner };

class TFgeEffectShadow : public TFgeEffect {
    FGE_CLASS(TFgeEffectShadow, TFgeEffect)
  public:
    TFgeEffectShadowMode Mode() const { return mMode; }
    void SetMode(TFgeEffectShadowMode Value);
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    float Smooth() const { return ReadSize(mSmooth); }
    void SetSmooth(float Value);
    TFloatPoint Offset() const { return {ReadSize(mOffset.X), ReadSize(mOffset.Y)}; }
    void SetOffset(TFloatPoint Value);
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
    virtual void ChangeMode(TFgeEffectShadowMode Value, TFgeEffectShadowMode Old);
    virtual void ChangeColor(TColor32 Value, TColor32 Old);
    virtual void ChangeSmooth(float Value, float Old);
    virtual void ChangeOffset(TFloatPoint Value, TFloatPoint Old);
    virtual void ChangeTransparent(float Value, float Old);

  private:
    TFgeEffectShadowMode mMode = esm_Soft;
    TColor32 mColor = 0xFF000000;
    float mSmooth = 0.5f;
    TFloatPoint mOffset{2, 2};
    float mTransparent = 0;
};

// The room a soft blur of radius smooth takes on every side: Round(smooth) * 1.5.
float FgeBlurRoom(float Smooth);
