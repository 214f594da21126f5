#pragma once
// The theme frame (object code 5): a frame picture with a transparent window laid over every
// slide whose theme is enabled. The show owns one; a theme object inside a slide is a marker
// that carries only its code.
//
// The model keeps the frame's file name, its window and its settings. Loading the picture and
// its mask, and drawing, belong to the imaging library, which installs the frame loader below;
// until one is installed a theme has no frame picture.

#include <functional>
#include <memory>
#include <string>

#include "core/model/SlideObject.h"
#include "platform/gr32/Geometry.h"

class TBitmap32;

class TThemeObject : public TSlideObject {
  public:
    TThemeObject() : TSlideObject(sotTheme) {}

    std::string FileName;                                 // the frame picture's path
    TFloatRect FrameLocation = MakeFloatRect(0, 0, 1, 1); // the window, in frame-picture pixels
    bool AllEffectsUsed = false;                          // stored with the project only
    std::shared_ptr<TBitmap32> Bitmap;                    // the loaded frame, or none

    // Loads the frame through the installed loader when FileName is set; frees it otherwise.
    void CreateBitmap();
    void FreeBitmap() { Bitmap.reset(); }
};

// Loads theme.FileName into theme.Bitmap (none on failure, after telling the user) and may
// set the window and AllEffectsUsed from the frame's description. GUI thread only.
using TThemeFrameLoader = std::function<void(TThemeObject& theme)>;
// Installed once at start-up by the imaging library; none removes it.
void SetThemeFrameLoader(TThemeFrameLoader loader);
