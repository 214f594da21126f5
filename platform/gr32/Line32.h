#pragma once
// TLine32: the outline of a line of a given width through a list of points, as polygons to fill:
// what a thick stroke covers, with the joins at its corners and the ends of an open line in the
// chosen styles.
//
// Width is the whole width: the outline runs Width / 2 to each side of the points. A closed line
// (esClosed) runs from its last point back to its first and has two edges, the outer one and the
// inner one, wound opposite ways, so the band between them fills under either fill mode. An open
// line has one edge that goes out along one side, round its end, back along the other side and
// round its start. The corners of that edge on the inner side of a turn meet where the two sides
// cross, so the edge does not loop there unless a segment is too short for that (then it runs
// through the corner point and a non-zero fill still covers it exactly).
//
// Points that repeat the one before are skipped; a line of fewer than two distinct points has no
// outline, nor has a width that is not above 0. Plain value; one thread at a time.

#include "platform/gr32/Polygons.h"

#include <cstdint>
#include <span>

enum TJoinStyle : uint8_t { jsBevelled, jsRounded, jsMitered };
enum TEndStyle : uint8_t { esButt, esSquared, esRounded, esClosed };

class TLine32 {
  public:
    TJoinStyle JoinStyle() const { return FJoinStyle; }
    void SetJoinStyle(TJoinStyle value) { FJoinStyle = value; }
    TEndStyle EndStyle() const { return FEndStyle; }
    void SetEndStyle(TEndStyle value) { FEndStyle = value; }
    // A mitred corner whose tip lies farther than this many half widths from its point is
    // bevelled instead.
    double MiterLimit() const { return FMiterLimit; }
    void SetMiterLimit(double value) { FMiterLimit = value; }

    void SetPoints(std::span<const TPathPoint> points);
    const TPolygon& Points() const { return FPoints; }

    // Everything the line covers, to fill with non-zero winding: the one edge of an open line,
    // the outer and the inner edge of a closed one.
    TPolygons Outline(double width) const;
    // The edge of an open line; the outer edge of a closed one (the one that encloses more).
    TPolygon OuterEdge(double width) const;
    // The inner edge of a closed line, wound against the outer one; nothing for an open line.
    TPolygon InnerEdge(double width) const;

  private:
    // The points Width / 2 to one side (halfWidth > 0) or the other (< 0) of the line, with
    // joins; for a closed line a whole contour, for an open one from start to end.
    TPolygon Side(const TPolygon& points, double halfWidth, bool closed) const;
    void Join(TPolygon& out, TPathPoint p, TPathPoint u, TPathPoint v, double lengthIn,
              double lengthOut, double h) const;
    void Cap(TPolygon& out, TPathPoint end, TPathPoint direction, double h) const;
    bool ClosedEdges(double width, TPolygon& outer, TPolygon& inner) const;

    TPolygon FPoints;
    TJoinStyle FJoinStyle = jsBevelled;
    TEndStyle FEndStyle = esButt;
    double FMiterLimit = 4;
};
