#pragma once
// A text of a slide (object code 4), or the show's auto-text template. Colours are 32-bit ARGB.
// Drawing it is the slide text layer's work.

#include <cstdint>
#include <string>

#include "core/model/SlideObject.h"
#include "platform/gr32/Color32.h"

using TAlignHValue = TStoredEnum<TAlignH, 4, aLeft>;
using TBackgroundValue = TStoredEnum<TBackground, 3, bgColor>;

class TTextObject : public TSlideObject {
  public:
    TTextObject() : TSlideObject(sotText) { Clear(); }
    TTextObject(const TTextObject&) = default;
    TTextObject& operator=(const TTextObject&) = default;

    bool AutoText = false; // the slide's auto-text object
    int32_t Left = 0;      // canvas pixels
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0; // the font height in canvas pixels
    std::string Text;   // may hold auto-text keywords
    std::string FontName;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    TAlignHValue AlignHorz;
    int32_t IndexGradient = 0; // the text gradient's number
    std::string TextureName;
    TColor32 Color1 = 0;
    TColor32 Color2 = 0;
    TBackgroundValue BkgndStyle;
    bool DrawContur = false; // outline on
    float ConturWidth = 0;
    TColor32 ColorContur = 0;
    bool Shadow = false;
    int32_t Angle = 0; // degrees

    // Position and size 0, font Arial without bold, italic or underline, aligned left, outline
    // off with width 1 and colour $FFFFFF00, colour fill with colours $FFFFFF00 and $FF0000FF,
    // no texture, no text, angle 0, shadow on, no auto text. IndexGradient stays.
    void Clear();

    // Reads Type back (default 0). Colours are read as integers of which the low 32 bits are
    // kept, so -256 reads as $FFFFFF00; CnW takes "." or ",".
    bool LoadFromXML(const TElementDocXML* element, const std::string& folder,
                     TShowModeXML mode) override;
    // Colours are written as unsigned decimals, CnW with ".".
    bool SaveToXML(TElementDocXML* element, const std::string& folder,
                   TShowModeXML mode) const override;
};
