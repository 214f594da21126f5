#pragma once
// Filling and stroking polygons on a TBitmap32: anti-aliased (greyscale coverage, no sub-pixel
// colour), non-zero winding unless the canvas is told otherwise, colours composed "over" what the
// bitmap holds.
//
// The bitmap's straight-alpha pixels are turned into premultiplied ones when the canvas is made
// and back when it is destroyed, once for all the drawing in between; fully transparent pixels
// come back as the transparent colour given (its alpha forced to 0), since premultiplied pixels
// keep no colour where there is no alpha. The bitmap must not be read, resized or drawn onto by
// other means while the canvas lives.
//
// Drawing space: polygons, gradient ends and pattern origins are given in drawing space, whose
// point origin lands on the corner of the bitmap's pixel (0, 0); so a bitmap that holds only a
// part of a larger picture is drawn with that part's corner as origin. Shapes may reach far
// beyond the bitmap (they are cut near its edges first); an empty bitmap draws nothing.
//
// Threads: one canvas per bitmap, used by one thread. Failure: when the drawing engine cannot
// set up (no memory) the canvas draws nothing and the bitmap is given back as it was, within
// rounding.

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygons.h"

#include <cstdint>
#include <memory>
#include <span>

// Which points a set of contours fills: pfAlternate those that an odd number of contours wind
// around (even-odd), pfWinding those with a winding number other than zero.
enum TPolyFillMode : uint8_t { pfAlternate, pfWinding };

class TPathCanvas {
  public:
    explicit TPathCanvas(TBitmap32& target, TPathPoint origin = {}, TColor32 transparentColor = 0);
    ~TPathCanvas();
    TPathCanvas(const TPathCanvas&) = delete;
    TPathCanvas& operator=(const TPathCanvas&) = delete;

    // The rule of every fill after it; pfWinding when the canvas is made.
    void SetFillMode(TPolyFillMode mode);

    // color with its own alpha.
    void FillSolid(const TPolygons& polygons, TColor32 color);
    // A linear gradient through the colours at even steps, the first at from and the last at to,
    // kept beyond both ends. No colours: nothing is drawn.
    void FillLinearGradient(const TPolygons& polygons, std::span<const TColor32> colors,
                            TPathPoint from, TPathPoint to);
    // pattern repeated in every direction, its pixel (0, 0) at patternOrigin; alpha included.
    // An empty pattern draws nothing.
    void FillPattern(const TPolygons& polygons, const TBitmap32& pattern,
                     TPathPoint patternOrigin = {});
    // Each polygon as a closed line of the width, centred on its edges, with round joins. A
    // width of 0 or less draws nothing.
    void Stroke(const TPolygons& polygons, double width, TColor32 color);

  private:
    struct TEngine;
    std::unique_ptr<TEngine> FEngine;
};

// Conversions between straight and premultiplied alpha, in place over pixels. Premultiplying
// rounds each colour to nearest; straightening gives the colour back within rounding and turns
// pixels of alpha 0 into transparent (alpha forced to 0).
void PremultiplyPixels(std::span<TColor32> pixels);
void StraightenPixels(std::span<TColor32> pixels, TColor32 transparent = 0);
