#pragma once
// TCanvas: drawing onto a device-independent bitmap of any format, the way the transitions draw:
// blits with raster operations, nearest-neighbour stretching, scrolling, fills, lines, ellipses
// and polygons, all through one clip and one origin.
//
// Coordinates: the canvas works in logical coordinates; logical (x, y) is pixel
// (x + OriginOffset().X, y + OriginOffset().Y) of the target. Rectangles are half-open.
// Clip: one include rectangle minus any number of exclude rectangles, set in logical coordinates
// and kept in pixels (moving the origin afterwards does not move the clip). Every operation also
// stays inside the target and reads only inside its source: no call writes or reads outside a
// bitmap, whatever the coordinates (sums of coordinates are taken in 64 bits).
// Brush: solid, clear or an 8 x 8 monochrome pattern; pattern pixel (x & 7, y & 7) covers
// logical pixel (x, y), so the pattern's origin is the canvas's origin.
// Pen: solid or clear, one pixel wide.
// Monochrome expansion: where a 1-bit source or a pattern meets a bitmap of another format, 0 is
// black and 1 is white, stored as a pixel with no bit set and one with every bit set. So the
// raster operations that mask with it keep or clear whole pixels (all four bytes of a 32-bit
// pixel, every bit of a palette index), and in paletted bitmaps black and white are the first and
// the last index, as in every palette this platform makes.
//
// Ownership: the canvas borrows its target's pixels (and palette); it never outlives them. A
// TDib owns one canvas and rebinds it whenever it hands it out. Threads: none of its own; one
// thread at a time per canvas and target.

#include "platform/gdi/Color.h"
#include "platform/gdi/DibView.h"
#include "platform/gdi/RasterOp.h"
#include "platform/gr32/Geometry.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

enum class TPenStyle : uint8_t { psSolid, psClear };
enum class TBrushStyle : uint8_t { bsSolid, bsClear, bsPattern };
using enum TPenStyle;
using enum TBrushStyle;

// Row y of the pattern is byte y; its most significant bit is pixel x = 0; 0 black, 1 white.
using TMonoPattern = std::array<uint8_t, 8>;

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    TMonoPattern Pattern{};

    // The top-left 8 x 8 pixels of a 1-bit bitmap (missing pixels white) as a pattern brush.
    static TBrush FromPattern(TConstDibView mono);
};

class TCanvas {
  public:
    TCanvas() = default;
    explicit TCanvas(TDibView target) : FTarget(target) {}

    // Draws into another bitmap from now on; pen, brush, origin and clip stay.
    void SetTarget(TDibView target) { FTarget = target; }
    const TDibView& Target() const { return FTarget; }

    TPen Pen;
    TBrush Brush;

    TPoint OriginOffset() const { return FOrigin; }
    void SetOriginOffset(TPoint offset) { FOrigin = offset; }

    // The include rectangle (replacing every exclude rectangle).
    void SetClipRect(const TRect& rect);
    void ExcludeClipRect(const TRect& rect);
    // No clip: the whole target.
    void ResetClip();
    // The smallest logical rectangle around what may be drawn (empty when nothing may).
    TRect ClipBox() const;
    bool PtVisible(int32_t x, int32_t y) const;

    // Solid or pattern fill with the brush (nothing with a clear brush).
    void FillRect(const TRect& rect);
    // A solid fill with a colour, the brush left as it is.
    void FillRect(const TRect& rect, TColor color);

    // The w x h pixels at (sx, sy) of the source (its own pixel coordinates) combined into
    // (x, y) with a raster operation; the pattern is the brush. Pixels whose source lies
    // outside the source are left alone. src may be empty for operations that do not read it,
    // and may be this canvas's own target (overlaps are copied as if through a copy).
    void BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, TConstDibView src, int32_t sx,
                int32_t sy, uint32_t rop = SRCCOPY);
    // The source rectangle scaled to the destination rectangle, nearest neighbour: destination
    // column i (0-based in dst) takes source column src.Left + ((2i + 1) * |sw|) div (2 * |dw|),
    // rows alike. A negative width or height in either rectangle (Right < Left, Bottom < Top)
    // mirrors that axis. Pixels whose source lies outside the source are left alone.
    void StretchBlt(const TRect& dst, TConstDibView src, const TRect& srcRect,
                    uint32_t rop = SRCCOPY);

    // Moves the pixels inside scroll by (dx, dy); only pixels inside clip (and the canvas's clip)
    // change, and only from pixels that were inside scroll. The uncovered part keeps its pixels.
    void Scroll(int32_t dx, int32_t dy, const TRect& scroll, const TRect& clip);

    // Lines with the pen from the pen position; the end point is not drawn.
    TPoint PenPos() const { return FPenPos; }
    void MoveTo(int32_t x, int32_t y) { FPenPos = {x, y}; }
    void LineTo(int32_t x, int32_t y);
    // Lines through the points in turn (end point of the last excluded); the pen position is
    // left alone.
    void Polyline(std::span<const TPoint> points);
    // The closed polygon filled with the brush (alternate rule: pixels whose centres lie inside
    // an odd number of times) and outlined with the pen.
    void Polygon(std::span<const TPoint> points);
    // The ellipse inside rect: pixels whose centres lie inside it, filled with the brush, those
    // on its border drawn with the pen.
    void Ellipse(const TRect& rect);

    // Pixel (x, y); black outside the clip or the target.
    TColor Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, TColor color);

    // Internals shared by the canvas's source files.
    struct TSpanPaint;

  private:
    TRect ToPixels(const TRect& r) const;
    // Calls fn(piece) for each disjoint part of r (pixel coordinates) that is inside the target
    // and the clip.
    template <class F> void ForEachPiece(const TRect& r, F&& fn) const;
    void PaintSpans(const TSpanPaint& paint, int32_t y, std::span<const int32_t> spans);
    void PlotLine(TPoint from, TPoint to, const TSpanPaint& pen);
    void BlitRows(const TRect& dstPixels, TConstDibView src, const int32_t* xMap,
                  const int32_t* yMap, int32_t dstLeft, int32_t dstTop, uint8_t rop);

    TDibView FTarget;
    TPoint FOrigin;
    TPoint FPenPos;
    bool FHasInclude = false;
    TRect FInclude;
    std::vector<TRect> FExcludes;
};
