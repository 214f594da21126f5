#pragma once
// TFgeTexture: a picture drawn as tiles. The tile is the size that covers the buffer with the
// picture's proportions times Scale; tiles start at the buffer's corner and repeat to its far
// edges. Scale is stored as given ("Scale" in the history and the notes).

#include "design/graphics/paint/FgeImage.h"

class TFgeTexture : public TFgeImage {
    FGE_CLASS(TFgeTexture, TFgeImage)
  public:
    float Scale() const { return mScale; }
    void SetScale(float Value);

    // Decodes the picture for Buffer's size (inside a cache bracket) and tiles it over Buffer.
    // A tile side that rounds to 0, or a tile the bitmap cannot hold, draws nothing.
    virtual void Draw(TBitmap32& Buffer);
    // The tiles laid out over Frame (Buffer's pixels) from its top-left corner; only those that
    // land in Buffer are drawn.
    void Draw(TBitmap32& Buffer, const TRect& Frame);

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeScale(float Value, float Old);

  private:
    float mScale = 0.1f;
};
