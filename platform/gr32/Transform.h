#pragma once
// Drawing a bitmap through an affine or projective map: turned, skewed, or its corners pinned to
// any four points.
//
// The map takes source pixel space (the source's pixel (i, j) is the square from (i, j) to
// (i + 1, j + 1)) to target pixel space. Each target pixel inside the target's clip rectangle
// whose centre the map's inverse takes inside the source is sampled there (the nearest pixel when
// the source's resampler is a TNearestResampler, else the four nearest weighed by distance and by
// alpha, so transparent surroundings do not darken the edges) and combined into the target in the
// source's draw mode, combine mode and master alpha. Other target pixels are left as they are,
// unless the source's resampler wraps (pamWrap): then the source repeats in every direction and
// every target pixel within the box the source's corners go to is drawn.
//
// Pure functions of their arguments; one thread at a time per target. A map that cannot be
// inverted draws nothing.

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygons.h"

#include <optional>

// (x, y) goes to ((M[0][0] x + M[0][1] y + M[0][2]) / w, (M[1][0] x + M[1][1] y + M[1][2]) / w)
// with w = M[2][0] x + M[2][1] y + M[2][2].
struct TProjective {
    double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static TProjective FromAffine(const TAffine& map);
    // The map that takes the corners of box (top-left, top-right, bottom-right, bottom-left, in
    // this order) to the four points; nothing when the box or the four points are degenerate.
    static std::optional<TProjective> FromQuad(const TPathBox& box, const TPathPoint (&quad)[4]);

    TPathPoint Map(TPathPoint p) const;
    // The w of a point: the map is only meaningful where it is above 0.
    double Weight(TPathPoint p) const { return M[2][0] * p.X + M[2][1] * p.Y + M[2][2]; }
    std::optional<TProjective> Inverse() const;
};

// A turn by degrees about centre, counter-clockwise as seen on the screen (y down).
TAffine RotationAbout(TPathPoint centre, double degrees);
// The box that the corners of box go to.
TPathBox TransformedBounds(const TAffine& map, const TPathBox& box);

void Transform(TBitmap32& target, const TBitmap32& source, const TProjective& map);
void Transform(TBitmap32& target, const TBitmap32& source, const TAffine& map);
