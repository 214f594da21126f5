/*
 * Each call builds a TTrueTypeFont from the family, height and style and lays the text out as an
 * outline, which is measured or filled.
 */
#include "platform/ui/UiFont.h"

#include "platform/gr32/PathCanvas.h"
#include "platform/gr32/TextOutline.h"

int TUiFont::TextWidth(std::string_view Text) const {
    TTrueTypeFont font(Family, Height, Style);
    // The advance is rounded to the nearest pixel, so 41.5 gives 42.
    return int(TTextOutline(font, Text).Advance() + 0.5);
}

void TUiFont::Draw(TBitmap32& Target, int X, int Y, std::string_view Text) const {
    if (Text.empty() || Target.Empty())
        return;
    TTrueTypeFont font(Family, Height, Style);
    TPolygons polygons;
    // The outline's origin is the baseline, KAscent em below Y: about 11.2 pixels for a 12-pixel
    // font.
    TTextOutline(font, Text).AppendPolygons({double(X), Y + Height * KAscent}, polygons);
    TPathCanvas canvas(Target);
    canvas.FillSolid(polygons, Color);
}
