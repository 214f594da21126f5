#pragma once
// TTextLayer: a free text laid over a photo, drawn by a TGR32_Text (multi-line vector text with
// fills, outline and shadow). The layer's bitmap is the text's size: the location is the bitmap
// in pixels of the canvas, not stretched.
//
// Stored as one element of the overlay layer document (see VideoWaterMarksAndTexts.h), children
// in this order: Type (2), W, H (bitmap size / canvas size, not read back), L, T, R, B (location
// / canvas size, single precision), Text, FontName, FontH (font height / canvas height),
// FontStyle, CoreHAlign, CoreVAlign, ShadowEnable, FillMode, FillSolid, FillGradientCount
// (always 2, not read back), FillGradientColor1, FillGradientColor2, FillTextureName (a file
// reference, see ProjectFile.h), ContureEnable, ContureLength, ContureColor, CoreAngle, Alpha
// (the bitmap's master alpha).
//
// Ownership and threads as for TKdBitmapLayer (and TGR32_Text: the thread that may use the font
// manager); the layer owns its text object.

#include "core/imaging/overlays/KdBitmapLayer.h"
#include "core/imaging/text/GR32Text.h"
#include "core/model/ProjectFile.h"

#include <memory>
#include <string>

class TTextLayer : public TKdBitmapLayer {
  public:
    // A left-aligned text in Arial 72, white, without outline (outline length 3); the bitmap
    // draws blended and scales with a linear resampler.
    TTextLayer();

    TGR32_Text& Text() { return *FText; }
    const TGR32_Text& Text() const { return *FText; }
    // The text as the user wrote it; RepaintText hands it to the text object.
    std::string OriginalText;

    // Scales the font height by location height / bitmap height, so that a repaint comes out
    // about as high as location. Nothing while the bitmap has no height.
    void AdaptiveText(const TFloatRect& location);
    // Draws OriginalText into a bitmap of the text's full size (turned by the text's angle: the
    // turned size). A layer that had a bitmap keeps its centre; a new one keeps the right edge
    // and top of its location.
    void RepaintText();
    // From another TTextLayer only: the original text, the text object and the master alpha;
    // repaints unless noRepaint.
    void CopyFrom(const TKdBitmapLayer& layer, bool noRepaint) override;

    // Reads the element tagName of root for a canvas of canvasSize.X x canvasSize.Y (missing
    // values take the defaults; out-of-range alignments and fill modes take theirs), then
    // repaints. Nothing happens when the element is missing.
    void LoadFromFile(TProjectFile& file, const TElementDocXML* root, TPoint canvasSize,
                      const std::string& tagName);
    // Adds the element tagName under root for a canvas of canvasSize.X x canvasSize.Y.
    void SaveToFile(TProjectFile& file, TElementDocXML* root, TPoint canvasSize,
                    const std::string& tagName) const;

  private:
    // The rectangle, inside a bitmap of the turned full size, that the text is drawn into.
    TFloatRect TextRect(double singleW, double singleH, double fullW, double fullH,
                        int32_t& bitmapW, int32_t& bitmapH) const;

    std::unique_ptr<TGR32_Text> FText;
};
