/*
 * Computes where a picture control's picture goes for each TFCPictureMode and draws it there:
 * PicturePlacementRect works out the rectangle from the picture and client sizes, DrawPictureMode
 * blits, stretches, tiles or zooms the picture into it on a target bitmap's canvas, and
 * DrawPictureInRect joins the two for one area to repaint. The mode names map both ways by their
 * index in one table.
 */
#include "transitions/engine/PicturePlacement.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<std::string_view, 6> KPictureModeNames = {
    "Center", "Center stretch", "Stretch", "Tile", "Zoom", "Top left"};

// A negative By grows the rectangle.
TRect Shrink(const TRect& Rect, int32_t By) {
    return {Rect.Left + By, Rect.Top + By, Rect.Right - By, Rect.Bottom - By};
}

// The rectangle Zoom stretches into: Placement's size scaled to cover it, centred on it.
TRect ZoomRect(TPoint GraphicSize, const TRect& Placement) {
    const double gw = GraphicSize.X;
    const double gh = GraphicSize.Y;
    const double pw = Placement.Width();
    const double ph = Placement.Height();
    int32_t w = Placement.Width();
    int32_t h = Placement.Height();
    // Compares aspects without division: a 100 x 50 picture in 200 x 200 gives 400 x 200 at left
    // -100, covering the placement.
    if (pw * gh >= gw * ph)
        h = int32_t(std::ceil(gh * (pw / gw)));
    else
        w = int32_t(std::ceil(gw * (ph / gh)));
    const int32_t left = Placement.Left + (Placement.Width() - w) / 2;
    const int32_t top = Placement.Top + (Placement.Height() - h) / 2;
    return {left, top, left + w, top + h};
}

} // namespace

std::string_view PictureModeName(TFCPictureMode Mode) {
    const size_t index = size_t(Mode);
    // An out-of-range mode gives an empty name.
    return index < KPictureModeNames.size() ? KPictureModeNames[index] : std::string_view{};
}

TFCPictureMode PictureModeFromName(std::string_view Text) {
    for (size_t i = 0; i < KPictureModeNames.size(); ++i)
        if (KPictureModeNames[i] == Text)
            return TFCPictureMode(i);
    // Unknown names fall back to Center.
    return fcpmCenter;
}

TRect PicturePlacementRect(TPoint GraphicSize, TFCPictureMode Mode, int32_t Margin,
                           TPoint ClientSize) {
    // This also keeps the divisions by gw and gh below from meeting zero.
    if (GraphicSize.X <= 0 || GraphicSize.Y <= 0)
        return {};
    const TRect inner = Shrink({0, 0, ClientSize.X, ClientSize.Y}, Margin);
    // 64-bit, so the cross products of sizes cannot overflow.
    const int64_t w = inner.Width();
    const int64_t h = inner.Height();
    const int64_t gw = GraphicSize.X;
    const int64_t gh = GraphicSize.Y;
    const auto centred = [&](int64_t width, int64_t height) {
        const int32_t left = Margin + int32_t((w - width) / 2);
        const int32_t top = Margin + int32_t((h - height) / 2);
        return TRect{left, top, left + int32_t(width), top + int32_t(height)};
    };
    switch (Mode) {
    case fcpmCenter:
        // A picture larger than the area gets a negative offset and spills over both sides.
        return centred(gw, gh);
    // An area of 300 x 200 and a 100 x 100 picture give 200 x 200, 50 pixels in from the left
    // margin.
    case fcpmCenterStretch:
        // W / H > gw / gh, compared without division.
        if (w * gh > gw * h)
            return centred(h * gw / gh, h);
        return centred(w, w * gh / gw);
    case fcpmTopLeft:
        return IntersectRect({Margin, Margin, Margin + GraphicSize.X, Margin + GraphicSize.Y},
                             inner);
    default:
        return inner;
    }
}

void DrawPictureMode(const TDib& Graphic, TFCPictureMode Mode, int32_t Margin, const TRect& Inner,
                     const TRect& Placement, const TRect& Drawn, TDib& Target, uint32_t Rop) {
    if (Placement.IsEmpty() || Graphic.Empty())
        return;
    TCanvas& canvas = Target.Canvas();
    // Stretch modes stay inside Placement; the other four can spill past the margin, TopLeft
    // because its blit uses the full picture size rather than the cut placement.
    const bool clipped = Margin != 0 && (Mode == fcpmCenter || Mode == fcpmTile ||
                                         Mode == fcpmZoom || Mode == fcpmTopLeft);
    if (clipped)
        canvas.SetClipRect(Inner);
    const int32_t gw = Graphic.Width();
    const int32_t gh = Graphic.Height();
    switch (Mode) {
    case fcpmCenter:
    case fcpmTopLeft:
        canvas.BitBlt(Placement.Left, Placement.Top, gw, gh, Graphic, 0, 0, Rop);
        break;
    case fcpmCenterStretch:
    case fcpmStretch:
        canvas.StretchBlt(Placement, Graphic, Graphic.BoundsRect(), Rop);
        break;
    case fcpmTile:
        // Tiles start at Placement's corner so the grid stays fixed whatever Drawn is, and tiles
        // wholly left of or above Drawn are skipped.
        for (int32_t y = Placement.Top; y < Drawn.Bottom; y += gh)
            for (int32_t x = Placement.Left; x < Drawn.Right; x += gw)
                if (x + gw > Drawn.Left && y + gh > Drawn.Top)
                    canvas.BitBlt(x, y, gw, gh, Graphic, 0, 0, Rop);
        break;
    case fcpmZoom:
        canvas.StretchBlt(ZoomRect({gw, gh}, Placement), Graphic, Graphic.BoundsRect(), Rop);
        break;
    }
    if (clipped)
        canvas.ResetClip();
}

void DrawPictureInRect(const TDib& Graphic, TFCPictureMode Mode, int32_t Margin, TPoint ClientSize,
                       const TRect& Drawn, TDib& Target) {
    const TRect placement =
        PicturePlacementRect({Graphic.Width(), Graphic.Height()}, Mode, Margin, ClientSize);
    if (IntersectRect(placement, Drawn).IsEmpty())
        return;
    // Inner is the same margin-shrunk area PicturePlacementRect uses.
    const TRect inner{Margin, Margin, ClientSize.X - Margin, ClientSize.Y - Margin};
    DrawPictureMode(Graphic, Mode, Margin, inner, placement, Drawn, Target);
}
