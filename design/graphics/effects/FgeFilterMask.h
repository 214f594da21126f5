#pragma once
// TFgeFilterMask: cuts the content to the shape of a grey-scale mask picture stretched over the
// filter's rectangle: each pixel's alpha is lowered to the mask's luminance there (to 255 minus it
// with Inverse), never raised. Without a readable mask picture nothing changes. The buffer's clip
// rectangle is the same afterwards; the mask's pixels are freed after every use.

#include "design/graphics/effects/FgeFilter.h"
#include "design/graphics/paint/FgeImage.h"

class TFgeFilterMask : public TFgeFilter {
    FGE_CLASS(TFgeFilterMask, TFgeFilter)
  public:
    TFgeImage* Image() const { return mImage; }
    bool Inverse() const { return mInverse; }
    void SetInverse(bool Value);

    void Apply(TBitmap32& Buffer, const TFloatRect& Rect) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeInverse(bool Value, bool Old);

  private:
    TFgeImage* mImage = nullptr;
    bool mInverse = false;
};
