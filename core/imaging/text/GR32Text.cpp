/*
 * Lays out and draws multi-line TrueType text into a bitmap. CallSize and FullSize measure the
 * lines through LineBoxes and LinesSize. Draw clears the buffer, builds the fill pattern in
 * FillPattern, and hands the lines to DrawLines, which places them by their ink, aligns them in
 * the rectangle and turns them about its centre. Measuring and drawing share the rule that each
 * further baseline lies one line height below the ink of the line above. AdaptiveRect and
 * AdaptiveFontHeight change the font settings so the next measure or draw comes out at a wanted
 * size.
 */
#include "core/imaging/text/GR32Text.h"

#include "core/imaging/filters/SoftShadow.h"
#include "core/imaging/pictures/PictureLoader.h"
#include "core/imaging/text/FontManager.h"
#include "core/util/basics/Numbers.h"
#include "core/util/text/Strings.h"
#include "platform/gr32/DraftResampler.h"
#include "platform/gr32/PathCanvas.h"
#include "platform/gr32/TextOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The texture picture loaded by its name.
constexpr int32_t KMaxTextureSide = 4096;
// A tile of the texture fill is this part of the buffer's smaller side.
constexpr double KTextureTile = 0.15;
// Side of the one-colour pattern used for the solid fill, and for a texture fill whose picture
// comes out empty.
constexpr int32_t KSolidPatternSide = 8;
// Colour handed to the soft shadow filter.
constexpr TColor32 KShadowColor = 0xFF000000;

// The ink boxes of the lines with the pen at (0, 0).
std::vector<TPathBox> LineBoxes(TTrueTypeFont& font, const std::vector<std::string>& lines,
                                const TTextTransform& transform) {
    // One box per line, in line order, each measured from its own pen at the origin, so Top is
    // negative above the baseline and Bottom positive below it.
    std::vector<TPathBox> boxes;
    for (const std::string& line : lines)
        boxes.push_back(TTextOutline(font, line, transform).Bounds());
    return boxes;
}

// Width of the widest line, and the height from the first line's top to the last line's ink
// bottom with each further baseline one line height below the ink above it.
void LinesSize(const std::vector<TPathBox>& boxes, double lineHeight, double& w, double& h) {
    w = h = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        w = std::max(w, boxes[i].Width());
        // Example: a first box of height 20, a line height of 30 and a second box with Bottom 4
        // give h = 20 + 30 + 4 = 54.
        h = i == 0 ? boxes[i].Height() : h + lineHeight + boxes[i].Bottom;
    }
}

// Where the ink of a line of width lw starts: at the rectangle's left, centred, or ending at its
// right; a mirrored line's ink runs leftwards from there.
double AlignedX(TGR32_TextHAlign align, bool mirrored, const TFloatRect& rect, double centreX,
                double lw) {
    // Example: rect Left 10, Right 110, centre 60, lw 40: left gives 10, centred gives 40, right
    // gives 70, and a mirrored centred line gives 80.
    switch (align) {
    case tahLeft:
        return mirrored ? rect.Left + lw : rect.Left;
    case tahCenter:
        return mirrored ? centreX + lw / 2 : centreX - lw / 2;
    case tahRight:
        break;
    }
    return mirrored ? rect.Right : rect.Right - lw;
}

// Example: at 90 degrees a point 10 to the right of centre goes to 10 above it, since y grows
// downwards.
TPathPoint Turned(TPathPoint p, TPathPoint centre, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double dx = p.X - centre.X, dy = p.Y - centre.Y;
    // Counter-clockwise on a screen whose y axis points down, as the glyphs turn.
    return {centre.X + dx * std::cos(a) + dy * std::sin(a),
            centre.Y - dx * std::sin(a) + dy * std::cos(a)};
}

} // namespace

TGR32_Text::TGR32_Text() = default;

