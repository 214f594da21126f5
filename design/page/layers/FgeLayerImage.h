#pragma once
// TFgeLayerImage: a layer that shows a picture file (TFgeImage) stretched over its client
// rectangle, mirrored by FlipX and FlipY. Its aspect lock starts on; with the image's AutoProp the
// layer takes the picture's proportions in the step whose update renders it again (a print or an
// undo only renders). The picture is decoded at the size it is drawn and freed again after each
// rendering.
//
// TFgeLayerLogo, TFgeLayerPicture and TFgeLayerClipart (FgeLayerImageKinds.h) are the same layer
// under names that record which kind of picture it holds.

#include "design/graphics/paint/FgeImage.h"
#include "design/page/layers/FgeLayerBitmap.h"

class TFgeLayerImage : public TFgeLayerBitmap {
    FGE_CLASS(TFgeLayerImage, TFgeLayerBitmap)
  public:
    TFgeImage* Image() const { return mImage; }
    bool FlipX() const { return mFlipX; }
    void SetFlipX(bool Value) {
        if (Value != mFlipX)
            ChangeFlipX(Value, mFlipX);
    }
    bool FlipY() const { return mFlipY; }
    void SetFlipY(bool Value) {
        if (Value != mFlipY)
            ChangeFlipY(Value, mFlipY);
    }

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    void Update() override;
    void DrawContent(const TFloatRect& Location, const TFloatRect& Client) override;
    void ChangeProp(bool Value, bool Old) override;
    virtual void ChangeFlipX(bool Value, bool Old);
    virtual void ChangeFlipY(bool Value, bool Old);

  private:
    TFgeImage* mImage = nullptr;
    bool mFlipX = false;
    bool mFlipY = false;
};
