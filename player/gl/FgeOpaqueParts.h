#pragma once
// Where a layer's picture has any opacity, so an unturned layer can be drawn only there: blending
// a fully transparent texel leaves the frame exactly as it was, and the software renderer pays
// for every pixel a quad covers. The parts are found once per upload; each frame maps them to
// the window and the layer draws its one quad under a scissor per rectangle, so the pixels it
// does draw get exactly the values the whole quad would give them.
//
// Pure functions; no GL.

#include <vector>

#include "platform/gr32/Geometry.h"

class TBitmap32;

// The parts of Picture with any opacity, as rectangles relative to the picture (0..1 on each
// axis), made of square cells of a few dozen pixels; none for a fully transparent picture.
std::vector<TFloatRect> FindOpaqueParts(const TBitmap32& Picture);

// The window rectangles (whole pixels, y down, disjoint, cut to Bounds) that cover the parts
// mapped onto the quad Quad (window pixels, y down), each part first widened by MarginX and
// MarginY (relative to the picture, like the parts) and then by a pixel for rounding.
std::vector<TRect> OpaqueWindowRects(const std::vector<TFloatRect>& Parts, const TFloatRect& Quad,
                                     float MarginX, float MarginY, const TRect& Bounds);
