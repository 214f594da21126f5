#pragma once
// TFgeEffectConture: bands of a colour round the content, Size wide per side (Size is a design
// rectangle of widths, 0 .. 10000; fractions of the smaller side with Persent, when the picture
// is instead shrunk inside a frame of the colour). "Color" and "Size" are recorded.

#include "design/graphics/effects/FgeEffect.h"

class TFgeEffectConture : public TFgeEffect {
    FGE_CLASS(TFgeEffectConture, TFgeEffect)
  public:
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    TFloatRect Size() const;
    void SetSize(const TFloatRect& Value);

    TFloatRect CalcBorder(TFgeObject* Target, const TFloatRect& Border) override;
    void Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeColor(TColor32 Value, TColor32 Old);
    virtual void ChangeSize(const TFloatRect& Value, const TFloatRect& Old);

  private:
    TColor32 mColor = 0xFFFFFFFF;
    TFloatRect mSize{2, 2, 2, 2};
};
