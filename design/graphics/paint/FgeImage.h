#pragma once
// TFgeImage: a design object's reference to a picture file, decoded on demand at the size it is
// about to be drawn, with a crop rectangle (fractions of the picture) and the picture's own size.
//
// Pixels exist only inside a cache bracket: the outermost BeginCache(Surface, Rect) decodes the
// picture (cropped) for Rect's size, the outermost EndCache frees it; Bitmap() is empty outside.
// JPEGs decode at the smallest reduced scale that still covers the requested size (enlarged by
// the crop, so the cropped part still covers it). Files are read only when they are regular
// files, within a size and pixel budget (PictureFiles.h); a file that cannot be read leaves an
// empty bitmap and drawing draws nothing. No message is shown.
//
// Changes are recorded in the history ("FileName", "Crop", "AutoCrop", "AutoProp") and end with
// level 2; a changed image raises its owner's update level to 2. The picture's size (for
// ApplyTo) is read once per file name and forgotten when the name changes.

#include <string>

#include "design/core/FgeObject6.h"
#include "design/graphics/paint/FgeImageParam.h"
#include "platform/gr32/Bitmap32.h"

class TFgeImage : public TFgeObject6 {
    FGE_CLASS(TFgeImage, TFgeObject6)
  public:
    const std::string& FileName() const { return mFileName; }
    void SetFileName(const std::string& Value);
    const TFloatRect& Crop() const { return mCrop; }
    // Clamped to 0..1 per coordinate.
    void SetCrop(const TFloatRect& Value);
    bool AutoCrop() const { return mAutoCrop; }
    void SetAutoCrop(bool Value);
    bool AutoProp() const { return mAutoProp; }
    void SetAutoProp(bool Value);
    // The picture's pixel size; (0, 0) until read.
    TPoint ImageSize() const { return mImageSize; }

    TBitmap32& Bitmap() { return mBitmap; }
    const TBitmap32& Bitmap() const { return mBitmap; }
    TBitmap32& Cache() { return mBitmap; }

    // Decodes FileName for Size (its own size for (0, 0)), cropped by Crop when Cropped. True when
    // pixels were loaded; on success FileName becomes the name (through its setter).
    bool LoadImageEn(const std::string& FileName, TPoint Size, bool Cropped);
    bool LoadImageEn(const std::string& FileName, bool Cropped);
    bool ReloadImageEn(TPoint Size, bool Cropped);
    bool ReloadImageEn(bool Cropped);
    // The picture's size from the file; (0, 0) when it cannot be read.
    TPoint LoadImageEnSize(const std::string& FileName) const;
    // Writes the pixels in the format of the file's extension (PNG, JPEG, BMP) with Param's JPEG
    // options and alpha, creating missing folders. False with no pixels, an extension of no
    // writable format, or a write error.
    bool SaveImageEn(const std::string& FileName, const TFgeImageParam* Param) const;
    // The same for a copy whose larger side is Size, the other keeping the proportions.
    bool SaveImageEn(const std::string& FileName, int32_t Size, const TFgeImageParam* Param) const;
    void Unload();

    void BeginCache(TBitmap32* Surface, const TRect& Rect) override;
    void EndCache() override;
    // Only when enabled with pixels: Surface becomes the picture stretched over it with every
    // alpha 0, so anti-aliased edges drawn onto it later blend towards the picture's colours.
    void PrepareSurface(TBitmap32& Surface, const TRect& Rect);
    // For a located owner (TFgeGraphic1): with AutoCrop the crop becomes the largest part of the
    // picture with the owner's proportions, centred; otherwise with AutoProp the owner's location
    // becomes the largest rectangle of the picture's proportions inside it, centred. Either is
    // recorded in the history like any edit.
    void ApplyTo(TFgeObject* Obj);

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AfterUpdate() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeFileName(const std::string& Value, const std::string& Old);
    virtual void ChangeCrop(const TFloatRect& Value, const TFloatRect& Old);
    virtual void ChangeAutoCrop(bool Value, bool Old);
    virtual void ChangeAutoProp(bool Value, bool Old);

  private:
    std::string mFileName;
    TBitmap32 mBitmap;
    TFloatRect mCrop{0, 0, 1, 1};
    bool mAutoCrop = false;
    bool mAutoProp = true;
    TPoint mImageSize{0, 0};
};

// Surface becomes Source stretched over it (nearest neighbour, alpha copied) with every alpha
// then set to 0; Source ends with Surface's resampler and draw mode. Fills and images prepare the
// bitmap they draw on this way.
void FgePrepareSurface(TBitmap32& Surface, TBitmap32& Source);

// Draws Source stretched over Dest of Target with Source's own resampler, its edge pixels
// running out to Dest's edges: a picture stretched to fill a rectangle has no surroundings, so
// an access mode that fades (or wraps) beyond the source would leave a faded or foreign border.
void FgeStretchFill(TBitmap32& Target, const TRect& Dest, TBitmap32& Source);
