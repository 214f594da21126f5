/*
 * Resets, reads and writes a text object's fields, with the XML keys mapped to fields after the
 * base slide-object part is handled.
 */
#include "core/model/TextObject.h"

#include "core/model/ProjectXmlValues.h"

void TTextObject::Clear() {
    Left = Top = Width = Height = 0;
    // These defaults match those LoadFromXML uses for absent keys, so a cleared object and one
    // loaded from an element with no such keys agree.
    FontName = "Arial";
    FontBold = FontItalic = FontUnderline = false;
    AlignHorz = aLeft;
    DrawContur = false;
    ConturWidth = 1.0f;
    ColorContur = 0xFFFFFF00;
    BkgndStyle = bgColor;
    Color1 = 0xFFFFFF00;
    Color2 = 0xFF0000FF;
    TextureName.clear();
    Text.clear();
    Angle = 0;
    Shadow = true;
    // IndexGradient is not reset here, unlike in LoadFromXML, which sets it to 0 when the key is
    // absent.
    AutoText = false;
}

bool TTextObject::LoadFromXML(const TElementDocXML* element, const std::string& folder,
                              TShowModeXML mode) {
    if (!TSlideObject::LoadFromXML(element, folder, mode))
        return false;
    // The value goes through static_cast<uint32_t>, which keeps only its low 32 bits, so a
    // negative stored value still yields a full ARGB colour.
    const auto colour = [element](const char* name, uint32_t def) {
        return static_cast<uint32_t>(XmlGetInt(*element, name, def));
    };
    Left = XmlGetInt32(*element, "L", 0);
    Top = XmlGetInt32(*element, "T", 0);
    Width = XmlGetInt32(*element, "W", 0);
    Height = XmlGetInt32(*element, "H", 0);
    Text = XmlGetText(*element, "Text", "");
    FontName = XmlGetText(*element, "FontName", "Arial");
    FontBold = XmlGetBool(*element, "Bold", false);
    FontItalic = XmlGetBool(*element, "Italic", false);
    FontUnderline = XmlGetBool(*element, "Underline", false);
    // The stored number goes through FromStored rather than straight into the field; SaveToXML
    // writes it back with Raw().
    AlignHorz = TAlignHValue::FromStored(XmlGetInt(*element, "AlignH", aLeft));
    BkgndStyle = TBackgroundValue::FromStored(XmlGetInt(*element, "Bkgnd", bgColor));
    Color1 = colour("Color1", 0xFFFFFF00);
    Color2 = colour("Color2", 0xFF0000FF);
    DrawContur = XmlGetBool(*element, "Contur", false);
    ConturWidth = XmlGetSingle(*element, "CnW", 1.0f);
    ColorContur = colour("CnColor", 0xFFFFFF00);
    Shadow = XmlGetBool(*element, "Shadow", true);
    Angle = XmlGetInt32(*element, "Angle", 0);
    AutoText = XmlGetBool(*element, "AT", false);
    // The gradient number defaults to 0 here even though Clear leaves it unchanged.
    IndexGradient = XmlGetInt32(*element, "GradIndex", 0);
    TextureName = ReadMediaPath(*element, "TextureName", folder);
    return true;
}

bool TTextObject::SaveToXML(TElementDocXML* element, const std::string& folder,
                            TShowModeXML mode) const {
    if (!TSlideObject::SaveToXML(element, folder, mode))
        return false;
    // Each key must match the one LoadFromXML reads, or the field falls back to its default on the
    // next load.
    XmlAddInt(*element, "L", Left);
    XmlAddInt(*element, "T", Top);
    XmlAddInt(*element, "W", Width);
    XmlAddInt(*element, "H", Height);
    XmlAddText(*element, "Text", Text);
    XmlAddText(*element, "FontName", FontName);
    XmlAddBool(*element, "Bold", FontBold);
    XmlAddBool(*element, "Italic", FontItalic);
    XmlAddBool(*element, "Underline", FontUnderline);
    XmlAddInt(*element, "AlignH", AlignHorz.Raw());
    XmlAddInt(*element, "Bkgnd", BkgndStyle.Raw());
    XmlAddInt(*element, "Color1", Color1);
    XmlAddInt(*element, "Color2", Color2);
    XmlAddBool(*element, "Contur", DrawContur);
    XmlAddFloat(*element, "CnW", ConturWidth);
    XmlAddInt(*element, "CnColor", ColorContur);
    XmlAddBool(*element, "Shadow", Shadow);
    XmlAddInt(*element, "Angle", Angle);
    XmlAddBool(*element, "AT", AutoText);
    XmlAddInt(*element, "GradIndex", IndexGradient);
    XmlAddText(*element, "TextureName", TextureName);
    return true;
}
