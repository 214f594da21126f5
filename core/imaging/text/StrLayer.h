#pragma once
// TstrLayer: one text of a slide turned into a bitmap layer. A single line of TrueType text with
// an optional outline, an optional hard drop shadow and a fill that is a plain colour, one of
// the eleven built-in five-colour gradients of TextGradientTable, or a tiled texture picture.
//
// The caller fills the fields, calls draw (or measure, then draw of the part it will show) and
// places the layer by the measured w and h. FontHeight is the em height in pixels (see
// platform/gr32/TrueTypeFont.h): at 100, a capital of Liberation Sans, which stands in for
// Arial, is 69 pixels high.
//
// Ownership: the layer owns its bitmap and texture; a view that it is added to owns the layer.
// Threads: one thread at a time. Failure: nothing throws but bad_alloc; a font that cannot be
// found is drawn in Arial; text that no font can draw leaves a bitmap with no text in it.

#include "core/model/ModelTypes.h"
#include "platform/gr32/BitmapLayer.h"
#include "platform/gr32/TrueTypeFont.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TTextOutline;

// TAlignH and TBackground, shared with the slide's text object, come with the model's types.
enum TAlignV : uint8_t { aBottom, aMiddle, aTop };

// Eleven gradients of five colours: row r is entries 5r .. 5r + 4.
inline constexpr int KTextGradientRows = 11;
inline constexpr int KTextGradientColors = 5;
extern const std::array<TColor32, KTextGradientRows * KTextGradientColors> TextGradientTable;

class TstrLayer : public TBitmapLayer {
  public:
    // The defaults listed with the fields; the bitmap gets a linear resampler.
    TstrLayer();

    // Renders CalcText into the bitmap (w x h) and sets w and h. The location is the caller's.
    void draw();
    // The same, but the bitmap holds only part (in layer pixels, cut to 0, 0, w, h) of the
    // layer: a caller that knows where the layer will lie renders only what meets its canvas,
    // so a very long line never needs a bitmap of its whole size. Drawing every part of a
    // layer this way gives the pixels of draw().
    void draw(const TRect& part);
    // Sets w and h, and clamps FontHeight, as draw does; renders nothing.
    void measure();
    // FontHeight := Round(FontHeight * Round(offeredHeight) / bitmap height), so that a redraw
    // comes out about that high; nothing happens while the bitmap has no height.
    void offerh(double offeredHeight);

    // The text to draw, auto-text already expanded; empty draws as " ".
    std::string CalcText = "Text";
    // The text as stored in the object, kept for the caller.
    std::string OriginalText;
    int32_t TextId = 0;         // the caller's tag
    TAlignH AlignHor = aLeft;   // read by the caller for placement
    TAlignV AlignVer = aBottom; // not read here
    std::string FontName = "Arial";
    // Em height in pixels; draw and measure clamp it to 1 .. 2000.
    int32_t FontHeight = 16;
    TFontStyles style = 0;
    int32_t Spacing = 0; // not read here
    // The bitmap's size, set by draw and measure.
    int32_t h = 0;
    int32_t w = 0;
    // Degrees, counter-clockwise.
    int32_t Angle = 0;
    // Positive skewX leans the glyphs' tops right; positive skewY raises the end of the line.
    float skewX = 0;
    float skewY = 0;
    // The fill. bgColor: BackColor, made opaque when there is no outline. bgGradient:
    // Gradcolors at 45 degrees from the text box's top-left corner to its bottom-right one, each
    // glyph edged by a one-pixel line of CnColor (unless CnColor is transparent), outline or not.
    // bgTexture: texture. The outline is stroked over the fill, the shadow drawn under both.
    TBackground BackGround = bgColor;
    TColor32 BackColor = 0xFF333333;
    // Row of TextGradientTable taken into Gradcolors by draw; -1 (or any value outside the
    // table) keeps Gradcolors.
    int32_t GradIndex = 0;
    int32_t GradCount = 0; // not read here
    // The gradient's colours, spread evenly from the first to the last.
    std::vector<TColor32> Gradcolors;
    // The fill picture of bgTexture, tiled from the layer's top-left corner; an empty one
    // fills nothing.
    TBitmap32 texture;
    // Path of the texture picture; the caller loads it.
    std::string TextureName;
    bool Iscontur = true;
    // Outline width in percent of FontHeight.
    float cnThick = 5.0f;
    TColor32 CnColor = 0xFF00FF00;
    bool isshadow = true;
    // Shadow direction in degrees (y grows downwards: 45 casts it right and down) and distance
    // in percent of FontHeight.
    int32_t shug = 45;
    float shLength = 4.0f;

  private:
    struct TGeometry;
    TGeometry Measure(const TTextOutline& outline);
    void Render(const TTextOutline& outline, const TGeometry& g, const TRect& part);
};