void TGR32_Text::Assign(const TGR32_Text& source) {
    // Without this guard, SetFontName would compare FFontName with itself and the gradient and
    // texture would be assigned from themselves.
    if (&source == this)
        return;
    // Goes through the setter so the copied name is checked against the font manager's list, while
    // the height is copied as stored, past the setter's cap.
    SetFontName(source.FFontName);
    FFontHeight = source.FFontHeight;
    FFontStyle = source.FFontStyle;
    FFontScale = source.FFontScale;
    FFontSkew = source.FFontSkew;
    FCoreAngle = source.FCoreAngle;
    FCoreHAlign = source.FCoreHAlign;
    FCoreVAlign = source.FCoreVAlign;
    FFillMode = source.FFillMode;
    FFillSolid = source.FFillSolid;
    FFillGradient.Assign(source.FFillGradient);
    FFillTexture.Assign(source.FFillTexture);
    FFillTextureName = source.FFillTextureName;
    FContureEnable = source.FContureEnable;
    FContureLength = source.FContureLength;
    FContureColor = source.FContureColor;
    FShadowEnable = source.FShadowEnable;
    FText = source.FText;
    FStringList = source.FStringList;
}

void TGR32_Text::SetFontName(const std::string& value) {
    if (value == FFontName)
        return;
    // The lookup ignores letter case, but the name is stored as the caller spelled it.
    const std::vector<std::string>& fonts = FontManager().AllFonts();
    if (std::any_of(fonts.begin(), fonts.end(),
                    [&](const std::string& f) { return SameText(f, value); }))
        FFontName = value;
    else if (SameText(value, "venecia"))
        FFontName = "Majestic";
    else if (SameText(value, "elzevir"))
        FFontName = "Jikharev";
    else
        FFontName = KGR32TextDefaultFontName;
}

void TGR32_Text::SetFontHeight(float value) {
    // Only an upper bound is applied here.
    if (value != FFontHeight)
        FFontHeight = std::min(value, KGR32TextMaxFontHeight);
}

void TGR32_Text::SetFillTextureName(const std::string& value) {
    if (value == FFillTextureName)
        return;
    // The name is kept whether or not the load succeeds; the load's result is ignored.
    FFillTextureName = value;
    (void)LoadPictureToBitmap32(&FFillTexture, value, nullptr, KMaxTextureSide, KMaxTextureSide);
}

void TGR32_Text::SetText(const std::string& value) {
    if (value == FText)
        return;
    FText = value;
    // The lines are rebuilt only when the text changes, since the early return skips an equal
    // text.
    FStringList = SplitLines(value);
    // An empty text still gives one line, a space.
    if (FStringList.empty())
        FStringList.push_back(" ");
}

double TGR32_Text::LineHeight(bool scaled) const {
    // Example: FontHeight 20 with FontScale.Y 1.5 gives 30; unscaled it stays 20.
    return scaled ? double(FFontHeight) * FFontScale.Y : FFontHeight;
}

TTextTransform TGR32_Text::Transform(bool scaled) const {
    // No angle is set here; DrawLines adds the rotation, so measurements are always of unturned
    // text.
    return {.ScaleX = scaled ? FFontScale.X : 1,
            .ScaleY = scaled ? FFontScale.Y : 1,
            .SkewX = FFontSkew.X,
            .SkewY = FFontSkew.Y};
}

void TGR32_Text::CallSize(double& w, double& h, bool scaled) const {
    w = h = 0;
    if (FStringList.empty())
        return;
    // The font is built at the rounded height while the line height stays unrounded: a height of
    // 10.4 draws glyphs at 10 but spaces lines by 10.4.
    TTrueTypeFont font(FFontName, RoundInt(FFontHeight), FFontStyle);
    LinesSize(LineBoxes(font, FStringList, Transform(scaled)), LineHeight(scaled), w, h);
}

void TGR32_Text::FullSize(double& w, double& h, bool scaled) const {
    CallSize(w, h, scaled);
    if (FContureEnable) {
        // One outline width is added per axis, half for each side. Example: a line height of 40
        // and ContureLength 3 add 1.2.
        w += LineHeight(scaled) / 100 * FContureLength;
        h += LineHeight(scaled) / 100 * FContureLength;
    }
    w += 1;
    h += 1;
}

