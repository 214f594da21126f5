/*
 * Opens each face once and keeps it in a list keyed by family, height and style, so later lines in
 * the same font reuse it. A line's width is its outline's advance. To draw a line, its polygons
 * are filled into a picture just big enough for its ink, and that picture is then blended onto the
 * target.
 */
#include "platform/ui/UiTextPainter.h"

#include <cmath>

#include "platform/gr32/PathCanvas.h"
#include "platform/gr32/TextOutline.h"
#include "platform/gr32/TrueTypeFont.h"

// A cached face: it keeps the key it was opened with next to the font.
struct TUiTextPainter::TFace {
    std::string Family;
    double Height;
    TFontStyles Style;
    TTrueTypeFont Font;
};

TUiTextPainter::TUiTextPainter() = default;
TUiTextPainter::~TUiTextPainter() = default;

// A linear search where a font differing in any of the three fields opens a new face. Faces are
// held through unique_ptr, so the returned reference outlives later push_backs.
TTrueTypeFont& TUiTextPainter::Face(const TUiFont& Font) {
    for (const auto& face : FFaces)
        if (face->Family == Font.Family && face->Height == Font.Height && face->Style == Font.Style)
            return face->Font;
    FFaces.push_back(std::unique_ptr<TFace>(
        new TFace{Font.Family, Font.Height, Font.Style, {Font.Family, Font.Height, Font.Style}}));
    return FFaces.back()->Font;
}

int TUiTextPainter::TextWidth(const TUiFont& Font, std::string_view Text) {
    // Adding 0.5 before truncating rounds a non-negative advance to the nearest pixel: 12.5 gives
    // 13, 12.4 gives 12.
    return int(TTextOutline(Face(Font), Text).Advance() + 0.5);
}

void TUiTextPainter::Draw(TBitmap32& Target, int X, int Y, const TUiFont& Font,
                          std::string_view Text) {
    if (Text.empty() || Target.Empty())
        return;
    const TTextOutline line(Face(Font), Text);
    const TPathPoint pen{double(X), Y + Font.Height * TUiFont::KAscent};
    const TPathBox& ink = line.Bounds();
    if (ink.IsEmpty())
        return;
    // The ink's box in whole target pixels, with a pixel to spare for the anti-aliased edges.
    const TRect box{int(std::floor(pen.X + ink.Left)) - 1, int(std::floor(pen.Y + ink.Top)) - 1,
                    int(std::ceil(pen.X + ink.Right)) + 1, int(std::ceil(pen.Y + ink.Bottom)) + 1};
    // Nothing is rendered when the padded box lies wholly outside the target's clip rectangle.
    if (IntersectRect(box, Target.ClipRect()).IsEmpty())
        return;
    TBitmap32 picture;
    if (!picture.SetSize(box.Width(), box.Height()))
        return;
    TPolygons polygons;
    line.AppendPolygons(pen, polygons);
    {
        // With its origin at the box's corner, pen coordinates given in target pixels land inside
        // the small picture. The canvas's scope closes before the picture is blended.
        TPathCanvas canvas(picture, {double(box.Left), double(box.Top)});
        canvas.FillSolid(polygons, Font.Color);
    }
    picture.SetDrawMode(dmBlend);
    Target.Draw(box.Left, box.Top, picture);
}

void TUiTextPainter::DrawCentred(TBitmap32& Target, const TRect& Area, const TUiFont& Font,
                                 std::string_view Text) {
    // Integer halves: an area 100 wide holding text 41 wide puts the text 29 pixels in.
    Draw(Target, Area.Left + (Area.Width() - TextWidth(Font, Text)) / 2,
         Area.Top + (Area.Height() - Font.LineHeight()) / 2, Font, Text);
}
