#pragma once
// TFCBackgroundOptions: what a picture control draws behind its picture. With the defaults
// (opaque, no picture, no glass tint) the background is the control's colour; a picture and a
// glass tint make the options active. Taking parts from a parent control's options has no
// meaning here: controls have no parents, so the Parent settings are kept but change nothing.
//
// Owned by its control; GUI thread only.

#include <functional>
#include <optional>

#include "platform/gdi/Dib.h"
#include "transitions/engine/PicturePlacement.h"
#include "transitions/pixels/PixelBlend.h"

class TFCBackgroundOptions {
  public:
    bool Opaque() const { return FOpaque; }
    void SetOpaque(bool Value);
    bool PictureVisible() const { return FPictureVisible; }
    void SetPictureVisible(bool Value);
    TFCPictureMode PictureMode() const { return FPictureMode; }
    void SetPictureMode(TFCPictureMode Value);
    // The background picture; none clears it.
    const TDib* Picture() const { return FPicture ? &*FPicture : nullptr; }
    void SetPicture(const TDib* Value);
    TColor GlassColor() const { return FGlassColor; }
    void SetGlassColor(TColor Value);
    // 255 leaves the background as it is, 0 covers it with the glass colour.
    uint8_t GlassTranslucency() const { return FGlassTranslucency; }
    void SetGlassTranslucency(uint8_t Value);
    bool GlassVisible() const { return FGlassVisible; }
    void SetGlassVisible(bool Value);

    // Whether a picture or a glass tint is in effect (or the options are not opaque).
    bool Active() const;
    // Draws the background of Rect (control coordinates, through Target's canvas) for a control
    // of ClientSize whose colour is Color.
    void DrawBackGround(TDib& Target, const TRect& Rect, TPoint ClientSize, TColor Color) const;

    // Called after every change.
    std::function<void()> OnChange;

  private:
    void Changed();

    bool FOpaque = true;
    bool FPictureVisible = true;
    TFCPictureMode FPictureMode = fcpmTile;
    std::optional<TDib> FPicture;
    TColor FGlassColor = clBlack;
    uint8_t FGlassTranslucency = 255;
    bool FGlassVisible = true;
    // The glass tint's tables, kept between paints.
    mutable TTintTables FTintTables;
};
