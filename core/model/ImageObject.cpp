/*
 * Places a slide picture on its canvas and moves its settings to and from a project XML element.
 * The two-argument GetLocation chooses the rectangle from UserPosition, then Stretch, then
 * neither. The three-argument form scales that rectangle to a target of another size. LoadFromXML
 * and SaveToXML handle the same fields, and the effects go under an "Effs" child element.
 */
#include "core/model/ImageObject.h"

#include "core/model/ProjectXmlValues.h"
#include "core/util/basics/Numbers.h"
#include "core/util/geometry/FitRect.h"

TRect TImageObject::GetLocation(TPoint canvas, TPoint picture) const {
    // UserPosition is checked before Stretch, so when both are set, the object's own rectangle
    // decides the place.
    if (UserPosition) {
        // A stored place may reach past the end of the 32-bit range; its far edges stop there.
        const TRect user = MakeRect(Left, Top, ClampToInt32(int64_t{Left} + Width),
                                    ClampToInt32(int64_t{Top} + Height));
        // The sums are taken in 64 bits before clamping, so Left 2147483000 with Width 1000 gives
        // a right edge of INT32_MAX instead of a wrapped negative value.
        return FitRectCentered(user, picture.X, picture.Y);
    }
    const TRect whole = MakeRect(0, 0, canvas.X, canvas.Y);
    if (Stretch)
        return FitRectCentered(whole, picture.X, picture.Y);
    return FitRectAligned(whole, picture.X, picture.Y, faCenter, faCenter);
}

TRect TImageObject::GetLocation(TPoint canvas, TPoint target, TPoint picture) const {
    const TRect r = GetLocation(canvas, picture);
    // A canvas under 1 pixel on either side would divide by zero below, so the rectangle is
    // returned unscaled.
    if (canvas.X < 1 || canvas.Y < 1)
        return r;
    // The scale is taken per axis. For example, a canvas of 800 x 600 and a target of 400 x 300
    // give sx = sy = 0.5, so a Right of 700 becomes 350.
    const double sx = static_cast<double>(target.X) / canvas.X;
    const double sy = static_cast<double>(target.Y) / canvas.Y;
    return MakeRect(RoundInt(r.Left * sx), RoundInt(r.Top * sy), RoundInt(r.Right * sx),
                    RoundInt(r.Bottom * sy));
}

bool TImageObject::LoadFromXML(const TElementDocXML* element, const std::string& folder,
                               TShowModeXML mode) {
    // A null element returns false and leaves every field as it was.
    if (!element)
        return false;
    Stretch = XmlGetBool(*element, "Stretch", false);
    UserPosition = XmlGetBool(*element, "UserPosition", false);
    // The modulo is taken on the wide integer before narrowing, so the stored angle always lies in
    // -359..359.
    Angle = static_cast<int32_t>(XmlGetInt(*element, "Angle", 0) % 360);
    Left = XmlGetInt32(*element, "Left", 0);
    Top = XmlGetInt32(*element, "Top", 0);
    Width = XmlGetInt32(*element, "Width", 130);
    Height = XmlGetInt32(*element, "Height", 130);
    FileName = ReadMediaPath(*element, "FileName", folder);
    FEffectsObject.LoadFromXML(XmlGetChild(*element, "Effs"), folder, mode);
    return true;
}

bool TImageObject::SaveToXML(TElementDocXML* element, const std::string& folder,
                             TShowModeXML mode) const {
    // The base object's fields are written first. If that fails, nothing of this object is added.
    if (!TSlideObject::SaveToXML(element, folder, mode))
        return false;
    XmlAddBool(*element, "Stretch", Stretch);
    XmlAddBool(*element, "UserPosition", UserPosition);
    XmlAddInt(*element, "Angle", Angle);
    XmlAddInt(*element, "Left", Left);
    XmlAddInt(*element, "Top", Top);
    XmlAddInt(*element, "Width", Width);
    XmlAddInt(*element, "Height", Height);
    XmlAddText(*element, "FileName", TemplatePicturePath(FileName, folder, mode));
    FEffectsObject.SaveToXML(element->AddElement("Effs"), folder, mode);
    return true;
}
