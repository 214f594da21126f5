#pragma once
// TGR32_Text: multi-line TrueType text for the overlay text layers. Font, scale, skew, rotation,
// alignment in a rectangle, a fill that is a colour, a two-colour gradient pattern or a texture
// picture, an outline and a soft shadow; it measures itself and draws itself into a bitmap.
//
// FontHeight is the em height in pixels (see platform/gr32/TrueTypeFont.h) and the line height:
// each further line's baseline lies one line height below the lowest ink of the line before.
// Rotation is in degrees, counter-clockwise; a positive skew x leans the glyphs' tops right, a
// positive skew y raises the ends of the lines.
//
// Ownership: the text owns its gradient, texture and lines. Threads: one thread at a time, the
// one that may use the font manager (FontManager()). Failure: nothing throws but bad_alloc; a
// texture that cannot be loaded leaves FillTexture as it was, and an empty texture fills with
// the solid colour.

#include "core/imaging/filters/GR32_Gradient.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Geometry.h"
#include "platform/gr32/TrueTypeFont.h"

#include <cstdint>
#include <string>
#include <vector>

class TPathCanvas;
struct TTextTransform;

enum TGR32_TextHAlign : uint8_t { tahLeft, tahCenter, tahRight };
enum TGR32_TextVAlign : uint8_t { tavTop, tavCenter, tavBottom };
enum TGR32_TextFillMode : uint8_t { tfmSolid, tfmGradient, tfmTexture };

// What a new text starts with, and the font that stands in for names no font has.
inline constexpr const char* KGR32TextDefaultFontName = "Arial";
inline constexpr float KGR32TextDefaultFontHeight = 10;
// Heights above this are stored as this.
inline constexpr float KGR32TextMaxFontHeight = 2999;

class TGR32_Text {
  public:
    TGR32_Text();

    // Every setting, the lines and the texture picture of source (the font name through its
    // setter).
    void Assign(const TGR32_Text& source);

    // Each setter does nothing when the value equals the stored one.

    // A name that the font manager does not list is replaced: "Venecia" by "Majestic",
    // "Elzevir" by "Jikharev" (letter case ignored), any other by the default font name.
    const std::string& FontName() const { return FFontName; }
    void SetFontName(const std::string& value);
    // Above KGR32TextMaxFontHeight it is stored as that.
    float FontHeight() const { return FFontHeight; }
    void SetFontHeight(float value);
    TFontStyles FontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyles value) { FFontStyle = value; }
    TFloatPoint FontScale() const { return FFontScale; }
    void SetFontScale(TFloatPoint value) { FFontScale = value; }
    TFloatPoint FontSkew() const { return FFontSkew; }
    void SetFontSkew(TFloatPoint value) { FFontSkew = value; }
    float CoreAngle() const { return FCoreAngle; }
    void SetCoreAngle(float value) { FCoreAngle = value; }
    TGR32_TextHAlign CoreHAlign() const { return FCoreHAlign; }
    void SetCoreHAlign(TGR32_TextHAlign value) { FCoreHAlign = value; }
    TGR32_TextVAlign CoreVAlign() const { return FCoreVAlign; }
    void SetCoreVAlign(TGR32_TextVAlign value) { FCoreVAlign = value; }
    TGR32_TextFillMode FillMode() const { return FFillMode; }
    void SetFillMode(TGR32_TextFillMode value) { FFillMode = value; }
    TColor32 FillSolid() const { return FFillSolid; }
    void SetFillSolid(TColor32 value) { FFillSolid = value; }
    TGR32_Gradient& FillGradient() { return FFillGradient; }
    const TGR32_Gradient& FillGradient() const { return FFillGradient; }
    TBitmap32& FillTexture() { return FFillTexture; }
    const TBitmap32& FillTexture() const { return FFillTexture; }
    // Stores the name and loads the picture into FillTexture at up to 4096 x 4096.
    const std::string& FillTextureName() const { return FFillTextureName; }
    void SetFillTextureName(const std::string& value);
    bool ContureEnable() const { return FContureEnable; }
    void SetContureEnable(bool value) { FContureEnable = value; }
    // Outline width in percent of the line height.
    float ContureLength() const { return FContureLength; }
    void SetContureLength(float value) { FContureLength = value; }
    TColor32 ContureColor() const { return FContureColor; }
    void SetContureColor(TColor32 value) { FContureColor = value; }
    bool ShadowEnable() const { return FShadowEnable; }
    void SetShadowEnable(bool value) { FShadowEnable = value; }
    // The text as given; its lines split at CR LF, CR or LF (a last line break ends the last line
    // and starts no new one), an empty text giving the one line " ". A new text has no lines.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    const std::vector<std::string>& Lines() const { return FStringList; }

    // The size of the lines' ink: the widest line by the first line's height plus, for each
    // further line, the line height and how far its ink reaches below its baseline. With
    // scaled, FontScale applies (the line height too); FontSkew always does. 0 x 0 without lines.
    void CallSize(double& w, double& h, bool scaled) const;
    // CallSize grown by the outline width when the outline is on, then by 1 each way.
    void FullSize(double& w, double& h, bool scaled) const;
    // Clears buffer (to the outline colour, or else to the fill's colour, with alpha 0) and draws
    // the lines, each placed by its ink, aligned in rect and turned by CoreAngle about rect's
    // centre; outlined, then filled. The fill: the solid colour; the gradient stretched over the
    // whole buffer; or the texture picture, loaded again by its name at up to the buffer's size,
    // in tiles 15 percent of the buffer's smaller side wide (FillTexture is empty afterwards).
    // A rect with Right < Left draws mirrored, one with Bottom < Top upside down (the last line
    // first); both measure as the upright text does. The soft shadow, when on, grows the buffer
    // to hold it; otherwise the buffer keeps its size.
    void Draw(TBitmap32& buffer, const TFloatRect& rect);
    // FontHeight := Round(FontHeight * scale), when there is a line.
    void AdaptiveFontHeight(double scale);
    // Stretches the text (font height, then FontScale) so its scaled size is rect's, and gives
    // the rectangle of the size it then measures, centred on rect. A text that already measures
    // within a pixel of rect's size is left as it is and rect returned.
    TFloatRect AdaptiveRect(const TFloatRect& rect);

  private:
    // The line height, and the glyphs' scale and skew, with or without FontScale.
    double LineHeight(bool scaled) const;
    TTextTransform Transform(bool scaled) const;
    TBitmap32 FillPattern(const TBitmap32& buffer);
    void DrawLines(TPathCanvas& canvas, const TBitmap32& pattern, const TFloatRect& rect) const;
    TColor32 ClearColor() const;

    std::string FFontName = KGR32TextDefaultFontName;
    float FFontHeight = KGR32TextDefaultFontHeight;
    TFontStyles FFontStyle = 0;
    TFloatPoint FFontScale{1, 1};
    TFloatPoint FFontSkew{0, 0};
    float FCoreAngle = 0;
    TGR32_TextHAlign FCoreHAlign = tahCenter;
    TGR32_TextVAlign FCoreVAlign = tavCenter;
    TGR32_TextFillMode FFillMode = tfmSolid;
    TColor32 FFillSolid = 0xFF000000;
    TGR32_Gradient FFillGradient;
    TBitmap32 FFillTexture;
    std::string FFillTextureName;
    bool FContureEnable = false;
    float FContureLength = 3;
    TColor32 FContureColor = 0xFFFFFFFF;
    bool FShadowEnable = false;
    std::string FText;
    std::vector<std::string> FStringList;
};
