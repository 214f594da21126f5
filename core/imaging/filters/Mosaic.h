#pragma once
// The mosaic: a picture turned into flat-coloured tiles separated by black grout lines. The tiles
// are squares (optionally turned) or hexagons laid over the whole picture; each takes the mean
// colour of the picture pixels it covers.
//
// The steps, each available on its own: the lattice's grout lines are drawn "off" into a binary
// mask of the picture's size (DrawMosaicLattice); the cells left on are grouped into tiles by
// region growing (MosaicLabelCells); each tile's mean colour is taken from the picture and painted
// over it, optionally softened by the 2 x 2 rule of TPixels::DownSample (MosaicMeanColors,
// MosaicPaint). MosaicCellColors is the same painting on TPixels buffers, kept as the reference
// that the direct painting must match.
//
// Settings that would make no tiles are brought into range: fewer than one cell counts as one,
// tiles are at least one pixel across, negative grout counts as 0, and grout wider than twice a
// tile (plus two) counts as that, which already covers the whole picture.
//
// Pure functions of their arguments, except that MosaicCells re-seeds the shared random generator
// from the clock; any thread, one thread per picture. Lack of memory throws std::bad_alloc from
// everything but MosaicBitmap.

#include "core/imaging/filters/BinaryMask.h"
#include "core/imaging/filters/IndexMask.h"
#include "core/imaging/filters/Pixels.h"
#include "platform/gr32/Bitmap32.h"

#include <array>
#include <cstdint>
#include <vector>

// b - a.
TPoint VecSub(TPoint a, TPoint b);
// p turned about centre by angle degrees; each coordinate of the turned offset rounded to
// nearest (halves to even).
TPoint VecRotateAbout(TPoint p, TPoint centre, double angle);
// p turned about the origin by -angle degrees, rounded the same way.
TPoint VecRotate(TPoint p, double angle);

// Square tiles: side t = Round(sqrt(w * h / cells)); corners (0, 0), (t, 0), (t, t), (0, t) turned
// by the angle about (t div 2, t div 2); cells at i * Step1 + j * Step2 for i, j in -Reach..Reach,
// Reach = Round(2 * max(w, h) / t); grout from corner 0 to 1 and from 1 to 2 of every cell.
struct TSquareLattice {
    int32_t Side = 0;
    int32_t Reach = 0;
    int32_t Grout = 0;
    std::array<TPoint, 4> Corner{};
    TPoint Step1, Step2;
};
TSquareLattice SquareLattice(int32_t width, int32_t height, int32_t cellCount, int32_t angle,
                             int32_t grout);

// Hexagonal tiles: r = Round(sqrt(2a / (3 sqrt 3))) with a = w * h / cells, HalfRadius r div 2,
// HalfHeight Round(sqrt 3 * r / 2); vertices (hr, 0), (hr + r, 0), (2r, hh), (hr + r, 2hh),
// (hr, 2hh), (0, hh) turned by the angle about (r + hr div 2, hh); cells at
// i * Step1 + j * Step2 + Offset for i, j in -Reach-1..Reach-1, Reach = Round(sqrt 2 * max / r);
// grout along vertices 0-1, 1-2 and 2-3 of every cell.
struct THexLattice {
    int32_t Radius = 0;
    int32_t HalfRadius = 0;
    int32_t HalfHeight = 0;
    int32_t Reach = 0;
    int32_t Grout = 0;
    std::array<TPoint, 6> Vertex{};
    TPoint Step1, Step2, Offset;
};
THexLattice HexLattice(int32_t width, int32_t height, int32_t cellCount, int32_t angle,
                       int32_t grout);

// Clears the grout lines of the lattice for the mask's size in cells (which starts all on).
// Cells whose lines cannot reach the mask are passed over.
void DrawMosaicLattice(TBinaryMask& cells, int32_t cellCount, int32_t angle, int32_t grout,
                       bool hexagonal);

// Labels every on-cell of cells with its tile number (1, 2, ...) in labels, which takes the
// mask's size with 0 elsewhere; the mask is left all off. Returns one more than the number of
// tiles. Tiles grow from their top-most, left-most cell downwards and sideways: each step builds
// the next front from the current one, first the left neighbour of its first cell, then the lower
// and the right neighbour of every cell, taking each one that is still on.
int32_t MosaicLabelCells(TBinaryMask& cells, TIndexMask& labels);

// The mean colour (truncated) of each label 1..count - 1 over source, indexed by label; label 0
// and labels without pixels are black. Colours carry alpha 0.
std::vector<TColor32> MosaicMeanColors(int32_t count, const TIndexMask& labels,
                                       TConstBitmapView source);
// Paints every pixel of target (alpha kept) with the colour of its label, or, softened, with what
// painting at supersampling factor 2 and TPixels::DownSample give; softened needs at least 3 x 2
// pixels.
void MosaicPaint(TBitmapView target, const TIndexMask& labels, const std::vector<TColor32>& colors,
                 bool softened);
// The reference painting: means from source (factor 1), every logical pixel of target written
// through WritePixelAA with its label's mean, grout black.
void MosaicCellColors(int32_t count, const TIndexMask& labels, const TPixels& source,
                      TPixels& target);

// The whole mosaic on picture's colours (alpha kept). Supersample softens tile edges (pictures of
// fewer than 3 x 2 pixels are painted without it).
void MosaicCells(TBitmapView picture, int32_t cellCount, int32_t angle, int32_t grout,
                 bool hexagonal, bool supersample);
// The mosaic on the whole bitmap, then every alpha 255. borders is MosaicCells' supersampling.
// Lack of memory leaves the colours as they were (still made opaque).
void MosaicBitmap(TBitmap32& bitmap, int32_t cellCount, int32_t angle, int32_t grout,
                  bool hexagonal, bool borders);