TColor32 TGR32_Text::ClearColor() const {
    // The colour the text's edges meet, made transparent, so antialiased edges blend towards that
    // colour rather than towards black.
    if (FContureEnable)
        return SetAlpha(FContureColor, 0);
    switch (FFillMode) {
    case tfmSolid:
        return SetAlpha(FFillSolid, 0);
    case tfmGradient:
        return SetAlpha(FFillGradient.Color1(), 0);
    case tfmTexture:
        break;
    }
    return 0x00FFFFFF;
}

TBitmap32 TGR32_Text::FillPattern(const TBitmap32& buffer) {
    TBitmap32 pattern;
    auto solid = [&] {
        pattern.SetSize(KSolidPatternSide, KSolidPatternSide);
        pattern.Clear(FFillSolid);
    };
    switch (FFillMode) {
    case tfmSolid:
        solid();
        break;
    case tfmGradient:
        // The gradient spans the whole buffer, not each line, so all lines share one sweep.
        FFillGradient.Draw(pattern, buffer.BoundsRect());
        break;
    case tfmTexture: {
        (void)LoadPictureToBitmap32(&FFillTexture, FFillTextureName, nullptr, buffer.Width(),
                                    buffer.Height());
        if (FFillTexture.Empty()) {
            solid();
            break;
        }
        // Example: a 400 x 300 buffer gives a smaller side of 300 and a tile width of 45; a 200 x
        // 120 texture then gives a tile height of 45 * 120 / 200 = 27.
        const int32_t side = std::min(buffer.Width(), buffer.Height());
        const int32_t tileWidth = std::max(1, RoundInt(side * KTextureTile));
        const int32_t tileHeight =
            std::max(1, RoundInt(double(tileWidth) * FFillTexture.Height() / FFillTexture.Width()));
        if (pattern.SetSize(tileWidth, tileHeight)) {
            // Opaque mode copies the texture's pixels into the tile instead of blending them onto
            // the empty pattern.
            FFillTexture.SetDrawMode(dmOpaque);
            FFillTexture.SetResampler(std::make_unique<TDraftResampler>());
            pattern.Draw(pattern.BoundsRect(), FFillTexture.BoundsRect(), FFillTexture);
        }
        // The loaded picture is dropped after the tile is made, so each draw reloads it by name at
        // that buffer's size.
        FFillTexture.SetSize(0, 0);
        break;
    }
    }
    return pattern;
}

void TGR32_Text::Draw(TBitmap32& buffer, const TFloatRect& rect) {
    // Cleared before the empty check, so a text with no lines or an empty buffer still leaves a
    // cleared buffer.
    buffer.Clear(ClearColor());
    if (FStringList.empty() || buffer.Empty())
        return;
    const TBitmap32 pattern = FillPattern(buffer);
    {
        // The canvas lives only in this block; the shadow filter then works on the finished
        // buffer.
        TPathCanvas canvas(buffer, {}, ClearColor());
        DrawLines(canvas, pattern, rect);
    }
    if (FShadowEnable)
        AddSoftShadow32(buffer, KShadowColor, RoundInt(LineHeight(true) / 30),
                        RoundInt(LineHeight(true) / 50));
}

