#pragma once
// TFgeEffectFrame: a frame round the content, made of three pictures (an inner mask, an outer mask
// and the frame picture) that are carried, assigned and saved; it draws nothing itself. In
// segment mode it takes SegmentWidth of room on every side. ArtRect and SegmentWidth are clamped
// to 0 .. 10000, Transparent to 0 .. 1; SegmentWidth and Transparent are not stored.

#include "design/graphics/effects/FgeEffect.h"
#include "design/graphics/paint/FgeImage.h"

enum TFgeEffectFrameMode : uint8_t { efm_Art, efm_Segment };

// The frame's three picture references: picture objects under names of their own, so that each
// finds its own child element in the notes.
class TFgeEffectFrameMaskInter : public TFgeImage {
    FGE_CLASS(TFgeEffectFrameMaskInter, TFgeImage)
};
class TFgeEffectFrameMaskOuter : public TFgeImage {
    FGE_CLASS(TFgeEffectFrameMaskOuter, TFgeImage)
};
class TFgeEffectFrameImage : public TFgeImage {
    FGE_CLASS(TFgeEffectFrameImage, TFgeImage)
};

class TFgeEffectFrame : public TFgeEffect {
    FGE_CLASS(TFgeEffectFrame, TFgeEffect)
  public:
    TFgeEffectFrameMode Mode() const { return mMode; }
    void SetMode(TFgeEffectFrameMode Value) { mMode = Value; }
    const TFloatRect& ArtRect() const { return mArtRect; }
    void SetArtRect(const TFloatRect& Value);
    float SegmentWidth() const { return mSegmentWidth; }
    void SetSegmentWidth(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);
    TFgeEffectFrameMaskInter* MaskInter() const { return mMaskInter; }
    TFgeEffectFrameMaskOuter* MaskOuter() const { return mMaskOuter; }
    TFgeEffectFrameImage* Image() const { return mImage; }

    TFloatRect CalcBorder(TFgeObject* Target, const TFloatRect& Border) override;
    void Apply(TFgeObject* Target, TBitmap32& Buffer, TFloatRect& Rect) override;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void Destruct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeArtRect(const TFloatRect& Value, const TFloatRect& Old);
    virtual void ChangeSegmentWidth(float Value, float Old);
    virtual void ChangeTransparent(float Value, float Old);

  private:
    TFgeEffectFrameMode mMode = efm_Art;
    TFloatRect mArtRect{0, 0, 0, 0};
    float mSegmentWidth = 0;
    TFgeEffectFrameMaskInter* mMaskInter = nullptr;
    TFgeEffectFrameMaskOuter* mMaskOuter = nullptr;
    TFgeEffectFrameImage* mImage = nullptr;
    float mTransparent = 0;
};
