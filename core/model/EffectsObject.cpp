/*
 * Holds a picture's rotation, pan, zoom and photo-effect settings. Assign resets the settings or
 * copies them, and EqualsObj compares them. MovesOrTurns is the test that IsActive and
 * IsOpenGLMode share. The XML methods store each setting under a short name.
 */
#include "core/model/EffectsObject.h"

#include "core/model/PhotoEffectFlags.h"
#include "core/model/ProjectXmlValues.h"

TEffectsObject::TEffectsObject() : TSlideObject(sotEffects) {}

void TEffectsObject::Assign(const TEffectsObject* other) {
    *this = other ? *other : TEffectsObject();
}

bool TEffectsObject::EqualsObj(const TEffectsObject* other) const {
    // Stages are compared through Value(), so a stored stage outside the enumeration equals
    // esPreDynamic.
    return other && RotateEnabled == other->RotateEnabled && RotateValue == other->RotateValue &&
           RotateDynamic.Value() == other->RotateDynamic.Value() &&
           PanZoomEnabled == other->PanZoomEnabled && PanValueX == other->PanValueX &&
           PanValueY == other->PanValueY && ZoomValue == other->ZoomValue &&
           PanZoomDynamic.Value() == other->PanZoomDynamic.Value() &&
           OpenGLFunction == other->OpenGLFunction && EffectsValues == other->EffectsValues &&
           Duration == other->Duration;
}

bool TEffectsObject::MovesOrTurns() const {
    // An enabled setting that changes nothing does not count: rotation on with value 0 is still.
    // With pan and zoom on, the default zoom of 10 alone makes this true.
    return (RotateEnabled && RotateValue != 0) ||
           (PanZoomEnabled && (PanValueX != 0 || PanValueY != 0 || ZoomValue != 0));
}

bool TEffectsObject::IsActive() const {
    // The effect string is parsed again on every call.
    return MovesOrTurns() || InspectPhotoEffects(EffectsValues).AnyEnabled;
}

bool TEffectsObject::IsOpenGLMode() const {
    return MovesOrTurns() || InspectPhotoEffects(EffectsValues).AnyEnabledDynamic;
}

bool TEffectsObject::LoadFromXML(const TElementDocXML* element, const std::string&, TShowModeXML) {
    // Resetting first means a null element leaves the defaults, and no earlier value survives a
    // read.
    Assign(nullptr);
    if (!element)
        return false;
    IsDefault = XmlGetBool(*element, "Def", true);
    OpenGLFunction = XmlGetInt32(*element, "Fun", 0);
    EffectsValues = XmlGetText(*element, "Eff", "");
    Duration = XmlGetInt32(*element, "Dur", 100);
    RotateEnabled = XmlGetBool(*element, "RotE", false);
    RotateValue = XmlGetInt32(*element, "Rot", 5);
    // The stage passes through FromStored, so an out-of-range number is kept but acts as
    // esPreDynamic.
    RotateDynamic = TEffectStateValue::FromStored(XmlGetInt(*element, "RotD", esPreDynamic));
    PanZoomEnabled = XmlGetBool(*element, "PanE", false);
    PanValueX = XmlGetInt32(*element, "PanX", 0);
    PanValueY = XmlGetInt32(*element, "PanY", 0);
    ZoomValue = XmlGetInt32(*element, "Zoom", 10);
    PanZoomDynamic = TEffectStateValue::FromStored(XmlGetInt(*element, "PanD", esPreDynamic));
    return true;
}

bool TEffectsObject::SaveToXML(TElementDocXML* element, const std::string& folder,
                               TShowModeXML mode) const {
    // The base part is written first, and a failure there ends the save before any effect value is
    // written.
    if (!TSlideObject::SaveToXML(element, folder, mode))
        return false;
    XmlAddBool(*element, "Def", IsDefault);
    XmlAddInt(*element, "Fun", OpenGLFunction);
    XmlAddText(*element, "Eff", EffectsValues);
    XmlAddInt(*element, "Dur", Duration);
    XmlAddBool(*element, "RotE", RotateEnabled);
    XmlAddInt(*element, "Rot", RotateValue);
    XmlAddInt(*element, "RotD", RotateDynamic.Raw());
    XmlAddBool(*element, "PanE", PanZoomEnabled);
    XmlAddInt(*element, "PanX", PanValueX);
    XmlAddInt(*element, "PanY", PanValueY);
    XmlAddInt(*element, "Zoom", ZoomValue);
    XmlAddInt(*element, "PanD", PanZoomDynamic.Raw());
    return true;
}
