/*
 * Paints onto a device-independent bitmap through a canvas whose logical coordinates are shifted
 * by FOrigin into pixel coordinates. Each fill first resolves its colour or brush to a TSpanPaint
 * of raw pixel values for the target format. It then sends every rectangle or span through
 * ForEachPiece, which yields the pieces left after clipping, and writes them row by row. The clip
 * is one optional include rectangle plus a list of excluded rectangles, both stored in pixel
 * coordinates.
 */
#include "platform/gdi/Canvas.h"

#include "platform/gdi/CanvasInternals.h"

using namespace gdi_detail;

namespace gdi_detail {

// Pattern brushes write raw values rather than palette lookups, so white is every bit of the
// format set.
TPixelValue ExpandedWhite(TPixelFormat format) {
    return PixelValueMask(format);
}

TPixelValue ExpandedBlack(TPixelFormat) {
    return 0;
}

namespace {

template <TPixelFormat F> void FillValues(uint8_t* row, int32_t x0, int32_t x1, TPixelValue v) {
    for (int32_t x = x0; x < x1; ++x)
        TPixelAccess<F>::Write(row, x, v);
}

// Byte-aligned middles are memset. For example, x0=3 and x1=21 writes bits 3 to 7 singly, byte 1
// whole, then bits 16 to 20 singly.
void FillBits(uint8_t* row, int32_t x0, int32_t x1, bool set) {
    while (x0 < x1 && (x0 & 7)) // up to the first whole byte
        TPixelAccess<pf1bit>::Write(row, x0++, set);
    const int32_t whole = (x1 - x0) / 8;
    if (whole > 0) {
        std::memset(row + x0 / 8, set ? 0xFF : 0x00, size_t(whole));
        x0 += whole * 8;
    }
    while (x0 < x1)
        TPixelAccess<pf1bit>::Write(row, x0++, set);
}

} // namespace

// Empty or reversed spans write nothing, and an unknown format is ignored. Values are masked to
// the pixel width where bytes are set directly.
void FillValueSpan(uint8_t* row, TPixelFormat format, int32_t x0, int32_t x1, TPixelValue value) {
    if (x1 <= x0)
        return;
    switch (format) {
    case pf1bit:
        return FillBits(row, x0, x1, value & 1);
    case pf4bit: {
        if (x0 & 1)
            TPixelAccess<pf4bit>::Write(row, x0++, value);
        const int32_t pairs = (x1 - x0) / 2;
        // Repeats the nibble in both halves of each byte, so 0xA becomes 0xAA. A leading odd pixel
        // and a trailing odd pixel are written singly.
        std::memset(row + x0 / 2, int((value & 0xF) * 0x11), size_t(pairs));
        x0 += pairs * 2;
        if (x0 < x1)
            TPixelAccess<pf4bit>::Write(row, x0, value);
        return;
    }
    case pf8bit:
        std::memset(row + x0, int(value & 0xFF), size_t(x1 - x0));
        return;
    case pf15bit:
    case pf16bit:
        // 15-bit pixels also take two bytes, so they share the 16-bit writer.
        return FillValues<pf16bit>(row, x0, x1, value);
    case pf24bit:
        return FillValues<pf24bit>(row, x0, x1, value);
    case pf32bit:
        return FillValues<pf32bit>(row, x0, x1, value);
    default:
        return;
    }
}

} // namespace gdi_detail

// Builds an 8×8 pattern in which a set bit means white, and 0x80 >> x is column x. Cells outside
// the bitmap, or in one without bits, stay white. Pixels that are not 1-bit pass through a colour,
// and that colour's 1-bit value decides.
TBrush TBrush::FromPattern(TConstDibView mono) {
    TBrush brush;
    brush.Style = bsPattern;
    for (int32_t y = 0; y < 8; ++y) {
        uint8_t bits = 0xFF;
        for (int32_t x = 0; x < 8; ++x) {
            if (y >= mono.Height() || x >= mono.Width() || mono.Bits() == nullptr)
                continue;
            const TPixelValue v = ReadPixel(mono.Row(y), x, mono.Format());
            const bool white =
                mono.Format() == pf1bit
                    ? (v & 1)
                    : ColorToPixel(PixelToColor(v, mono.Format(), mono.Palette()), pf1bit, nullptr);
            if (!white)
                bits = uint8_t(bits & ~(0x80u >> x));
        }
        brush.Pattern[size_t(y)] = bits;
    }
    return brush;
}

// bsClear gives an invisible paint. A pattern keeps the canvas origin so that Fill can ask At for
// each pixel's value.
TCanvas::TSpanPaint TCanvas::TSpanPaint::OfBrush(const TBrush& brush, const TDibView& target,
                                                 TPoint origin) {
    TSpanPaint paint;
    paint.Visible = brush.Style != bsClear;
    if (brush.Style == bsPattern) {
        paint.Pattern = true;
        paint.Rows = brush.Pattern;
        paint.Black = ExpandedBlack(target.Format());
        paint.White = ExpandedWhite(target.Format());
        paint.Origin = origin;
    } else {
        paint.Solid = ColorToPixel(brush.Color, target.Format(), target.Palette());
    }
    return paint;
}

