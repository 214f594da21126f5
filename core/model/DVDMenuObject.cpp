/*
 * Reads and writes a slide's menu settings as six named child values. Saving first lets
 * TSlideObject write its own part and stops when that fails. ImageForChapter takes no part here.
 */
#include "core/model/DVDMenuObject.h"

#include "core/model/ProjectXmlValues.h"

bool TDVDMenuObject::LoadFromXML(const TElementDocXML* element, const std::string& folder,
                                 TShowModeXML) {
    if (!element)
        return false;
    // Neither the mode nor any check of range is applied while reading; a missing value takes the
    // default given.
    DurationMenu = XmlGetInt32(*element, "Duration", 30);
    IndexSlideForChapter = XmlGetInt32(*element, "IndexSlide", 1);
    BorderChapter = XmlGetBool(*element, "BorderChapter", true);
    BorderChapterColor = XmlGetInt32(*element, "BorderChapterColor", 0xFFFFFF);
    BorderChapterWidth = XmlGetInt32(*element, "BorderChapterWidth", 10);
    MusicFileName = ReadMediaPath(*element, "MusicFileName", folder);
    return true;
}

bool TDVDMenuObject::SaveToXML(TElementDocXML* element, const std::string& folder,
                               TShowModeXML mode) const {
    if (!TSlideObject::SaveToXML(element, folder, mode))
        return false;
    XmlAddInt(*element, "Duration", DurationMenu);
    XmlAddInt(*element, "IndexSlide", IndexSlideForChapter);
    XmlAddBool(*element, "BorderChapter", BorderChapter);
    XmlAddInt(*element, "BorderChapterColor", BorderChapterColor);
    XmlAddInt(*element, "BorderChapterWidth", BorderChapterWidth);
    // The music file is written as it stands in every mode, while reading passes it through
    // ReadMediaPath.
    XmlAddText(*element, "MusicFileName", MusicFileName);
    return true;
}
