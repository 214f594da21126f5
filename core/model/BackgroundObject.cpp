/*
 * Copies, compares and stores one slide background. AssignBgnd takes it from the show. EqualsObj
 * looks only at the fields that the fill style uses. LoadFromXML and SaveToXML handle the same six
 * values, and saving first lets TSlideObject write its own part.
 */
#include "core/model/BackgroundObject.h"

#include "core/model/ProjectXmlValues.h"
#include "core/model/SlideShow.h"

void TBackgroundObject::AssignBgnd(const TSlideShow& show) {
    FillStyle = show.FillStyle;
    FillColor1 = show.FillColor1;
    FillColor2 = show.FillColor2;
    // The gradient goes through its raw number so that the slide type's rule for stored values
    // applies to it, and not the show's.
    GradientStyle = TBackgroundGradient::FromStored(show.GradientStyle.Raw());
    PictureName = show.PictureName;
    PictureStyle = show.PictureStyle;
}

bool TBackgroundObject::EqualsObj(const TBackgroundObject& other) const {
    if (FillStyle.Value() != other.FillStyle.Value())
        return false;
    // Fields the style does not use are ignored: two one-colour backgrounds with the same
    // FillColor1 but different FillColor2 are equal.
    switch (FillStyle.Value()) {
    case fsOneColor:
        return FillColor1 == other.FillColor1;
    case fsTwoColor:
        return FillColor1 == other.FillColor1 && FillColor2 == other.FillColor2 &&
               GradientStyle.Value() == other.GradientStyle.Value();
    case fsPicture:
        return PictureName == other.PictureName &&
               PictureStyle.Value() == other.PictureStyle.Value();
    }
    // A fill style outside these three cases compares unequal, even with the same style on both
    // sides.
    return false;
}

bool TBackgroundObject::LoadFromXML(const TElementDocXML* element, const std::string& folder,
                                    TShowModeXML) {
    if (!element)
        return false;
    // Each value missing from the element takes the default given here.
    FillStyle = TFillStyleValue::FromStored(XmlGetInt(*element, "FillStyle", 0));
    FillColor1 = XmlGetInt32(*element, "FillColor1", 0);
    FillColor2 = XmlGetInt32(*element, "FillColor2", 0x808080);
    GradientStyle =
        TBackgroundGradient::FromStored(XmlGetInt(*element, "GradientStyle", gsButterfly));
    PictureStyle = TPictureStyleValue::FromStored(XmlGetInt(*element, "PictureStyle", 0));
    PictureName = ReadMediaPath(*element, "PictureName", folder);
    return true;
}

bool TBackgroundObject::SaveToXML(TElementDocXML* element, const std::string& folder,
                                  TShowModeXML mode) const {
    // When the base part cannot be written, nothing of the background is added.
    if (!TSlideObject::SaveToXML(element, folder, mode))
        return false;
    XmlAddInt(*element, "FillStyle", FillStyle.Raw());
    XmlAddInt(*element, "FillColor1", FillColor1);
    XmlAddInt(*element, "FillColor2", FillColor2);
    XmlAddInt(*element, "GradientStyle", GradientStyle.Raw());
    XmlAddInt(*element, "PictureStyle", PictureStyle.Raw());
    XmlAddText(*element, "PictureName", TemplatePicturePath(PictureName, folder, mode));
    return true;
}
