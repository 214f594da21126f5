#pragma once
// TImageLayer: a picture laid over a photo (a logo, clip-art, a framed insert). The picture is
// cropped by a relative rectangle, scaled to the layer's location, adjusted in brightness,
// contrast and saturation, optionally masked into alpha, bordered in a solid colour, framed with
// a frame picture and given a soft shadow, then turned by the layer's angle.
//
// Stored as one element of the overlay layer document (see VideoWaterMarksAndTexts.h), children
// in this order: Type (3), OldCanvasX, OldCanvasY (the canvas size when written), W, H (bitmap
// size / canvas size), L, T, R, B (location / canvas size, single precision), FileName,
// MaskFileName, BorderFileName, MaskEnabled, ShadowEnabled, BorderEnabled, BorderSize,
// ContureEnabled, ContureColor, ContureSize, AutoCrop, Angle, Sx, Sy, OldW, OldH, OldOriginalW,
// OldOriginalH, MasterAlpha, Brightness, Contrast, Saturation, CropL, CropT, CropR, CropB,
// IsClipart.
//
// Ownership and threads as for TKdBitmapLayer; the picture, mask and frame bitmaps are the
// layer's own. Pictures that cannot be loaded leave empty bitmaps (the main picture becomes a
// 5 x 5 opaque black one); nothing is reported.

#include "core/imaging/overlays/KdBitmapLayer.h"
#include "core/model/ProjectFile.h"

#include <cstdint>
#include <string>

class TImageLayer : public TKdBitmapLayer {
  public:
    // The reader's defaults below (but ContureSize 2), crop (0, 0, 1, 1); the layer bitmap and
    // the picture draw blended; every bitmap of the layer scales with a draft resampler.
    TImageLayer();

    // A new name resets the crop to the whole picture and, with CalcCrop, makes the next
    // repaint fit the crop to the new picture.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value);
    // A new name loads the picture (at most 4096 x 4096) into MaskBitmap or BorderBitmap.
    const std::string& MaskFileName() const { return FMaskFileName; }
    void SetMaskFileName(const std::string& value);
    const std::string& BorderFileName() const { return FBorderFileName; }
    void SetBorderFileName(const std::string& value);
    // The part of the picture shown, relative to its size (0..1); a new crop is applied by the
    // next repaint.
    const TFloatRect& CropLocation() const { return FCropLocation; }
    void SetCropLocation(const TFloatRect& value);
    // The loaded picture, cropped, before the finishing steps.
    const TBitmap32& SourceBitmap() const { return FSourceBitmap; }

    // The crop of the location's aspect, as large as the original picture allows, centred on
    // the current crop's centre. Nothing while the original size or the location is empty.
    void CalcAutoCrop();
    // Reloads the picture when the location outgrew it (or it is more than twice the location's
    // size), or after a new name or crop; then rebuilds the layer bitmap from it.
    void RepaintBitmap() override;
    // From another TImageLayer only: its settings, names and crop; repaints unless noRepaint.
    void CopyFrom(const TKdBitmapLayer& layer, bool noRepaint) override;

    // Reads the element tagName of root for a canvas of canvasSize.X x canvasSize.Y: missing
    // values take the defaults, sizes stored for another canvas are scaled to this one; then
    // repaints. Nothing happens when the element is missing.
    void LoadFromFile(TProjectFile& file, const TElementDocXML* root, TPoint canvasSize,
                      const std::string& tagName);
    // Adds the element tagName under root for a canvas of canvasSize.X x canvasSize.Y.
    void SaveToFile(TProjectFile& file, TElementDocXML* root, TPoint canvasSize,
                    const std::string& tagName) const;

    bool IsClipart = false;
    bool CalcCrop = false;
    bool AutoCrop = true;
    bool ChangeFileName = false;
    bool MaskEnabled = false;
    TBitmap32 MaskBitmap;
    bool ShadowEnabled = false;
    bool BorderEnabled = false;
    int32_t BorderSize = 5; // percent
    TBitmap32 BorderBitmap;
    bool ContureEnabled = false;
    TColor32 ContureColor = 0xFFFFFFFF;
    int32_t ContureSize = 2; // percent
    int32_t Brightness = 0;  // percent, 0 = unchanged
    int32_t Contrast = 0;
    int32_t Saturation = 0;
    bool ChangeCrop = false;

  private:
    // The repaint, with the scale taken from a bitmap of that size.
    void Repaint(int32_t bitmapWidth, int32_t bitmapHeight);
    bool SourceNeedsReload(int32_t width, int32_t height) const;
    // Loads the picture at most width x height and fits the crop and the sizes to it.
    void ReloadSource(int32_t width, int32_t height);
    // The largest centred crop of the picture with the aspect of width x height; the whole
    // picture when that is no size.
    TFloatRect CenteredCropOfAspect(int32_t width, int32_t height) const;
    // The picture becomes its crop part, enlarged to fill the picture's size at the crop's
    // aspect.
    void CropSource();
    // The layer bitmap from the picture: adjustments, mask, border, frame and shadow.
    void FinishBitmap();

    std::string FFileName;
    TBitmap32 FSourceBitmap;
    std::string FMaskFileName;
    std::string FBorderFileName;
    TFloatRect FCropLocation = {0, 0, 1, 1};
};
