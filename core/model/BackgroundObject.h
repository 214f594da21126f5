#pragma once
// The background of a slide (object code 1): one colour, a two-colour gradient or a picture.
// Drawing it is the slide composition's work.

#include <string>

#include "core/model/SlideObject.h"

class TSlideShow;

// Slide backgrounds fall back on the butterfly gradient, the show's settings on the plain one.
using TBackgroundGradient = TStoredEnum<TGradientStyle, KGradientStyleCount, gsButterfly>;

class TBackgroundObject : public TSlideObject {
  public:
    TBackgroundObject() : TSlideObject(sotBackground) {}

    TFillStyleValue FillStyle;
    int32_t FillColor1 = 0; // colours as signed 32-bit values, $00BBGGRR
    int32_t FillColor2 = 0;
    TBackgroundGradient GradientStyle{gsCustom};
    std::string PictureName;
    TPictureStyleValue PictureStyle;

    // Takes the show's background settings.
    void AssignBgnd(const TSlideShow& show);
    // Equal fill style and, for one colour, colour 1; for two colours, both colours and the
    // gradient style; for a picture, the picture name (exactly) and its style.
    bool EqualsObj(const TBackgroundObject& other) const;

    // Reads FillStyle, FillColor1, FillColor2 (default $808080), GradientStyle (default 23),
    // PictureStyle and PictureName (a media path); the object keeps its code.
    bool LoadFromXML(const TElementDocXML* element, const std::string& folder,
                     TShowModeXML mode) override;
    // In template mode the picture is copied into folder and only its file name written.
    bool SaveToXML(TElementDocXML* element, const std::string& folder,
                   TShowModeXML mode) const override;
};
