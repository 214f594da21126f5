/*
 * Draws filled and stroked polygons into a TBitmap32 with cairo. The constructor premultiplies the
 * target's straight pixels in place and wraps that memory as an ARGB32 image surface. The engine
 * holds the surface and the context, and its destructor flushes the surface and straightens the
 * pixels again, so the bitmap holds premultiplied pixels for as long as the canvas lives. Each
 * drawing call first builds a path from the polygons, cut to a margin around the bitmap, then sets
 * a source and fills or strokes. Without an engine, every call does nothing.
 */
#include "platform/gr32/PathCanvas.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>

// Premultiplied colour: c' = Round(c * a / 255). Straight again: c = Round(c' * 255 / a), at
// most 255, which returns every colour that was premultiplied within one step of rounding.

void PremultiplyPixels(std::span<TColor32> pixels) {
    for (TColor32& p : pixels) {
        const uint32_t a = AlphaComponent(p);
        // Premultiplying leaves opaque pixels unchanged, so they are skipped.
        if (a == 255)
            continue;
        // With zero alpha, every channel premultiplies to 0.
        if (a == 0) {
            p = 0;
            continue;
        }
        // Example: red 200 at alpha 128 gives 200 * 128 = 25600, and 25600 / 255 ≈ 100.4 becomes
        // 100.
        p = Color32(uint8_t(Div255(RedComponent(p) * a)), uint8_t(Div255(GreenComponent(p) * a)),
                    uint8_t(Div255(BlueComponent(p) * a)), uint8_t(a));
    }
}

void StraightenPixels(std::span<TColor32> pixels, TColor32 transparent) {
    // Fully transparent pixels have lost their colour, so they take the RGB of transparent with
    // alpha forced to 0.
    transparent = SetAlpha(transparent, 0);
    for (TColor32& p : pixels) {
        const uint32_t a = AlphaComponent(p);
        if (a == 255)
            continue;
        if (a == 0) {
            p = transparent;
            continue;
        }
        const auto straight = [a](uint32_t c) {
            // Adding a / 2 rounds to the nearest value, and the min caps any channel larger than
            // alpha at 255. Example: 100 at alpha 128 gives (25500 + 64) / 128 = 199, within one
            // step of the original 200.
            return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
        };
        p = Color32(straight(RedComponent(p)), straight(GreenComponent(p)),
                    straight(BlueComponent(p)), uint8_t(a));
    }
}

namespace {

// Beyond the bitmap shapes are cut at this distance plus the stroke width: far enough that
// neither the cut edges nor their strokes reach it, near enough that the drawing engine's fixed
// point coordinates never overflow.
constexpr double kCutMargin = 64;

// Sutherland-Hodgman against one side: inside(p) >= 0 keeps p. Cutting a contour by a convex
// box keeps its winding number at every point inside the box, so non-zero fills stay exact.
template <class TInside> TPolygon CutBySide(const TPolygon& in, TInside inside) {
    TPolygon out;
    // Each edge a→b, including the closing edge from the last point to the first, adds a if a is
    // kept, and adds the crossing point if the edge changes sides.
    for (size_t i = 0, n = in.size(); i < n; ++i) {
        const TPathPoint& a = in[i];
        const TPathPoint& b = in[(i + 1) % n];
        const double da = inside(a), db = inside(b);
        if (da >= 0)
            out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            // The crossing lies where the signed distance reaches 0. Example: da = 2 and db = -6
            // give t = 0.25.
            const double t = da / (da - db);
            out.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
        }
    }
    return out;
}

TPolygon CutToBox(const TPolygon& polygon, const TPathBox& box) {
    // The four sides are cut in turn, each pass taking the previous result. A polygon wholly
    // outside any side comes back empty.
    TPolygon p = CutBySide(polygon, [&](TPathPoint q) { return q.X - box.Left; });
    p = CutBySide(p, [&](TPathPoint q) { return box.Right - q.X; });
    p = CutBySide(p, [&](TPathPoint q) { return q.Y - box.Top; });
    return CutBySide(p, [&](TPathPoint q) { return box.Bottom - q.Y; });
}

void SetColor(cairo_t* cr, TColor32 color) {
    // A solid cairo source takes straight components in 0..1, so the colour is only scaled, not
    // premultiplied.
    cairo_set_source_rgba(cr, RedComponent(color) / 255.0, GreenComponent(color) / 255.0,
                          BlueComponent(color) / 255.0, AlphaComponent(color) / 255.0);
}

