#pragma once
// TKdBitmapLayer: the common base of a photo's overlay layers (a free text, a picture). It adds
// to a view's bitmap layer a rotation, the scale between the layer's location and its bitmap,
// and a selection frame with corner markers.
//
// Angles are whole degrees, counter-clockwise on the screen. Sx and Sy are the scale of the
// location to the (rotated) bitmap: location width = bitmap width * Sx.
//
// Ownership: the layer owns its bitmap and its marker picture; a view it is added to owns the
// layer. One thread at a time. Nothing throws but bad_alloc; a bitmap too large to allocate
// leaves the layer's bitmap empty.

#include "core/model/ProjectFile.h"
#include "platform/gr32/BitmapLayer.h"

#include <cstdint>
#include <string_view>

enum TRepaintMode : uint8_t { rmDesign, rmSaveImage };

class TKdBitmapLayer : public TBitmapLayer {
  public:
    // Angle 0, Sx = Sy = 1, rmDesign, not selected; the marker picture is loaded from the
    // program's folder (Resources/Images/Marker2.png, at most 4096 x 4096), empty when missing.
    TKdBitmapLayer();
    ~TKdBitmapLayer() override;

    bool Selected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }
    TBitmap32& Marker() { return FMarker; }
    const TBitmap32& Marker() const { return FMarker; }
    int32_t Angle() const { return FAngle; }
    void SetAngle(int32_t value) { FAngle = value; }
    TRepaintMode RepaintMode() const { return FRepaintMode; }
    void SetRepaintMode(TRepaintMode value) { FRepaintMode = value; }

    // Turns the bitmap by Angle about its centre into a bitmap just large enough for the turned
    // picture (the corners transparent; quarter turns move pixels exactly), draw mode blend. The
    // location becomes the turned size scaled by Sx and Sy, centred where the old one was.
    virtual void RepaintBitmap();
    // Draws the bitmap over its location (rounded) on buffer, whose coordinates are those of the
    // view's bitmap; a selected layer adds a dashed frame around the location and the marker
    // centred on each corner.
    virtual void Paint(TBitmap32& buffer) const;
    // Takes the settings of another layer of the same kind; the base takes nothing.
    virtual void CopyFrom(const TKdBitmapLayer& layer, bool noRepaint);

    // The picture's size before it was cropped and scaled, and its size when last fitted.
    int32_t OldOriginalW = 0;
    int32_t OldOriginalH = 0;
    int32_t OldW = 0;
    int32_t OldH = 0;
    double Sx = 1.0;
    double Sy = 1.0;

  protected:
    // The placement children shared by the stored kinds of layer: W, H (bitmap size / canvas
    // size), then L, T, R, B (location / canvas size, each to single precision). A canvas side
    // of 0 stores 0.
    void WritePlacement(TProjectFile& file, TElementDocXML* element, TPoint canvasSize) const;
    // The location from L, T, R, B (defaults 0.1, 0.1, 0.2, 0.2) for the canvas.
    void ReadLocation(const TProjectFile& file, const TElementDocXML* element, TPoint canvasSize);

  private:
    bool FSelected = false;
    TBitmap32 FMarker;
    int32_t FAngle = 0;
    TRepaintMode FRepaintMode = rmDesign;
};

// v rounded to the nearest integer (halves to even); values beyond +-2^30, and NaN, become
// +-2^30 (NaN 0), which no drawing accepts and no size arithmetic overflows on.
int32_t RoundOverlay(double v);
// v in single precision; beyond the single range it stops at its ends.
float ToSingle(double v);
// Each side rounded by RoundOverlay.
TRect RoundOverlayRect(const TFloatRect& rect);

// Stored integers read into 32 bits: beyond the range they stop at its ends.
int32_t ReadInt32(const TProjectFile& file, const TElementDocXML* element, std::string_view tag,
                  int32_t def);
// A stored colour: the integer's low 32 bits.
TColor32 ReadColor32(const TProjectFile& file, const TElementDocXML* element, std::string_view tag,
                     TColor32 def);
// A stored master alpha, stopped at 0 and 255.
uint8_t ReadAlpha(const TProjectFile& file, const TElementDocXML* element, std::string_view tag,
                  uint8_t def);
