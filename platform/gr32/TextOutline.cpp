/*
 * Turns one line of UTF-8 text into positioned polygons. The constructor decodes the text and
 * flattens each distinct glyph once through the font under the transform's matrix. It records each
 * inked occurrence as a pointer to that shape plus its offset along the transformed baseline, and
 * grows the bounds as it goes. Underline and strike-out rectangles are added once the full advance
 * is known. Both AppendPolygons overloads replay those placements shifted by the pen; the second
 * skips shapes whose boxes miss an area.
 */
#include "platform/gr32/TextOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Half the shoelace sum over all polygons, whose sign gives the winding: the square (0,0), (1,0),
// (1,1), (0,1) sums to 2 and gives +1, and (i + 1) % n closes each polygon back to its first
// point.
double SignedArea(const TPolygons& polygons) {
    double area = 0;
    for (const TPolygon& polygon : polygons)
        for (size_t i = 0, n = polygon.size(); i < n; ++i) {
            const TPathPoint& a = polygon[i];
            const TPathPoint& b = polygon[(i + 1) % n];
            area += a.X * b.Y - b.X * a.Y;
        }
    return area / 2;
}

// The length of the UTF-8 sequence a lead byte starts and the bits it carries; 0 for a byte
// that starts none.
int SequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        bits = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        bits = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        bits = lead & 0x07;
        return 4;
    }
    return 0;
}

} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const int length = SequenceLength(static_cast<unsigned char>(text[i]), c);
        bool valid = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are no characters.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // least is the smallest value each length may encode: E0 80 80 decodes to 0, below 0x800,
        // so it is rejected as overlong.
        valid = valid && c >= least[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        out.push_back(valid ? c : kReplacement);
        // A failed sequence consumes one byte only. So E2 82 41 gives U+FFFD for E2 (41 is no
        // continuation byte), U+FFFD for the lone 82, then A.
        i += valid ? size_t(length) : 1;
    }
    return out;
}

TAffine TTextTransform::Matrix() const {
    const TAffine scale{ScaleX, 0, 0, ScaleY, 0, 0};
    const TAffine skew{1, -SkewY, -SkewX, 1, 0, 0};
    // Counter-clockwise on a screen whose y axis points down.
    const double a = Angle * std::numbers::pi / 180;
    const TAffine rotate{std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 0, 0};
    return scale.Then(skew).Then(rotate);
}

TTextOutline::TTextOutline(TTrueTypeFont& font, std::string_view text,
                           const TTextTransform& transform, double tolerance) {
    const TAffine matrix = transform.Matrix();
    for (const char32_t c : DecodeUtf8(text)) {
        const uint32_t glyph = font.GlyphIndex(c);
        // try_emplace adds a shape only for a glyph index not seen before, so repeats reuse the
        // shape flattened the first time.
        auto [at, isNew] = FGlyphs.try_emplace(glyph);
        TShape& shape = at->second;
        if (isNew) {
            font.AppendGlyphPolygons(glyph, matrix, tolerance, shape.Polygons);
            shape.Box = PolygonsBounds(shape.Polygons);
            // Blanks have no polygons and area 0, so the first glyph with ink fixes the winding.
            if (FInkArea == 0)
                FInkArea = SignedArea(shape.Polygons);
        }
        const TPathPoint offset = matrix.MapVector({FAdvance, 0});
        // A glyph without polygons still moves the pen, but it is neither placed nor counted in
        // the bounds.
        if (!shape.Polygons.empty()) {
            FPlaced.push_back({&shape, offset});
            FBounds.Include(shape.Box.Offset(offset));
        }
        FAdvance += font.Advance(glyph);
    }
    if (font.Style() & fsUnderline)
        AddDecoration(font.UnderlineCentre(), font.UnderlineThickness(), matrix);
    if (font.Style() & fsStrikeOut)
        AddDecoration(font.StrikeOutCentre(), font.StrikeOutThickness(), matrix);
    if (FBounds.IsEmpty())
        FBounds.Include(TPathPoint{0, 0});
}

// A stroke under or through the whole line, wound like the glyphs' outer contours so that
// where it crosses a glyph the two add up instead of cancelling out.
void TTextOutline::AddDecoration(double centre, double thickness, const TAffine& matrix) {
    if (FAdvance <= 0 || thickness <= 0)
        return;
    const double top = centre - thickness / 2, bottom = centre + thickness / 2;
    TPolygon rect;
    for (const TPathPoint p : {TPathPoint{0, top}, TPathPoint{FAdvance, top},
                               TPathPoint{FAdvance, bottom}, TPathPoint{0, bottom}})
        rect.push_back(matrix.Map(p));
    TShape shape;
    shape.Polygons.push_back(std::move(rect));
    // With the identity matrix the corners as listed give a positive area, so against glyphs wound
    // negatively the product is negative and the corners are reversed. A line without ink leaves
    // FInkArea 0 and the rectangle as it is.
    if (SignedArea(shape.Polygons) * FInkArea < 0)
        std::reverse(shape.Polygons[0].begin(), shape.Polygons[0].end());
    shape.Box = PolygonsBounds(shape.Polygons);
    FBounds.Include(shape.Box);
    FDecorations.push_back(std::move(shape));
}

void TTextOutline::Append(const TShape& shape, TPathPoint offset, const TPathBox* area,
                          TPolygons& out) const {
    // Boxes are stored relative to the glyph's own origin, so the box is shifted like the points
    // before it is tested.
    if (area && !shape.Box.Offset(offset).Meets(*area))
        return;
    for (const TPolygon& polygon : shape.Polygons) {
        TPolygon& moved = out.emplace_back();
        moved.reserve(polygon.size());
        for (const TPathPoint& p : polygon)
            moved.push_back({p.X + offset.X, p.Y + offset.Y});
    }
}

void TTextOutline::AppendPolygons(TPathPoint pen, TPolygons& out) const {
    for (const TPlaced& placed : FPlaced)
        Append(*placed.Shape, {pen.X + placed.Offset.X, pen.Y + placed.Offset.Y}, nullptr, out);
    for (const TShape& decoration : FDecorations)
        Append(decoration, pen, nullptr, out);
}

void TTextOutline::AppendPolygons(TPathPoint pen, const TPathBox& area, TPolygons& out) const {
    for (const TPlaced& placed : FPlaced)
        Append(*placed.Shape, {pen.X + placed.Offset.X, pen.Y + placed.Offset.Y}, &area, out);
    for (const TShape& decoration : FDecorations)
        Append(decoration, pen, &area, out);
}