// A premultiplied copy of a bitmap for the drawing engine; null without memory.
cairo_surface_t* PremultipliedSurface(const TBitmap32& bitmap) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height());
    // A failed create still returns a surface object, in an error state, and that object must be
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The surface's stride may exceed width * 4, so rows are copied one at a time at the surface's
    // own stride.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<TColor32*>(data + ptrdiff_t(y) * stride);
        std::memcpy(row, bitmap.Row(y).data(), size_t(bitmap.Width()) * sizeof(TColor32));
        PremultiplyPixels({row, size_t(bitmap.Width())});
    }
    // Tells cairo that the pixels were written directly into its memory.
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

// Owns the cairo surface and context of one canvas; it is created only after the target's pixels
// are premultiplied.
struct TPathCanvas::TEngine {
    TBitmap32& Target;
    TColor32 Transparent;
    TPathBox Area; // the bitmap in drawing space
    cairo_surface_t* Surface = nullptr;
    cairo_t* Context = nullptr;

    TEngine(TBitmap32& target, TColor32 transparent) : Target(target), Transparent(transparent) {}
    ~TEngine() {
        // The context is destroyed before the surface it draws on, and the surface is flushed so
        // that all drawing reaches the target's memory before it is straightened.
        if (Context)
            cairo_destroy(Context);
        if (Surface) {
            cairo_surface_flush(Surface);
            cairo_surface_destroy(Surface);
        }
        // Straightens the whole bitmap as one span; the constructor's stride check guarantees the
        // rows are packed.
        StraightenPixels({Target.Bits(), size_t(Target.Width()) * size_t(Target.Height())},
                         Transparent);
    }

    // Puts the polygons, cut near the bitmap, into the context's path; false when nothing of
    // them comes near the bitmap.
    bool SetPath(const TPolygons& polygons, double reach) {
        const TPathBox near = Area.Grown(kCutMargin + reach);
        // The previous path is cleared even when nothing is added; a false result leaves an empty
        // path, and callers then skip drawing.
        cairo_new_path(Context);
        bool any = false;
        for (const TPolygon& polygon : polygons) {
            if (polygon.size() < 2)
                continue;
            const TPathBox box = PolygonBounds(polygon);
            // Polygons whose bounds miss near are dropped whole; those wholly inside near are used
            // as they are; only polygons crossing near's border are cut.
            if (!box.Meets(near))
                continue;
            const bool inside = box.Left >= near.Left && box.Right <= near.Right &&
                                box.Top >= near.Top && box.Bottom <= near.Bottom;
            const TPolygon cut = inside ? TPolygon() : CutToBox(polygon, near);
            const TPolygon& p = inside ? polygon : cut;
            // A cut that leaves fewer than two points draws nothing.
            if (p.size() < 2)
                continue;
            cairo_move_to(Context, p[0].X, p[0].Y);
            for (size_t i = 1; i < p.size(); ++i)
                cairo_line_to(Context, p[i].X, p[i].Y);
            // Every contour is closed, so a stroke joins at its first point as well.
            cairo_close_path(Context);
            any = true;
        }
        return any;
    }
};

TPathCanvas::TPathCanvas(TBitmap32& target, TPathPoint origin, TColor32 transparentColor) {
    // An empty target gets no engine, which makes every drawing call a no-op.
    if (target.Empty())
        return;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, target.Width());
    // The surface wraps the bitmap's memory directly, so the rows must be packed at exactly the
    // stride cairo needs for ARGB32 at this width; otherwise no engine is made.
    if (stride != int(target.Width() * sizeof(TColor32)))
        return;
    auto engine = std::make_unique<TEngine>(target, transparentColor);
    // Premultiplied before wrapping, because cairo's ARGB32 is premultiplied; its
    // alpha-in-the-top-byte layout matches TColor32.
    PremultiplyPixels({target.Bits(), size_t(target.Width()) * size_t(target.Height())});
    // Area is the bitmap in drawing coordinates, with origin at pixel 0, 0.
    engine->Area = {origin.X, origin.Y, origin.X + target.Width(), origin.Y + target.Height()};
    engine->Surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target.Bits()), CAIRO_FORMAT_ARGB32, target.Width(),
        target.Height(), stride);
    engine->Context = cairo_create(engine->Surface);
    FEngine = std::move(engine); // from here on the pixels are given back straight, whatever
    // Resetting the engine runs its destructor, which destroys the surface and straightens the
    // pixels again.
    if (cairo_status(FEngine->Context) != CAIRO_STATUS_SUCCESS) {
        FEngine.reset();
        return;
    }
    cairo_t* cr = FEngine->Context;
    // Example: with origin (10, 20), a drawing point at (15, 25) lands on pixel (5, 5).
    cairo_translate(cr, -origin.X, -origin.Y);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Round joins and caps apply only to Stroke; contours closed in SetPath get round corners
    // everywhere.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

