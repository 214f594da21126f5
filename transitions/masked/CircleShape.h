#pragma once
// Where the circle transition's circle sits and how far it must reach: the centre of the
// picture, a corner or the middle of an edge, growing until it covers the farthest corner or
// shrinking onto its centre.
// Stateless: any thread.

#include <cstdint>

#include "platform/gr32/Geometry.h"

struct TCircleShape {
    TPoint Centre;
    // The distance from the centre to the farthest corner, per axis.
    TPoint Reach;
    // The drawn circle is the part still hidden.
    bool Shrinking = false;

    // Frames of one pass: the farthest corner's distance, rounded, plus one.
    int32_t FrameCount() const;
    // The circle's bounding box at radius r (a radius below 0 is 0: no circle).
    TRect Box(int32_t r) const;
    // A square inside the circle of radius r (empty for small radii): what a frame need not
    // touch because an earlier circle already covered it.
    TRect InscribedSquare(int32_t r) const;
};

// Style 1..3 and its sub-style (style 1: 1 growing, 2 shrinking; styles 2 and 3: 1..4 growing,
// 5..8 the same centres shrinking).
TCircleShape CircleShape(int32_t Style, int32_t SubStyle, int32_t Width, int32_t Height);
