#pragma once
// Menu settings of a slide (object code 6). The programs keep them with the slide and do
// nothing else with them.

#include <cstdint>
#include <string>

#include "core/model/SlideObject.h"

class TDVDMenuObject : public TSlideObject {
  public:
    TDVDMenuObject() : TSlideObject(sotDVDMenu) {}

    int32_t DurationMenu = 0;
    int32_t IndexSlideForChapter = 0;
    bool BorderChapter = false;
    int32_t BorderChapterColor = 0;
    int32_t BorderChapterWidth = 0;
    std::string MusicFileName;
    std::string ImageForChapter; // neither read nor written

    // Reads Duration (default 30), IndexSlide (1), BorderChapter (true), BorderChapterColor
    // ($FFFFFF), BorderChapterWidth (10) and MusicFileName (a media path); keeps its code.
    bool LoadFromXML(const TElementDocXML* element, const std::string& folder,
                     TShowModeXML mode) override;
    bool SaveToXML(TElementDocXML* element, const std::string& folder,
                   TShowModeXML mode) const override;
};
