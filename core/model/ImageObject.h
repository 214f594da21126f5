#pragma once
// The picture of a slide (object code 2): file, place on the canvas, turn, and its pan, zoom,
// rotation and photo-effect settings.

#include <string>

#include "core/model/EffectsObject.h"
#include "core/model/SlideObject.h"
#include "platform/gr32/Geometry.h"

class TImageObject : public TSlideObject {
  public:
    TImageObject() : TSlideObject(sotImage) {}

    // Canvas pixels. An object made in code has the size -1 x -1; a read one 130 x 130 unless
    // its element says otherwise.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = -1;
    int32_t Height = -1;
    bool Stretch = false;      // the picture covers the whole canvas
    bool UserPosition = false; // the picture covers the rectangle Left, Top, Width, Height
    int32_t Angle = 0;         // degrees
    std::string FileName;

    TEffectsObject& EffectsObject() { return FEffectsObject; }
    const TEffectsObject& EffectsObject() const { return FEffectsObject; }

    void SetLocation(int32_t left, int32_t top) {
        Left = left;
        Top = top;
    }
    // Where a picture of the given size lies on a canvas of the given size: with UserPosition
    // the smallest rectangle of the picture's aspect that covers the object's rectangle, centred
    // on it; else with Stretch the same for the whole canvas; else the picture fitted inside the
    // canvas, centred.
    TRect GetLocation(TPoint canvas, TPoint picture) const;
    // The same rectangle scaled from the canvas to a target of another size, each edge rounded
    // (halves to even).
    TRect GetLocation(TPoint canvas, TPoint target, TPoint picture) const;

    // Angle is read modulo 360 keeping its sign (450 gives 90, -90 stays -90); FileName is a
    // media path; a missing "Effs" gives the effects defaults (IsDefault on).
    bool LoadFromXML(const TElementDocXML* element, const std::string& folder,
                     TShowModeXML mode) override;
    // In template mode the picture is copied into folder and only its file name written.
    bool SaveToXML(TElementDocXML* element, const std::string& folder,
                   TShowModeXML mode) const override;

  private:
    TEffectsObject FEffectsObject;
};
