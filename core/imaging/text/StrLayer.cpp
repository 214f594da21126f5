/*
 * Turns one line of text into the layer's bitmap. Measure works out the pen position, the outline
 * width, the shadow offset and the layer size from a text outline. It writes w and h as it goes,
 * and Render then uses its geometry. draw builds the outline, measures and renders the requested
 * part, while measure stops after measuring. The shared font height is clamped by both before use.
 */
#include "core/imaging/text/StrLayer.h"

#include "core/util/basics/Numbers.h"
#include "platform/gr32/LinearResampler.h"
#include "platform/gr32/PathCanvas.h"
#include "platform/gr32/TextOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// clang-format off
const std::array<TColor32, KTextGradientRows * KTextGradientColors> TextGradientTable = {
    0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, // 0
    Color32(209, 226, 238), Color32(119, 146, 186), Color32(252, 253, 253),
        Color32(131, 53, 50), Color32(235, 217, 211),           // 1
    Color32(200, 200, 200), Color32(95, 95, 95), Color32(247, 247, 247),
        Color32(51, 51, 51), Color32(228, 228, 228),            // 2
    0xFF8F26A4, 0xFF7F77F8, 0xFF77AF67, 0xFFA007D3, 0xFF1352F3, // 3
    0xFF1646C2, 0xFF31FC23, 0xFF28FAAB, 0xFF40ED88, 0xFF0CAF99, // 4
    0xFF2A253A, 0xFF8B540D, 0xFFC08444, 0xFF6D1624, 0xFF2A253A, // 5
    0xFF8C87AD, 0xFFDEC6EB, 0xFF6A003E, 0xFFDEC6EB, 0xFF8C87AD, // 6
    0xFF5B711D, 0xFFEFE22D, 0xFFE463D5, 0xFFEFE22D, 0xFF5B711D, // 7
    0xFF90CB6B, 0xFF4F948F, 0xFF7EE2A4, 0xFF4F948F, 0xFF90CB6B, // 8
    0xFF6A42DE, 0xFF1A91F7, 0xFF2147B5, 0xFF1A91F7, 0xFF6A42DE, // 9
    0xFFE8F1D0, 0xFFC39E86, 0xFF5D6CB1, 0xFFC39E86, 0xFFE8F1D0, // 10
};
// clang-format on

namespace {

// Upper bound for FontHeight in measure and draw.
constexpr int32_t KMaxFontHeight = 2000;
constexpr TColor32 KShadowColor = 0xFF000000;
// The line a gradient fill draws round each glyph in the outline colour.
constexpr double KGradientEdgeWidth = 1;

// Round for a bitmap side: a size beyond any bitmap saturates instead of overflowing.
int32_t RoundSide(double value) {
    // Negative values give 0; the cap at half of INT32_MAX leaves room for later additions.
    return int32_t(Round(std::clamp(value, 0.0, double(INT32_MAX / 2))));
}

} // namespace

// Where the text lies in the layer: the pen (X, Y), the outline width, the shadow offset and the
// box of the text's polygons at the pen.
struct TstrLayer::TGeometry {
    // Pen position in layer pixels, chosen so the ink's top-left lands at the origin before the
    // outline and shadow margins.
    double X = 0, Y = 0;
    double Outline = 0;
    double Dx = 0, Dy = 0;
    TPathBox TextBox;
};

TstrLayer::TstrLayer()
    : Gradcolors(TextGradientTable.begin(), TextGradientTable.begin() + KTextGradientColors) {
    Bitmap().SetResampler(std::make_unique<TLinearResampler>());
    // A 1 x 1 texture cleared to one colour, so a texture fill has pixels before the caller loads
    // a picture.
    if (texture.SetSize(1, 1))
        texture.Clear(0xFF000000);
}

TstrLayer::TGeometry TstrLayer::Measure(const TTextOutline& outline) {
    TGeometry g;
    const TPathBox box = outline.Bounds().Offset({0, double(FontHeight)});
    double width = box.Width(), height = box.Height();
    g.X = -box.Left;
    // box.Top already includes the FontHeight offset, so this equals minus the outline's own Top:
    // with FontHeight 100 and Top -70, Y is 70 and the ink top sits at 0.
    g.Y = FontHeight - box.Top;
    // At least one pixel: cnThick 5 at FontHeight 16 gives 0.8, raised to 1.
    g.Outline = std::max(FontHeight * double(cnThick) / 100, 1.0);
    const double shadow = double(shLength) * FontHeight / 100;
    const double direction = shug * std::numbers::pi / 180;
    g.Dx = std::cos(direction) * shadow;
    // Example: shLength 4 at FontHeight 100 is 4 pixels; shug 45 gives Dx = Dy of about 2.83.
    g.Dy = std::sin(direction) * shadow;
    if (Iscontur) {
        g.X += g.Outline / 2;
        g.Y += g.Outline / 2;
        width += g.Outline + 0.5;
        height += g.Outline + 0.5;
    } else {
        width += 0.5;
        height += 0.5;
    }
    if (isshadow) {
        if (g.Dx > 0) {
            width += g.Dx;
        } else {
            // A shadow cast left or up moves the text right or down by the same amount, so the
            // shadow starts at the layer's edge.
            g.X -= g.Dx;
            width = RoundSide(width - g.Dx);
        }
        if (g.Dy > 0) {
            height += g.Dy;
        } else {
            g.Y -= g.Dy;
            height = RoundSide(height - g.Dy);
        }
    }
    h = RoundSide(height);
    w = RoundSide(width);
    g.TextBox = outline.Bounds().Offset({g.X, g.Y});
    return g;
}

