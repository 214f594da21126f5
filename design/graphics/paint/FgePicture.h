#pragma once
// TFgePicture: a picture drawn once over a buffer: stretched over all of it (pm_Stretch), fitted
// inside it with its proportions (pm_Center), or covering it with its proportions (pm_Fit), the
// last two centred ("Mode" in the history and the notes).

#include "design/graphics/paint/FgeImage.h"

enum TFgePictureMode : uint8_t { pm_Stretch, pm_Center, pm_Fit };

class TFgePicture : public TFgeImage {
    FGE_CLASS(TFgePicture, TFgeImage)
  public:
    TFgePictureMode Mode() const { return mMode; }
    void SetMode(TFgePictureMode Value);

    // Decodes the picture for Buffer's size (inside a cache bracket) and draws it by Mode.
    virtual void Draw(TBitmap32& Buffer);
    // Placed by Mode within Frame (Buffer's pixels), drawn where it lands in Buffer.
    void Draw(TBitmap32& Buffer, const TRect& Frame);
    // Where the picture goes in a buffer of that size, by Mode.
    TRect Destination(TPoint Buffer) const;

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeMode(TFgePictureMode Value, TFgePictureMode Old);

  private:
    TFgePictureMode mMode = pm_Stretch;
};
