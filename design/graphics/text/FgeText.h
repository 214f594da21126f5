#pragma once
// TFgeText: a multi-line design text with its font, size, style, scale, skew, angle, line spacing
// and alignment. It measures itself, fits itself to a rectangle (by shrinking the font or by
// stretching) and turns into polygon outlines (TrueType glyph contours, 16.16) that a text layer
// fills and strokes like any polygon.
//
// Measuring. Each line is measured in the font at Height rounded to whole pixels, with Skew (and
// Scale when asked): its box relative to the baseline, Top above it (negative), Bottom below.
// With the line height L (Height, or Height * Scale.Y scaled) and the gap G = (LineOffset - 0.3)
// * L, the text is W = the widest line box and H = the first line's box height plus, for every
// further line, G + L + its Bottom: each further baseline lies L + G below the previous line's
// lowest ink. LineOffset 0.3 therefore means no extra spacing.
//
// How to draw one into a bitmap (as the text layer does):
//
//     TPolygon32 outline;
//     text->DrawFitted(outline, client);   // glyph contours filling client, one line each
//     fill->BeginCache(&bitmap, bitmap.BoundsRect());
//     fill->DrawPolygon(bitmap, outline);  // winding fill
//     fill->EndCache();
//
// When a property that changes the text's size changes (font, height, style, scale, skew, line
// offset, text), the owner's client rectangle (a TFgeGraphic2 owner) becomes the text's scaled
// size, anchored at the corner the alignment names. Changes are recorded in the history and end
// with level 2; a changed text makes its owner render again.

#include <memory>
#include <string>
#include <vector>

#include "design/graphics/FgeGraphic.h"
#include "platform/gr32/Polygon32.h"
#include "platform/gr32/TrueTypeFont.h"

enum TFgeTextHAlign : uint8_t { tah_Left, tah_Center, tah_Right };
enum TFgeTextVAlign : uint8_t { tav_Top, tav_Center, tav_Bottom };

struct TTextTransform;

class TFgeText : public TFgeGraphic {
    FGE_CLASS(TFgeText, TFgeGraphic)
  public:
    const std::string& Font() const { return mFont; }
    void SetFont(const std::string& Value);
    float Height() const { return mHeight; }
    // Clamped to 0 .. 10000.
    void SetHeight(float Value);
    // Bold and italic are used.
    TFontStyles Style() const { return mStyle; }
    void SetStyle(TFontStyles Value);
    TFloatPoint Scale() const { return mScale; }
    // Clamped to 0 .. 100 per axis.
    void SetScale(TFloatPoint Value);
    TFloatPoint Skew() const { return mSkew; }
    // Clamped to 0 .. 1 per axis.
    void SetSkew(TFloatPoint Value);
    float Angle() const { return mAngle; }
    // Brought into 0 .. 360.
    void SetAngle(float Value);
    float LineOffset() const { return mLineOffset; }
    // Clamped to -1 .. 1.
    void SetLineOffset(float Value);
    TFgeTextHAlign HAlign() const { return mHAlign; }
    void SetHAlign(TFgeTextHAlign Value);
    TFgeTextVAlign VAlign() const { return mVAlign; }
    void SetVAlign(TFgeTextVAlign Value);
    const std::string& Text() const { return mText; }
    void SetText(const std::string& Value);
    // The text split into lines (at CR LF, LF or CR; a final break adds no line).
    const std::vector<std::string>& Strings() const { return mStrings; }

    // The text's size (see above); 0 x 0 without lines.
    void CallSize(float& W, float& H, bool Scaled) const;
    // Appends the glyph contours of every line placed in Rect (16.16), each followed by a new
    // polygon line. Right < Left mirrors the text; Bottom < Top turns it upside down and places
    // the lines last to first. The text turns by Angle about Rect's centre.
    void DrawPolygon(TPolygon32& Polygon, const TFloatRect& Rect);
    // Height := Height, then one pixel smaller at a time while the unscaled width exceeds Width
    // (not below 1).
    void AdaptiveFontWidth(float Height, float Width);
    // Height := Height / n^2 for n lines.
    void AdaptiveFontHeight(float Height, float Width);
    void AdaptiveFont(bool Prop, float Height, float Width);
    // Fits the text to Rect and returns the rectangle it then takes, centred on Rect: with Prop
    // the font shrinks until the width fits and the proportions stay; without, Scale stretches
    // the text to fill Rect exactly (within a pixel). The owner keeps its size meanwhile.
    TFloatRect AdaptiveRect(const TFloatRect& Rect, bool Prop);
    // Appends the outlines of the text fitted to Rect as AdaptiveRect fits it without Prop, for
    // this drawing only: Height and Scale stay as they are, so a rendering at another scale (a
    // zoomed view, a print) changes nothing of the design.
    void DrawFitted(TPolygon32& Polygon, const TFloatRect& Rect);

    void HistoryApply(TFgeHistoryAction Action, TFgeHistoryNote& Note) override;
    void LoadNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;
    void SaveNoteProp(TFgeXmlNote Note, TFgePacked* Pack) override;

  protected:
    void Construct() override;
    void AfterUpdate() override;
    void AssignData(TFgeObject* From, TFgeObject* Target) override;
    virtual void ChangeFont(const std::string& Value, const std::string& Old);
    virtual void ChangeHeight(float Value, float Old);
    virtual void ChangeStyle(TFontStyles Value, TFontStyles Old);
    virtual void ChangeScale(TFloatPoint Value, TFloatPoint Old);
    virtual void ChangeSkew(TFloatPoint Value, TFloatPoint Old);
    virtual void ChangeAngle(float Value, float Old);
    virtual void ChangeLineOffset(float Value, float Old);
    virtual void ChangeHAlign(TFgeTextHAlign Value, TFgeTextHAlign Old);
    virtual void ChangeVAlign(TFgeTextVAlign Value, TFgeTextVAlign Old);
    virtual void ChangeText(const std::string& Value, const std::string& Old);

  private:
    // A line's ink: Top and Bottom from the baseline, Left from the pen, and its width.
    struct TLineBox {
        double Top = 0, Bottom = 0, Width = 0, Left = 0;
    };
    TTrueTypeFont& FontAt(double Height) const;
    TLineBox Measure(const std::string& Line, const TTextTransform& Transform) const;
    void Measure(double ScaleX, double ScaleY, double LineHeight, float& W, float& H) const;
    // Gives the owner the text's size (see above).
    void ResizeOwner();
    // Runs Change, then ResizeOwner, as one step.
    template <class F> void SizeChange(F&& Change);
    // AdaptiveRect's fitting.
    TFloatRect Fit(const TFloatRect& Rect, bool Prop);
    void SplitLines();

    std::string mFont = "Arial";
    float mHeight = 10;
    TFontStyles mStyle = 0;
    TFloatPoint mScale{1, 1};
    TFloatPoint mSkew{0, 0};
    float mAngle = 0;
    float mLineOffset = 0.3f;
    TFgeTextHAlign mHAlign = tah_Left;
    TFgeTextVAlign mVAlign = tav_Top;
    std::string mText = "Text";
    std::vector<std::string> mStrings;
    // While AdaptiveRect fits the text, which leaves the owner's size alone.
    bool mFitting = false;
    // The font last measured with: family, whole-pixel height and style.
    mutable std::unique_ptr<TTrueTypeFont> mFontCache;
    mutable std::string mFontCacheFamily;
};