TPathCanvas::~TPathCanvas() = default;

void TPathCanvas::SetFillMode(TPolyFillMode mode) {
    // Alternate maps to even-odd; every other mode maps to non-zero winding, the rule set in the
    // constructor.
    if (FEngine)
        cairo_set_fill_rule(FEngine->Context, mode == pfAlternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                                  : CAIRO_FILL_RULE_WINDING);
}

void TPathCanvas::FillSolid(const TPolygons& polygons, TColor32 color) {
    // A fully transparent colour under OVER would leave the pixels unchanged, so the fill is
    // skipped.
    if (!FEngine || AlphaComponent(color) == 0 || !FEngine->SetPath(polygons, 0))
        return;
    SetColor(FEngine->Context, color);
    cairo_fill(FEngine->Context);
}

void TPathCanvas::FillLinearGradient(const TPolygons& polygons, std::span<const TColor32> colors,
                                     TPathPoint from, TPathPoint to) {
    if (!FEngine || colors.empty() || !FEngine->SetPath(polygons, 0))
        return;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(from.X, from.Y, to.X, to.Y);
    // Stops are spaced evenly from 0 to 1, so three colours sit at 0, 0.5 and 1. A single colour
    // sits at 0, and last = 1 avoids a division by zero.
    const double last = colors.size() > 1 ? double(colors.size() - 1) : 1;
    for (size_t i = 0; i < colors.size(); ++i) {
        const TColor32 c = colors[i];
        cairo_pattern_add_color_stop_rgba(gradient, double(i) / last, RedComponent(c) / 255.0,
                                          GreenComponent(c) / 255.0, BlueComponent(c) / 255.0,
                                          AlphaComponent(c) / 255.0);
    }
    // Beyond from and to, the end colours continue.
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    cairo_set_source(FEngine->Context, gradient);
    cairo_fill(FEngine->Context);
    // The context keeps its own reference to the gradient, so the pattern can be released right
    // after the fill.
    cairo_pattern_destroy(gradient);
}

void TPathCanvas::FillPattern(const TPolygons& polygons, const TBitmap32& pattern,
                              TPathPoint patternOrigin) {
    if (!FEngine || pattern.Empty() || !FEngine->SetPath(polygons, 0))
        return;
    // A premultiplied copy is made because the pattern bitmap itself stays straight.
    cairo_surface_t* surface = PremultipliedSurface(pattern);
    if (!surface)
        return;
    cairo_pattern_t* source = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t toPattern;
    // A pattern matrix maps user space to pattern space, so translating by -patternOrigin puts the
    // pattern's pixel 0, 0 at patternOrigin in drawing coordinates.
    cairo_matrix_init_translate(&toPattern, -patternOrigin.X, -patternOrigin.Y);
    cairo_pattern_set_matrix(source, &toPattern);
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(source, CAIRO_FILTER_BILINEAR);
    cairo_set_source(FEngine->Context, source);
    cairo_fill(FEngine->Context);
    cairo_pattern_destroy(source);
    cairo_surface_destroy(surface);
}

void TPathCanvas::Stroke(const TPolygons& polygons, double width, TColor32 color) {
    // The width must be above 0, and NaN fails this test too. The width is passed as the reach, so
    // the cut border stays beyond the stroke's own extent.
    if (!FEngine || !(width > 0) || AlphaComponent(color) == 0 ||
        !FEngine->SetPath(polygons, width))
        return;
    SetColor(FEngine->Context, color);
    cairo_set_line_width(FEngine->Context, width);
    cairo_stroke(FEngine->Context);
}
