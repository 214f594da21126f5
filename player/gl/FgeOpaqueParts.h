#pragma once
// Where a layer's picture has any opacity, and where it is wholly opaque, so a layer can be drawn
// with the least work that gives the same pixels: blending a fully transparent texel leaves the
// frame exactly as it was, and a fully opaque texel at full opacity replaces what lies beneath
// whether it is blended or simply written. The software renderer pays for every pixel a quad
// covers, and more for the pixels it blends; written pixels also let it drop the work of layers
// beneath. The parts are found once per upload; each frame maps them to the window and the layer
// draws its one quad under a scissor per rectangle, so the pixels it does draw get exactly the
// values the whole quad would give them.
//
// Pure functions; no GL.

#include <vector>

#include "platform/gr32/Geometry.h"

class TBitmap32;

// The parts of Picture with any opacity, as rectangles relative to the picture (0..1 on each
// axis), made of square cells of a few dozen pixels; none for a fully transparent picture.
std::vector<TFloatRect> FindOpaqueParts(const TBitmap32& Picture);
// The parts of Picture where every pixel is fully opaque, in the same terms; none when no cell
// is.
std::vector<TFloatRect> FindSolidParts(const TBitmap32& Picture);

// The window rectangles (whole pixels, y down, disjoint, cut to Bounds) that cover the parts
// mapped onto the quad Quad (window pixels, y down), each part first widened by MarginX and
// MarginY (relative to the picture, like the parts) and then by a pixel for rounding.
std::vector<TRect> OpaqueWindowRects(const std::vector<TFloatRect>& Parts, const TFloatRect& Quad,
                                     float MarginX, float MarginY, const TRect& Bounds);

// A quad as it lies in the window (pixels, y down): the picture's rectangle Where, turned by
// Angle degrees about its centre, counter-clockwise as the screen shows it.
struct TQuadPlace {
    TFloatRect Where;
    float Angle = 0;
};

// The window pixels (whole, y down, disjoint, cut to Bounds) that lie wholly inside the parts
// mapped onto the quad, each part first narrowed by InsetX and InsetY (relative to the picture)
// and then by a pixel for rounding. A turned part's inside is followed in bands of 64 rows from
// Bounds' top.
std::vector<TRect> SolidWindowRects(const std::vector<TFloatRect>& Parts, const TQuadPlace& Quad,
                                    float InsetX, float InsetY, const TRect& Bounds);

// The window pixels the quad can touch: its corners' bounding box, a pixel wider for rounding,
// cut to Bounds.
TRect QuadWindowBounds(const TQuadPlace& Quad, const TRect& Bounds);

// Disjoint rectangles covering what Rects cover and Minus does not.
std::vector<TRect> SubtractRects(const std::vector<TRect>& Rects, const std::vector<TRect>& Minus);