void TstrLayer::measure() {
    FontHeight = std::clamp(FontHeight, 1, KMaxFontHeight);
    TTrueTypeFont font(FontName, FontHeight, style);
    const TTextOutline outline(font, CalcText.empty() ? " " : CalcText,
                               {.SkewX = skewX, .SkewY = skewY, .Angle = double(Angle)});
    Measure(outline);
}

void TstrLayer::draw() {
    // The huge rectangle is cut to 0, 0, w, h inside draw(part), so the whole layer is rendered.
    draw(TRect{0, 0, INT32_MAX, INT32_MAX});
}

void TstrLayer::draw(const TRect& part) {
    Bitmap().SetResampler(std::make_unique<TLinearResampler>());
    Bitmap().SetDrawMode(dmBlend);
    FontHeight = std::clamp(FontHeight, 1, KMaxFontHeight);
    TTrueTypeFont font(FontName, FontHeight, style);
    const TTextOutline outline(font, CalcText.empty() ? " " : CalcText,
                               {.SkewX = skewX, .SkewY = skewY, .Angle = double(Angle)});
    const TGeometry g = Measure(outline);
    // The part is cut to the size Measure just set.
    Render(outline, g, IntersectRect(part, {0, 0, w, h}));
}

void TstrLayer::Render(const TTextOutline& outline, const TGeometry& g, const TRect& part) {
    TBitmap32& bitmap = Bitmap();
    // Cleared to the colour that the text's edges meet, so that stretching the layer later
    // blends them towards it.
    const TColor32 clear = isshadow ? 0 : Iscontur ? SetAlpha(CnColor, 0) : SetAlpha(BackColor, 0);
    // A failed or empty size leaves an empty bitmap rather than a stale one.
    if (part.IsEmpty() || !bitmap.SetSize(part.Width(), part.Height())) {
        bitmap.SetSize(0, 0);
        return;
    }
    bitmap.Clear(clear);

    const double strokeWidth = FontHeight * double(cnThick) / 100;
    // Polygons are collected only near the part, grown by half the widest line drawn plus a pixel,
    // so glyphs just outside it still show their strokes inside it.
    const double reach = std::max({g.Outline, strokeWidth, KGradientEdgeWidth}) / 2 + 1;
    const TPathBox area =
        TPathBox{double(part.Left), double(part.Top), double(part.Right), double(part.Bottom)}
            .Grown(reach);
    TPolygons text;
    outline.AppendPolygons({g.X, g.Y}, area, text);
    // The canvas origin is the part's top-left, so layer coordinates land in the bitmap.
    TPathCanvas canvas(bitmap, {double(part.Left), double(part.Top)}, clear);

    if (isshadow) {
        TPolygons shadow;
        outline.AppendPolygons({g.X + g.Dx, g.Y + g.Dy}, area, shadow);
        canvas.FillSolid(shadow, KShadowColor);
        if (Iscontur)
            canvas.Stroke(shadow, g.Outline, KShadowColor);
    }
    switch (BackGround) {
    case bgColor:
        if (Iscontur) {
            canvas.FillSolid(text, BackColor);
            canvas.Stroke(text, g.Outline, CnColor);
        } else {
            canvas.FillSolid(text, SetAlpha(BackColor, 255));
        }
        // Returns early, so the final stroke below is never added to a colour fill; its outline
        // uses g.Outline, which is at least one pixel.
        return;
    case bgGradient: {
        if (GradIndex >= 0 && GradIndex < KTextGradientRows)
            Gradcolors.assign(TextGradientTable.begin() + GradIndex * KTextGradientColors,
                              TextGradientTable.begin() + (GradIndex + 1) * KTextGradientColors);
        // At 45 degrees from the text box's top-left corner to its bottom-right one.
        const TPathBox& box = g.TextBox;
        // Example: a 200 x 40 box gives a run of 120, so the gradient goes from the top-left
        // corner to 120 pixels right and down, at 45 degrees.
        const double run = (box.Width() + box.Height()) / 2;
        canvas.FillLinearGradient(text, Gradcolors, {box.Left, box.Top},
                                  {box.Left + run, box.Top + run});
        canvas.Stroke(text, KGradientEdgeWidth, CnColor);
        break;
    }
    case bgTexture:
        canvas.FillPattern(text, texture);
        break;
    }
    if (Iscontur)
        canvas.Stroke(text, strokeWidth, CnColor);
}

void TstrLayer::offerh(double offeredHeight) {
    const int32_t current = Bitmap().Height();
    // A zero height would divide by zero, and a non-finite offer would make the height
    // meaningless.
    if (current <= 0 || !std::isfinite(offeredHeight))
        return;
    const double offered = double(Round(std::clamp(offeredHeight, -1e9, 1e9)));
    // Example: FontHeight 20, bitmap height 50, offered 100 gives 40.
    const double height = double(FontHeight) * offered / current;
    FontHeight = int32_t(Round(std::clamp(height, double(INT32_MIN), double(INT32_MAX))));
}
