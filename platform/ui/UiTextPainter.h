#pragma once
// Measuring and drawing single lines of text in the forms' fonts for controls that paint often:
// each face stays open between calls, and a line is drawn through a small picture of its own
// that is then blended onto the target, so the target's clip rectangle holds and the rest of the
// target is not touched. Line metrics are TUiFont's.
//
// One painter per control or per thread; it owns its faces.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/ui/UiFont.h"

class TTrueTypeFont;

class TUiTextPainter {
  public:
    TUiTextPainter();
    ~TUiTextPainter();
    TUiTextPainter(const TUiTextPainter&) = delete;
    TUiTextPainter& operator=(const TUiTextPainter&) = delete;

    // The pen's advance in pixels, rounded.
    int TextWidth(const TUiFont& Font, std::string_view Text);
    // Draws one line in the font's colour with its top-left corner at (X, Y).
    void Draw(TBitmap32& Target, int X, int Y, const TUiFont& Font, std::string_view Text);
    // Centred both ways in Area (the line's advance and TUiFont::LineHeight).
    void DrawCentred(TBitmap32& Target, const TRect& Area, const TUiFont& Font,
                     std::string_view Text);

  private:
    TTrueTypeFont& Face(const TUiFont& Font);

    struct TFace;
    std::vector<std::unique_ptr<TFace>> FFaces;
};
