#pragma once
// What OpenJPEG keeps to decode a JPEG 2000 picture, read from the codestream's own markers
// before OpenJPEG reads any of it. Internal to this library.
//
// OpenJPEG keeps, besides the components' samples at four bytes each: the coding parameters of
// every tile from reading the header on; and, as it decodes a tile, a record for each precinct of
// each band and each code-block of the tile, its packet iterator's inclusion flags (two bytes for
// every layer, resolution, component and precinct) and, when there are several tiles, the tile's
// own samples. The records of one tile are reused for the next, so they cost what the largest
// tile's cost. A few bytes may declare millions of precincts or code-blocks of one pixel, or
// thousands of layers, so all of it is counted from the size (SIZ) and the coding styles (COD and
// COC, of the main header and of every tile-part header) before OpenJPEG builds any of it.

#include "platform/imageio/Decoders.h"

#include <cstdint>

struct TJpeg2000Declared {
    int64_t Width = 0;
    int64_t Height = 0;
    int64_t Tiles = 0;
    // The samples of the whole components, at the resolution decoded.
    int64_t Samples = 0;
    // Everything OpenJPEG keeps while it decodes, the samples included; -1 when the codestream's
    // size cannot be read (OpenJPEG then tells what is wrong). Beyond any budget it may be a bound
    // reached before all was counted.
    int64_t DecoderBytes = -1;
    // A header whose markers break, where OpenJPEG would stop too.
    bool Broken = false;
    // The fewest decomposition levels any coding style gives a component: how many resolution
    // levels short of the full size every component can be decoded.
    uint32_t Levels = 0;
    // The size decoded, that many levels short of the full size.
    int64_t DecodedWidth = 0;
    int64_t DecodedHeight = 0;
};

// The codestream inside a JP2 file (its jp2c box), or the data itself when it is a codestream;
// empty when there is none.
TBytes Jpeg2000Codestream(TBytes data);

// What the codestream declares when it is decoded reduce resolution levels short of its full
// size (OpenJPEG still builds the records of every level). Counting stops once it passes
// stopAbove bytes.
TJpeg2000Declared DeclaredJpeg2000(TBytes data, uint32_t reduce, int64_t stopAbove);
