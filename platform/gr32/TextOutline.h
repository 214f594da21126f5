#pragma once
// One line of text laid out in a TrueType font and turned into polygons: the glyphs' contours
// pen after pen along the baseline (advances only, no kerning, no hinting), with the underline
// and strike-out of the font's style, then scaled, skewed and rotated about the pen.
//
// Measuring and drawing use the same polygons, so a text is drawn exactly inside the box it
// measures. Each distinct glyph is cut into polygons once; the line keeps only where each one
// goes, so even a very long line costs memory for its distinct glyphs, and a caller that draws a
// part of it gets only the glyphs that meet that part.
//
// A line is a value built from a font; it does not keep the font. One thread at a time.

#include "platform/gr32/Polygons.h"
#include "platform/gr32/TrueTypeFont.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// Applied to glyph space (pixels, y down, pen at (0, 0)) in this order: scale; skew, where a
// positive SkewX leans the tops of the glyphs to the right (x -= SkewX * y) and a positive SkewY
// raises the end of the line (y -= SkewY * x); rotation by Angle degrees, counter-clockwise as
// seen on screen.
struct TTextTransform {
    double ScaleX = 1;
    double ScaleY = 1;
    double SkewX = 0;
    double SkewY = 0;
    double Angle = 0;

    TAffine Matrix() const;
};

class TTextOutline {
  public:
    // text is UTF-8; a byte that starts no valid character stands for U+FFFD. Every character,
    // a control character too, is looked up in the font and drawn as the font has it.
    // tolerance: how far (in target pixels) the polygons may stray from the curves.
    TTextOutline(TTrueTypeFont& font, std::string_view text, const TTextTransform& transform = {},
                 double tolerance = 0.1);

    // The box of the ink with the pen at (0, 0). A line without ink (blanks only, or nothing)
    // measures as the point (0, 0): no width, no height.
    const TPathBox& Bounds() const { return FBounds; }
    // The pen's travel in glyph space (pixels along the baseline, before the transform).
    double Advance() const { return FAdvance; }

    // Appends the polygons with the pen at pen.
    void AppendPolygons(TPathPoint pen, TPolygons& out) const;
    // Appends only the glyphs and strokes whose boxes meet area (with the pen at pen).
    void AppendPolygons(TPathPoint pen, const TPathBox& area, TPolygons& out) const;

  private:
    struct TShape {
        TPolygons Polygons;
        TPathBox Box;
    };
    struct TPlaced {
        const TShape* Shape;
        TPathPoint Offset;
    };
    void AddDecoration(double centre, double thickness, const TAffine& matrix);
    void Append(const TShape& shape, TPathPoint offset, const TPathBox* area, TPolygons& out) const;

    std::unordered_map<uint32_t, TShape> FGlyphs; // nodes never move: FPlaced points into it
    std::vector<TPlaced> FPlaced;
    std::vector<TShape> FDecorations;
    TPathBox FBounds;
    double FAdvance = 0;
    double FInkArea = 0; // signed: the orientation the font winds its outer contours in
};

// Decodes UTF-8 into code points; invalid or truncated sequences, overlong forms and surrogates
// give U+FFFD for each byte that starts no valid character.
std::u32string DecodeUtf8(std::string_view text);
