#pragma once
// Pan, zoom, rotation and photo-effect settings of a picture (object code 8); the show holds one
// more for the pictures marked default. The player turns rotation, pan and zoom into layer
// animation; the photo-effect string is read through PhotoEffectFlags.h.

#include <string>

#include "core/model/SlideObject.h"

// An animation stage as stored; values outside the enumeration act as esPreDynamic.
using TEffectStateValue = TStoredEnum<TEffectState, 3, esPreDynamic>;

class TEffectsObject : public TSlideObject {
  public:
    // The defaults: see Assign.
    TEffectsObject();
    TEffectsObject(const TEffectsObject&) = default;
    TEffectsObject& operator=(const TEffectsObject&) = default;

    bool IsDefault = true; // the picture takes the show's settings
    bool RotateEnabled = false;
    int32_t RotateValue = 5;
    TEffectStateValue RotateDynamic;
    bool PanZoomEnabled = false;
    int32_t PanValueX = 0;
    int32_t PanValueY = 0;
    int32_t ZoomValue = 10;
    TEffectStateValue PanZoomDynamic;
    int32_t OpenGLFunction = 0; // stored and compared only
    std::string EffectsValues;  // the photo-effect string, angle brackets as "&#60;" and "&#62;"
    int32_t Duration = 100;     // stored and compared only

    // Copies every setting of other, IsDefault included; with none, the defaults: default on,
    // function 0, no effect string, duration 100, rotation off with value 5 and stage
    // esPreDynamic, pan and zoom off with X 0, Y 0, zoom 10 and stage esPreDynamic.
    void Assign(const TEffectsObject* other);
    // Every setting equal except IsDefault (the effect string compared exactly); false for none.
    bool EqualsObj(const TEffectsObject* other) const;

    // Rotation on with a non-zero value, pan and zoom on with any of X, Y, zoom non-zero, or an
    // enabled filter in the effect string.
    bool IsActive() const;
    // The rotation and pan rule of IsActive, or an enabled filter of an animated stage.
    bool IsOpenGLMode() const;

    // Resets to the defaults, then reads Def, Fun, Eff, Dur, RotE, Rot, RotD, PanE, PanX, PanY,
    // Zoom and PanD. Null: false, the defaults stay.
    bool LoadFromXML(const TElementDocXML* element, const std::string& folder,
                     TShowModeXML mode) override;
    bool SaveToXML(TElementDocXML* element, const std::string& folder,
                   TShowModeXML mode) const override;

  private:
    bool MovesOrTurns() const;
};
