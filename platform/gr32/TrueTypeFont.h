#pragma once
// A TrueType face picked by family name and style at a font height, and the outlines of its
// glyphs as polygons.
//
// Font height: the em height in pixels, the size of the square the glyphs are designed in (what
// a negative height means in the Windows font interface, or a pixel font size in CSS); not the
// cell height ascent + descent. With Liberation Sans at height 100 a capital "H" is 69 pixels
// high (cap height 1409 of 2048 units) and the cell is about 112 pixels.
//
// Lookup: the first of the requested family, "Arial" and "Liberation Sans" (the metric twin that
// stands in for Arial) that the process's font configuration has as a TrueType face; failing all
// three, the configuration's best scalable sans-serif face. A face counts for a family when it is
// of that family or of an alias the configuration declares its equal: the metric twins
// ("Liberation Serif" for "Times New Roman", "Liberation Mono" for "Courier New"), which keep a
// text's widths. A family the configuration merely substitutes (a look-alike, a generic family)
// falls back to "Arial" like a missing one. The face closest to the style is taken; bold or
// italic that the family lacks is synthesised (emboldened outlines, slanted outlines).
//
// Ownership and threads: a font owns its FreeType face; one thread at a time per font, any
// number of fonts on any threads. Failure: when no face can be opened at all the font is not
// Valid(): it has no glyphs, no advances and zero metrics. Nothing throws except bad_alloc.

#include "platform/gr32/Polygons.h"

#include <cstdint>
#include <memory>
#include <string>

// Font styles as a set of bits.
using TFontStyles = uint8_t;
enum : TFontStyles {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

class TTrueTypeFont {
  public:
    // height is clamped to 1/64 .. 1e6 pixels; other bits of style than the four are ignored.
    TTrueTypeFont(const std::string& familyName, double height, TFontStyles style);
    ~TTrueTypeFont();
    TTrueTypeFont(const TTrueTypeFont&) = delete;
    TTrueTypeFont& operator=(const TTrueTypeFont&) = delete;

    bool Valid() const;
    // The family actually drawn (empty when not Valid()).
    const std::string& FamilyName() const { return FFamilyName; }
    double Height() const { return FHeight; }
    TFontStyles Style() const { return FStyle; }

    // The glyph of a character; 0, the face's missing-character shape, when it has none.
    uint32_t GlyphIndex(char32_t c);
    // How far the pen moves after the glyph, in pixels.
    double Advance(uint32_t glyph);
    // Appends the glyph's contours: glyph space is pixels, y down, the pen at (0, 0) on the
    // baseline; map takes them to the target, and curves are cut into lines that stay within
    // tolerance (target pixels) of the curve. A glyph without contours (a space) adds nothing.
    void AppendGlyphPolygons(uint32_t glyph, const TAffine& map, double tolerance, TPolygons& out);

    // The centre and thickness of the underline and strike-out strokes in pixels (y down, so
    // the underline's centre is positive and the strike-out's negative).
    double UnderlineCentre() const { return FUnderlineCentre; }
    double UnderlineThickness() const { return FUnderlineThickness; }
    double StrikeOutCentre() const { return FStrikeOutCentre; }
    double StrikeOutThickness() const { return FStrikeOutThickness; }

  private:
    struct TFace;
    bool Open(const std::string& familyName, bool exactFamily);
    void ReadMetrics();
    bool LoadGlyph(uint32_t glyph);

    std::unique_ptr<TFace> FFace;
    std::string FFamilyName;
    double FHeight;
    TFontStyles FStyle;
    double FScale = 0; // pixels per font unit
    double FUnderlineCentre = 0, FUnderlineThickness = 0;
    double FStrikeOutCentre = 0, FStrikeOutThickness = 0;
};
