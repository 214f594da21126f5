#pragma once
// Where a picture control puts its picture (TFCPictureMode) and how it draws it there.
// Stateless helpers: any thread, one bitmap per thread.

#include <cstdint>
#include <string_view>

#include "platform/gdi/Dib.h"
#include "platform/gdi/RasterOp.h"

enum class TFCPictureMode : uint8_t {
    fcpmCenter,
    fcpmCenterStretch,
    fcpmStretch,
    fcpmTile,
    fcpmZoom,
    fcpmTopLeft,
};
using enum TFCPictureMode;

// "Center", "Center stretch", "Stretch", "Tile", "Zoom", "Top left".
std::string_view PictureModeName(TFCPictureMode Mode);
// The first mode whose name equals Text exactly, else fcpmCenter.
TFCPictureMode PictureModeFromName(std::string_view Text);

// The rectangle a picture of GraphicSize takes in a client area of ClientSize (at 0, 0) with
// Margin pixels kept free on every side; empty for an empty picture.
//   Center         the picture's size, centred (div toward zero)
//   CenterStretch  the largest size of the picture's aspect that fits, centred (small pictures
//                  are enlarged)
//   Stretch, Tile, Zoom  the area inside the margin
//   TopLeft        the picture's size at (margin, margin), cut to the area inside the margin
TRect PicturePlacementRect(TPoint GraphicSize, TFCPictureMode Mode, int32_t Margin,
                           TPoint ClientSize);

// Draws Graphic into Target's canvas (in its logical coordinates) in Mode: Center and TopLeft
// at Placement's corner, CenterStretch and Stretch stretched into Placement, Tile as whole copies
// from Placement's corner covering Drawn, Zoom scaled to cover Placement (the overflow split
// evenly). With a margin, Center, Tile, Zoom and TopLeft are clipped to Inner. Rop combines the
// picture with the target (NOTSRCCOPY draws it inverted). Nothing for an empty Placement.
void DrawPictureMode(const TDib& Graphic, TFCPictureMode Mode, int32_t Margin, const TRect& Inner,
                     const TRect& Placement, const TRect& Drawn, TDib& Target,
                     uint32_t Rop = SRCCOPY);

// Draws Graphic for the Drawn part of a client area of ClientSize: nothing when its placement
// does not meet Drawn.
void DrawPictureInRect(const TDib& Graphic, TFCPictureMode Mode, int32_t Margin, TPoint ClientSize,
                       const TRect& Drawn, TDib& Target);