// Takes the colour from OfColor, then hides the paint for psClear.
TCanvas::TSpanPaint TCanvas::TSpanPaint::OfPen(const TPen& pen, const TDibView& target) {
    TSpanPaint paint = OfColor(pen.Color, target);
    paint.Visible = pen.Style != psClear;
    return paint;
}

TCanvas::TSpanPaint TCanvas::TSpanPaint::OfColor(TColor color, const TDibView& target) {
    TSpanPaint paint;
    paint.Visible = true;
    paint.Solid = ColorToPixel(color, target.Format(), target.Palette());
    return paint;
}

void TCanvas::TSpanPaint::Fill(const TDibView& target, int32_t y, int32_t x0, int32_t x1) const {
    uint8_t* row = target.Row(y);
    if (!Pattern) {
        FillValueSpan(row, target.Format(), x0, x1, Solid);
        return;
    }
    for (int32_t x = x0; x < x1; ++x)
        WritePixel(row, x, target.Format(), At(x, y));
}

// Converts logical coordinates to pixel coordinates. Clip rectangles are stored after this shift.
TRect TCanvas::ToPixels(const TRect& r) const {
    return OffsetRect(r, FOrigin.X, FOrigin.Y);
}

void TCanvas::SetClipRect(const TRect& rect) {
    FHasInclude = true;
    FInclude = ToPixels(rect);
    FExcludes.clear();
}

void TCanvas::ExcludeClipRect(const TRect& rect) {
    const TRect r = ToPixels(rect);
    if (!r.IsEmpty())
        FExcludes.push_back(r);
}

void TCanvas::ResetClip() {
    FHasInclude = false;
    FExcludes.clear();
}

// Joins the pieces that survive clipping within the bitmap into one rectangle and shifts it back
// to logical coordinates. When nothing is visible it returns an empty rectangle.
TRect TCanvas::ClipBox() const {
    TRect box;
    bool any = false;
    ForEachPiece(FTarget.BoundsRect(), [&](const TRect& p) {
        if (!any)
            box = p;
        box = {std::min(box.Left, p.Left), std::min(box.Top, p.Top), std::max(box.Right, p.Right),
               std::max(box.Bottom, p.Bottom)};
        any = true;
    });
    return any ? OffsetRect(box, -FOrigin.X, -FOrigin.Y) : TRect{};
}

bool TCanvas::PtVisible(int32_t x, int32_t y) const {
    // Adds in 64 bits, so that a coordinate near INT32_MAX plus a positive origin cannot wrap back
    // into range.
    const int64_t px = int64_t(x) + FOrigin.X, py = int64_t(y) + FOrigin.Y;
    if (px < 0 || py < 0 || px >= FTarget.Width() || py >= FTarget.Height() ||
        FTarget.Bits() == nullptr)
        return false;
    const int32_t ix = int32_t(px), iy = int32_t(py);
    auto inside = [&](const TRect& r) {
        return ix >= r.Left && ix < r.Right && iy >= r.Top && iy < r.Bottom;
    };
    if (FHasInclude && !inside(FInclude))
        return false;
    return std::none_of(FExcludes.begin(), FExcludes.end(), inside);
}

void TCanvas::FillRect(const TRect& rect) {
    const TSpanPaint paint = TSpanPaint::OfBrush(Brush, FTarget, FOrigin);
    if (!paint.Visible)
        return;
    ForEachPiece(ToPixels(rect), [&](const TRect& p) {
        for (int32_t y = p.Top; y < p.Bottom; ++y)
            paint.Fill(FTarget, y, p.Left, p.Right);
    });
}

void TCanvas::FillRect(const TRect& rect, TColor color) {
    const TSpanPaint paint = TSpanPaint::OfColor(color, FTarget);
    ForEachPiece(ToPixels(rect), [&](const TRect& p) {
        for (int32_t y = p.Top; y < p.Bottom; ++y)
            paint.Fill(FTarget, y, p.Left, p.Right);
    });
}

// Spans are [start, end) pairs in pixel coordinates, with no origin applied. A trailing odd
// element is ignored, and empty or reversed pairs are skipped.
void TCanvas::PaintSpans(const TSpanPaint& paint, int32_t y, std::span<const int32_t> spans) {
    if (!paint.Visible || y < 0 || y >= FTarget.Height())
        return;
    for (size_t i = 0; i + 1 < spans.size(); i += 2) {
        if (spans[i + 1] <= spans[i])
            continue;
        ForEachPiece({spans[i], y, spans[i + 1], y + 1},
                     [&](const TRect& p) { paint.Fill(FTarget, y, p.Left, p.Right); });
    }
}

// A point that is clipped or outside the bitmap reads as clBlack, and SetPixel silently skips it.
TColor TCanvas::Pixel(int32_t x, int32_t y) const {
    if (!PtVisible(x, y))
        return clBlack;
    return GetDibPixel(FTarget, x + FOrigin.X, y + FOrigin.Y);
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    if (PtVisible(x, y))
        SetDibPixel(FTarget, x + FOrigin.X, y + FOrigin.Y, color);
}