void TGR32_Text::DrawLines(TPathCanvas& canvas, const TBitmap32& pattern,
                           const TFloatRect& rect) const {
    const bool mirrored = rect.Right < rect.Left, upsideDown = rect.Bottom < rect.Top;
    TTrueTypeFont font(FFontName, RoundInt(FFontHeight), FFontStyle);
    // Boxes are measured with the upright transform, so mirrored or upside-down text takes the
    // same room as CallSize reports.
    const TTextTransform upright = Transform(true);
    TTextTransform drawn = upright;
    drawn.ScaleX *= mirrored ? -1 : 1;
    drawn.ScaleY *= upsideDown ? -1 : 1;
    drawn.Angle = double(Round(FCoreAngle));

    std::vector<std::string> lines = FStringList;
    // Upside down, the lines are reversed so the last one comes first from the top.
    if (upsideDown)
        std::reverse(lines.begin(), lines.end());
    const std::vector<TPathBox> boxes = LineBoxes(font, lines, upright);
    const double lineHeight = LineHeight(true);
    double widest = 0, total = 0;
    LinesSize(boxes, lineHeight, widest, total);
    const double outline = FContureEnable ? lineHeight / 100 * FContureLength : 0;
    const TPathPoint centre{(rect.Left + rect.Right) / 2.0, (rect.Top + rect.Bottom) / 2.0};

    // Each line's baseline lies a line height below the lowest ink of the line above; the first
    // line's ink starts at y 0.
    double y = -(lineHeight + boxes[0].Top);
    for (size_t i = 0; i < lines.size(); ++i) {
        y += lineHeight;
        // Placed by its ink, as the first line is placed vertically: the pen stands a side
        // bearing before the ink, so a pen at the ink's place would push the line's end out of a
        // rectangle of the measured size.
        const double ink = AlignedX(FCoreHAlign, mirrored, rect, centre.X, boxes[i].Width());
        const double x = mirrored ? ink + boxes[i].Left : ink - boxes[i].Left;
        // Example for centred text: rect Top 0, Bottom 100 and a total of 54 shift every line by
        // 50 - 27 = 23.
        const double top = FCoreVAlign == tavTop      ? rect.Top + y
                           : FCoreVAlign == tavCenter ? y + centre.Y - total / 2
                                                      : y + rect.Bottom - total;
        TPathPoint pen = Turned({x, top}, centre, FCoreAngle);
        // The pen moves by half the outline width so the stroke's outer half stays inside the size
        // FullSize reports.
        pen = {pen.X + outline / 2, pen.Y + outline / 2};
        TPolygons polygons;
        TTextOutline(font, lines[i], drawn).AppendPolygons(pen, polygons);
        // The stroke is drawn before the fill, so the fill covers its inner half.
        if (FContureEnable)
            canvas.Stroke(polygons, outline, FContureColor);
        canvas.FillPattern(polygons, pattern);
        // The next line's baseline is measured from this line's lowest ink.
        y += boxes[i].Bottom;
    }
}

void TGR32_Text::AdaptiveFontHeight(double scale) {
    // Example: a height of 20 and a scale of 1.5 give 30, still capped by SetFontHeight.
    if (!FStringList.empty())
        SetFontHeight(float(Round(FFontHeight * scale)));
}

TFloatRect TGR32_Text::AdaptiveRect(const TFloatRect& rect) {
    double w = 0, h = 0;
    CallSize(w, h, true);
    const double rw = std::abs(Round(rect.Width())), rh = std::abs(Round(rect.Height()));
    // Both sides must round within one pixel of the rectangle's for the text to be left unchanged.
    if (std::abs(Round(w) - rw) <= 1 && std::abs(Round(h) - rh) <= 1)
        return rect;
    SetFontHeight(FFontHeight * float(std::min(rw, rh)));
    if (FFontHeight >= 1) {
        double uw = 0, uh = 0;
        CallSize(uw, uh, false);
        // FontScale makes the unscaled ink fill the rectangle: an unscaled 200 x 50 for a 300 x
        // 100 rect gives 1.5 and 2.
        if (uw > 0 && uh > 0)
            SetFontScale({float(rw / uw), float(rh / uh)});
    } else {
        // A height below 1 is raised to 1 and FontScale is left as it was.
        SetFontHeight(1);
    }
    CallSize(w, h, true);
    const double cx = (rect.Left + rect.Right) / 2.0, cy = (rect.Top + rect.Bottom) / 2.0;
    // The result is centred on rect but sized by the new measurement, which can differ from rect
    // when the scale could not be set.
    return {float(cx - w / 2), float(cy - h / 2), float(cx + w / 2), float(cy + h / 2)};
}
